// The graphics options screen: render scale in three steps, quality preset, vsync and fullscreen.
// Opened over the screen it is called from (pause menu, instructions); Back returns to it.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"

namespace fw::game {

class OptionsMenu : public Component {
  FW_COMPONENT(OptionsMenu)
 public:
  // Set in the scene; the menu lives on its own canvas's object.
  Ref<Button> OMScale50, OMScale75, OMScale100;
  Ref<Text> OMScaleValue;  // the scale in force, e.g. "75 %" (the command line may give any)
  Ref<Dropdown> OMQuality;  // low, medium, high
  Ref<Toggle> OMVsync, OMFullscreen;
  Color chosenColor{0.16f, 0.42f, 0.72f, 0.92f}, otherColor{0.26f, 0.3f, 0.38f, 0.92f};

  // Keys of the quality names in the localisation files, in drop-down order.
  static constexpr const char* kQualityKeys[3] = {"OPTIONS_QUALITY_LOW", "OPTIONS_QUALITY_MEDIUM",
                                                  "OPTIONS_QUALITY_HIGH"};

  void Open();  // shows the menu with the options in force
  void Back();  // hides it: the screen below shows again
  void Scale50() { SetScale(0.5f); }
  void Scale75() { SetScale(0.75f); }
  void Scale100() { SetScale(1.0f); }
  void QualityChanged();
  void VsyncChanged();
  void FullscreenChanged();

  void Start() override;
  // Follows changes made elsewhere (F11) while shown.
  void Update() override;

 private:
  void SetScale(float s);
  void ShowOptions();
};

}  // namespace fw::game
