// The HUD's on/off switch with pictures: a toggle that shows its child "ImageOn" while on and
// its child "ImageOff" while off.
#pragma once
#include "engine/ui/Widgets.h"

namespace fw::game {

class ToggleImage : public Toggle {
  FW_COMPONENT(ToggleImage)
 public:
  Transform* GetImageOn() const { return imageOnXform.get(); }
  Transform* GetImageOff() const { return imageOffXform.get(); }

  void Awake() override;
  void Start() override;

 private:
  void UpdateImages();

  Ref<Transform> imageOnXform;
  Ref<Transform> imageOffXform;
};

}  // namespace fw::game
