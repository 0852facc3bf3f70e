// One spot light, the direct child "bulb", behind guarded setters. Taxis, billboards and lit
// sites own one or more and drive them; without a bulb every call does nothing.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Light.h"

namespace fw::game {

class Beamlight : public Component {
  FW_COMPONENT(Beamlight)
 public:
  bool IsLightsOn() const { return lightsOn; }
  // Negative values are ignored.
  void SetIntensity(float val);
  void SetRange(float val);
  void SetAngle(float val);  // full spot cone angle, degrees
  void SetColor(const Color& val);
  void SetRenderMode(LightRenderMode mode);
  // Applied on every call, also when the status does not change.
  void SwitchLights(bool tgtstatus);

  Light* GetBulb() const { return bulb.get(); }

  void Awake() override;

 private:
  Ref<Light> bulb;
  Ref<Transform> lightBulbXform;
  bool lightsOn = false;
};

}  // namespace fw::game
