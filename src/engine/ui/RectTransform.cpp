/*
 * Turns anchors, pivot and offsets into screen pixels. screenRect climbs recursively through the
 * parent rectangles to the screen and keeps no result, so a change to an ancestor shows at the
 * next call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTree.h"

namespace fw {

using uitree::ScreenRect;

namespace {

const RectTransform* ParentRectTransform(const Component* c) {
  // Ancestors without a RectTransform are skipped, so plain grouping objects do not affect
  // placement.
  for (Transform* t = c->transform() ? c->transform()->parent() : nullptr; t; t = t->parent())
    if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) return rt;
  return nullptr;
}

}  // namespace

Rect RectTransform::parentRect() const {
  if (const RectTransform* p = ParentRectTransform(this)) return p->screenRect();
  return ScreenRect();
}

Rect RectTransform::screenRect() const {
  const RectTransform* parent = ParentRectTransform(this);
  // A top-level canvas covers the screen whatever its own numbers say.
  if (!parent && GetComponent<Canvas>()) return ScreenRect();
  return RectIn(parent ? parent->screenRect() : ScreenRect());
}

// Default values in an 800 by 600 parent at the origin: both anchors fall on (400, 300), the size
// is 100 by 30, and the corner is (350, 285). When the anchors differ, sizeDelta is added to the
// span between them.
Rect RectTransform::RectIn(const Rect& p) const {
  const Vec2 pmin{p.x, p.y}, psize{p.width, p.height};
  const Vec2 amin = pmin + anchorMin * psize;
  const Vec2 amax = pmin + anchorMax * psize;
  const Vec2 size = (amax - amin) + sizeDelta;
  const Vec2 pivotPos = amin + (amax - amin) * pivot + anchoredPosition;
  const Vec2 corner = pivotPos - pivot * size;
  return {corner.x, corner.y, size.x, size.y};
}

Rect RectTransform::rect() const {
  const Rect r = screenRect();
  return {-pivot.x * r.width, -pivot.y * r.height, r.width, r.height};
}

void RectTransform::SetTopLeft(float x, float y, float w, float h) {
  anchorMin = anchorMax = pivot = {0, 1};
  // y is negated because offsets grow upwards: (20, 10, 200, 50) in a 600-high parent puts the top
  // edge at 590 and the corner at (20, 540).
  anchoredPosition = {x, -y};
  sizeDelta = {w, h};
}

void RectTransform::Stretch(float margin) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  anchoredPosition = {0, 0};
  sizeDelta = {-2 * margin, -2 * margin};
}

}  // namespace fw
