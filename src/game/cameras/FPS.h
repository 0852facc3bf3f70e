// A frame-rate label: shows 1 / the last frame's scaled duration with two decimals.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"

namespace fw::game {

class FPS : public Component {
  FW_COMPONENT(FPS)
 public:
  // --- Set by the scene ---
  Ref<Text> displayText;

  void Update() override;
};

}  // namespace fw::game
