// Keeps a canvas laid out for 1280 x 720 readable at any screen size: positions, sizes and font
// sizes below it are scaled with the screen (never below `minScale`, so that text stays legible
// on small screens).
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fw {
class RectTransform;
class Text;
}  // namespace fw

namespace fw::content {

class ScreenFit : public Component {
  FW_COMPONENT(ScreenFit)
 public:
  static constexpr float kDesignWidth = 1280, kDesignHeight = 720;
  float minScale = 0.78f;

  // The scale for a screen of that size.
  static float ScaleFor(int width, int height, float minScale);

  void Start() override;
  // A canvas shown in the middle of a frame is laid out before that frame is drawn.
  void OnEnable() override;
  void LateUpdate() override;
  // Lays the canvas out for the current screen now.
  void Apply();

 private:
  struct Placed {
    Ref<RectTransform> rt;
    Vec2 pos, size;
  };
  struct Lettered {
    Ref<Text> text;
    int fontSize;
  };
  void Record();
  std::vector<Placed> placed;
  std::vector<Lettered> lettered;
  bool recorded = false;
  int appliedW = -1, appliedH = -1;
};

}  // namespace fw::content
