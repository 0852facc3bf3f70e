/*
 * Switches and adjusts one bulb: TakeBulb stores the transform and its Light, SwitchLights turns
 * the bulb's object on or off, and the setters write to the Light if there is one.
 */
#include "game/lighting/BulbLight.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace fw::game {

void BulbLight::TakeBulb(Transform* x) {
  lightBulbXform = x;
  bulb = x ? x->gameObject()->GetComponent<Light>() : nullptr;
  const bool match = rules_.matchWhenTaken || (rules_.matchSwitchBeforeTaken && switched_);
  if (x && match) x->gameObject()->SetActive(lightsOn);
}

void BulbLight::SwitchLights(bool tgtstatus) {
  // Set before the early returns, so TakeBulb can tell that a switch was asked for even when
  // nothing changed.
  switched_ = true;
  if (rules_.onlyOnChange && tgtstatus == lightsOn) return;
  Transform* x = lightBulbXform.get();
  if (!x && !rules_.recordWithoutBulb) return;
  if (x) x->gameObject()->SetActive(tgtstatus);
  lightsOn = tgtstatus;
}

void BulbLight::SetIntensity(float val) {
  // A negative value is ignored and the old intensity stays; zero is accepted.
  if (Light* l = bulb.get(); l && val >= 0) l->intensity = val;
}

void BulbLight::SetRange(float val) {
  if (Light* l = bulb.get(); l && val >= 0) l->range = val;
}

void BulbLight::SetAngle(float val) {
  if (Light* l = bulb.get(); l && val >= 0) l->spotAngle = val;
}

void BulbLight::SetColor(const Color& val) {
  if (Light* l = bulb.get()) l->color = val;
}

void BulbLight::SetRenderMode(LightRenderMode mode) {
  if (Light* l = bulb.get()) l->renderMode = mode;
}

}  // namespace fw::game
