// One spot light, the direct child "bulb", behind guarded setters. Taxis, billboards and lit
// sites own one or more and drive them; without a bulb every call does nothing.
#pragma once
#include "game/lighting/BulbLight.h"

namespace fw::game {

class Beamlight : public BulbLight {
  FW_COMPONENT(Beamlight)
 public:
  // Applied on every call, also when the status does not change; without a bulb nothing is recorded.
  Beamlight() : BulbLight({.onlyOnChange = false, .recordWithoutBulb = false, .matchWhenTaken = false}) {}

  using BulbLight::SetAngle;
  using BulbLight::SetColor;
  using BulbLight::SetIntensity;
  using BulbLight::SetRange;
  using BulbLight::SetRenderMode;

  void Awake() override;
};

}  // namespace fw::game
