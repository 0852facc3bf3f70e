#include "game/lighting/Beamlight.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace fw::game {

void Beamlight::Awake() {
  for (Transform* ch : transform()->children()) {
    if (ch->gameObject()->name() != "bulb") continue;
    lightBulbXform = ch;
    bulb = ch->gameObject()->GetComponent<Light>();
    return;
  }
}

void Beamlight::SetIntensity(float val) {
  if (Light* l = bulb.get(); l && val >= 0) l->intensity = val;
}

void Beamlight::SetRange(float val) {
  if (Light* l = bulb.get(); l && val >= 0) l->range = val;
}

void Beamlight::SetAngle(float val) {
  if (Light* l = bulb.get(); l && val >= 0) l->spotAngle = val;
}

void Beamlight::SetColor(const Color& val) {
  if (Light* l = bulb.get()) l->color = val;
}

void Beamlight::SetRenderMode(LightRenderMode mode) {
  if (Light* l = bulb.get()) l->renderMode = mode;
}

void Beamlight::SwitchLights(bool tgtstatus) {
  Transform* x = lightBulbXform.get();
  if (!x) return;
  x->gameObject()->SetActive(tgtstatus);
  lightsOn = tgtstatus;
}

}  // namespace fw::game
