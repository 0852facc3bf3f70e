// The hand torch of the player character: a spot light on its child "bulb", switched by
// activating or deactivating that child.
#pragma once
#include "game/lighting/BulbLight.h"

namespace fw::game {

class Torch : public BulbLight {
  FW_COMPONENT(Torch)
 public:
  // Applied on every call; without a bulb only the status is recorded. A bulb left lit on the
  // template would shine while the status says off, so it is put out when taken.
  Torch() : BulbLight({.onlyOnChange = false, .recordWithoutBulb = true, .matchWhenTaken = true}) {}

  using BulbLight::SetAngle;
  using BulbLight::SetIntensity;
  using BulbLight::SetRange;

  Transform* GetLightBulbXform() const { return lightBulbXform.get(); }

  void Awake() override;
};

}  // namespace fw::game
