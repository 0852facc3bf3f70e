// A self-contained screenshot button: "Share Screenshot" near the bottom-left corner writes the
// finished frame to the persistent data folder. The desktop has nothing to send it to, so it stops there.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace fw {
class RectTransform;
}

namespace fw::game {

class capandshare : public Component {
  FW_COMPONENT(capandshare)
 public:
  // Name of the button's object (scripts click it).
  static constexpr const char* kButtonName = "ShareScreenshot";

  // Makes the button (on a small canvas of its own, under this object) when it is missing.
  void Awake() override;
  // Keeps the button at x 50, y = screen height - 150 from the top, 180 x 60.
  void Update() override;
  // What the button does: a capture at the end of this frame.
  void Press();
  // The file the last capture wrote ("" before the first, or when nothing was written).
  const std::string& lastFile() const { return lastFile_; }

 private:
  Routine Capture();
  void Place();
  Ref<RectTransform> button_;
  std::string lastFile_;
};

}  // namespace fw::game
