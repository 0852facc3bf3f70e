// A widget's rectangle: anchors, pivot and size relative to the parent rectangle (the screen for
// a top-level canvas), worked out in screen pixels from the bottom-left.
#pragma once
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

namespace fw {

// Placement relative to the parent rectangle (the screen for a canvas), like the usual UI
// anchors: anchors and pivot normalised with (0, 0) bottom-left, sizes in pixels.
class RectTransform : public Component {
  FW_COMPONENT(RectTransform)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 30};
  // Screen rectangle in pixels from the bottom-left.
  Rect screenRect() const;
  // Convenience: fixed pixel rectangle from the top-left corner of the parent.
  void SetTopLeft(float x, float y, float w, float h);
  // Fills the parent, inset by `margin` pixels.
  void Stretch(float margin = 0);
  // Size and corner relative to the pivot, in pixels (x, y = -pivot * size).
  Rect rect() const;
  // The rectangle this one is placed in: the nearest parent RectTransform's, else the screen.
  Rect parentRect() const;
  // Where this rectangle lies inside a given parent rectangle.
  Rect RectIn(const Rect& parent) const;
};

}  // namespace fw
