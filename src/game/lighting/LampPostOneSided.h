// One street lamp post with one bulb ("Physical Structure/bulb"): the bulb object is switched
// on and off with the lights status; intensity and range are given to the bulb when it starts.
#pragma once
#include "engine/core/Component.h"
#include "engine/render/Light.h"

namespace fw::game {

class LampPostOneSided : public Component {
  FW_COMPONENT(LampPostOneSided)
 public:
  float intensity = 2;
  float range = 200;

  // Touches the bulb only on a real change; before the bulb is found it records the status only.
  void SwitchLights(bool tgtstatus);
  bool IsLightsOn() const { return lightsOn; }
  Light* GetBulb() const { return bulb.get(); }

  void Start() override;

 private:
  Ref<Light> bulb;
  Ref<Transform> lightBulbXform;
  bool lightsOn = false;
};

}  // namespace fw::game
