// One street lamp post with one bulb ("Physical Structure/bulb"): the bulb object is switched
// on and off with the lights status; intensity and range are given to the bulb when it starts.
#pragma once
#include "game/lighting/BulbLight.h"

namespace fw::game {

class LampPostOneSided : public BulbLight {
  FW_COMPONENT(LampPostOneSided)
 public:
  // Touches the bulb only on a real change. A status that comes before the bulb is found (posts
  // installed after dusk get it before they start) is given to the bulb when the post finds it.
  LampPostOneSided()
      : BulbLight({.onlyOnChange = true, .recordWithoutBulb = true, .matchWhenTaken = false,
                   .matchSwitchBeforeTaken = true}) {}

  float intensity = 2;
  float range = 200;

  void Start() override;
};

}  // namespace fw::game
