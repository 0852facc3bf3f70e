#include "content/level/LevelBannerSpot.h"

#include <algorithm>

#include "engine/platform/Screen.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdSystem.h"
#include "game/ads/SelfAdBanner.h"

namespace fw::content {

Vec2 LevelBannerSpot::Place(Vec2 banner, Vec2 screen, const Rect& left, const Rect& right, float gap) {
  const float leftEdge = left.x + left.width + gap, rightEdge = right.x - gap;
  // 1. In the gap between the two corners, on the bottom edge.
  if (banner.x <= rightEdge - leftEdge) return {(leftEdge + rightEdge - banner.x) * 0.5f, 0};
  // 2. Right of the left block, just above the buttons.
  const float aboveButtons = right.y + right.height + gap;
  if (banner.x <= screen.x - leftEdge) return {(leftEdge + screen.x - banner.x) * 0.5f, aboveButtons};
  // 3. Above both corners (a narrow portrait screen): clear of the HUD, the city above it.
  const float aboveBoth = std::max(aboveButtons, left.y + left.height + gap);
  return {std::max(0.0f, (screen.x - banner.x) * 0.5f), aboveBoth};
}

RectTransform* LevelBannerSpot::Holder() const {
  game::AdSystem* ads = game::AdSystem::instance.get();
  game::SelfAdBanner* banner = ads ? ads->HouseBanner() : nullptr;
  Image* image = banner ? banner->imageHolder.get() : nullptr;
  return image ? image->GetComponent<RectTransform>() : nullptr;
}

void LevelBannerSpot::LateUpdate() {
  RectTransform* holder = Holder();
  RectTransform* left = leftBlock.get();
  if (!holder || !left) return;
  bool any = false;
  Rect right{};
  for (const Ref<RectTransform>& b : rightButtons) {
    const RectTransform* rt = b.get();
    if (!rt) continue;
    const Rect r = rt->screenRect();
    if (!any) right = r;
    const float x0 = std::min(right.x, r.x), y0 = std::min(right.y, r.y);
    const float x1 = std::max(right.x + right.width, r.x + r.width), y1 = std::max(right.y + right.height, r.y + r.height);
    right = {x0, y0, x1 - x0, y1 - y0};
    any = true;
  }
  const Vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  if (!any) right = {screen.x, 0, 0, 0};
  const Rect size = holder->screenRect();
  const Vec2 corner = Place({size.width, size.height}, screen, left->screenRect(), right, gap);
  // Along the holder's own anchors and pivot.
  const Rect parent = holder->parentRect();
  const Vec2 anchor(parent.x + parent.width * holder->anchorMin.x, parent.y + parent.height * holder->anchorMin.y);
  holder->anchoredPosition = corner + holder->pivot * Vec2(size.width, size.height) - anchor;
}

// Elsewhere the banner goes back to the bottom middle.
void LevelBannerSpot::OnDestroy() {
  if (RectTransform* holder = Holder()) holder->anchoredPosition = {0, 0};
}

}  // namespace fw::content
