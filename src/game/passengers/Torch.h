// The hand torch of the player character: a spot light on its child "bulb", switched by
// activating or deactivating that child.
#pragma once
#include "engine/core/Component.h"

namespace fw {
class Light;
}

namespace fw::game {

class Torch : public Component {
  FW_COMPONENT(Torch)
 public:
  bool IsLightsOn() const { return lightsOn; }
  // Negative values and a torch without a bulb are ignored.
  void SetIntensity(float val);
  void SetRange(float val);
  void SetAngle(float val);
  void SwitchLights(bool tgtstatus);

  Light* GetBulb() const;
  Transform* GetLightBulbXform() const { return lightBulbXform.get(); }

  void Awake() override;

 private:
  Ref<Light> bulb;
  Ref<Transform> lightBulbXform;
  bool lightsOn = false;
};

}  // namespace fw::game
