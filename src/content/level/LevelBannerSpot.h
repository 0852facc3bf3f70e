// Where the house banner sits while the level runs: at the bottom, in the gap between the HUD's
// lower corners when it fits there (below the spot where the player taps the city), else just
// above the corner buttons, else above both corners; never over the HUD.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fw {
class RectTransform;
struct Rect;
}  // namespace fw

namespace fw::content {

class LevelBannerSpot : public Component {
  FW_COMPONENT(LevelBannerSpot)
 public:
  // The HUD's bottom-left block (a panel) and its bottom-right buttons.
  Ref<RectTransform> leftBlock;
  std::vector<Ref<RectTransform>> rightButtons;
  float gap = 8;

  // Bottom-left corner for a banner of that size on a screen of that size, given the HUD's
  // lower-left block and the box round its lower-right buttons (screen pixels from the bottom left).
  static Vec2 Place(Vec2 banner, Vec2 screen, const Rect& left, const Rect& right, float gap);

  void LateUpdate() override;
  void OnDestroy() override;

 private:
  RectTransform* Holder() const;
};

}  // namespace fw::content
