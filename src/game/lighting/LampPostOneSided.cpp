#include "game/lighting/LampPostOneSided.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace fw::game {

void LampPostOneSided::Start() {
  Transform* x = transform()->Find("Physical Structure/bulb");
  if (!x) return;
  lightBulbXform = x;
  bulb = x->gameObject()->GetComponent<Light>();
  if (Light* l = bulb.get()) {
    l->intensity = intensity;
    l->range = range;
  }
}

void LampPostOneSided::SwitchLights(bool tgtstatus) {
  if (tgtstatus == lightsOn) return;
  if (Transform* x = lightBulbXform.get()) x->gameObject()->SetActive(tgtstatus);
  lightsOn = tgtstatus;
}

}  // namespace fw::game
