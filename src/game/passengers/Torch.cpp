#include "game/passengers/Torch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"

namespace fw::game {

Light* Torch::GetBulb() const { return bulb.get(); }

void Torch::Awake() {
  Transform* b = transform()->Find("bulb");
  lightBulbXform = b;
  bulb = b ? b->gameObject()->GetComponent<Light>() : nullptr;
  // A bulb left lit on the template would shine while the status says off.
  if (b) b->gameObject()->SetActive(lightsOn);
}

void Torch::SetIntensity(float val) {
  if (Light* l = bulb.get(); l && val >= 0) l->intensity = val;
}

void Torch::SetRange(float val) {
  if (Light* l = bulb.get(); l && val >= 0) l->range = val;
}

void Torch::SetAngle(float val) {
  if (Light* l = bulb.get(); l && val >= 0) l->spotAngle = val;
}

void Torch::SwitchLights(bool tgtstatus) {
  if (Transform* b = lightBulbXform.get()) b->gameObject()->SetActive(tgtstatus);
  lightsOn = tgtstatus;
}

}  // namespace fw::game
