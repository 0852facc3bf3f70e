/*
 * Takes the anchors' span off the wanted size: 300 wide under a 400-wide parent with anchors 0 to
 * 0.5 gives a sizeDelta.x of 100.
 */
#include "game/ads/HolderSize.h"

#include "engine/ui/Widgets.h"

namespace fw::game {

void SetWidthAlongAnchors(RectTransform& rt, float width) {
  const Rect parent = rt.parentRect();
  rt.sizeDelta.x = width - parent.width * (rt.anchorMax.x - rt.anchorMin.x);
}

void SetHeightAlongAnchors(RectTransform& rt, float height) {
  const Rect parent = rt.parentRect();
  rt.sizeDelta.y = height - parent.height * (rt.anchorMax.y - rt.anchorMin.y);
}

}  // namespace fw::game
