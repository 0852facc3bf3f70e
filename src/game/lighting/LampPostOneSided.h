// One street lamp post with one bulb ("Physical Structure/bulb"): the bulb object is switched
// on and off with the lights status; intensity and range are given to the bulb when it starts.
#pragma once
#include "game/lighting/BulbLight.h"

namespace fw::game {

class LampPostOneSided : public BulbLight {
  FW_COMPONENT(LampPostOneSided)
 public:
  // Touches the bulb only on a real change; before the bulb is found it records the status only.
  LampPostOneSided() : BulbLight({.onlyOnChange = true, .recordWithoutBulb = true, .matchWhenTaken = false}) {}

  float intensity = 2;
  float range = 200;

  void Start() override;
};

}  // namespace fw::game
