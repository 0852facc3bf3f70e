/*
 * Runs a banner that rotates through a list of images on one holder, sized for the way the screen
 * is turned. Start measures the holder as laid out, hides it and fits it; Show and Destroy then
 * switch the holder's object and isShowing together. While that flag is set, Update refits after a
 * turn and counts real time down to the next entry. currentIndex links the rotation to the tap:
 * the content step moves it, and the tap handler reads it to build the store link.
 */
#include "game/ads/SelfAdBanner.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/StateWriter.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdOrientation.h"
#include "game/ads/HolderSize.h"
#include "game/ads/HouseAdPick.h"

namespace fw::game {

void SelfAdBanner::Start() {
  if (Image* holder = imageHolder.get()) {
    rectXformImageHolder = holder->GetComponent<RectTransform>();
    if (RectTransform* rt = rectXformImageHolder.get()) {
      // Measured before the first fit, because fitting overwrites the size; later fits take their
      // shape from these numbers.
      const Rect r = rt->rect();
      sceneWidth = r.width;
      sceneHeight = r.height;
    }
    holder->gameObject()->SetActive(false);
  }
  isShowing = false;
  if (bannerImageList.empty() && !reportedEmpty) {
    reportedEmpty = true;
    std::fprintf(stderr, "fareway: the house banner has no images; it shows the one it was made with\n");
  }
  FitToScreen();
}

void SelfAdBanner::Update() {
  if (!isShowing) return;
  FitToScreen();
  RunContentTimer();
}

void SelfAdBanner::Show() {
  Image* holder = imageHolder.get();
  if (!holder) return;
  holder->gameObject()->SetActive(true);
  isShowing = true;
}

void SelfAdBanner::Destroy() {
  Image* holder = imageHolder.get();
  if (!holder) return;
  holder->gameObject()->SetActive(false);
  isShowing = false;
  // With the timer at zero, the first Update after the next Show picks an entry at once.
  contentTimer = 0;
}

// Builds a box from the extent and the ratios, then shrinks one side to the holder's shape. With
// the default ratios, a 320 x 50 holder on a 1080 x 1920 portrait screen gets a box of 1069.2 x
// 384; the height falls to about 167, and margins of 5 leave about 1059 x 162.
Vec2 SelfAdBanner::FittedSize(Orientation o, int screenW, int screenH, float sceneW, float sceneH) const {
  float w = sceneW, h = sceneH;
  if (o != Orientation::Undefined) {
    const bool portrait = o == Orientation::Portrait;
    const int small = std::min(screenW, screenH), large = std::max(screenW, screenH);
    const float extentW = static_cast<float>(portrait ? small : large);
    const float extentH = static_cast<float>(portrait ? large : small);
    const float wr = portrait ? portraitWidthBoundRatio : landscapeWidthBoundRatio;
    const float hr = portrait ? portraitHeightBoundRatio : landscapeHeightBoundRatio;
    // A ratio of 0 means the whole extent, not an empty box.
    w = wr == 0 ? extentW : extentW * wr;
    h = hr == 0 ? extentH : extentH * hr;
  }
  // Keep the holder's shape inside the box.
  if (sceneW > 0 && sceneH > 0 && h > 0) {
    if (w / h < sceneW / sceneH) h = w * sceneH / sceneW;
    else w = h * sceneW / sceneH;
  }
  // The horizontal margin counts for both sides, the vertical one once; a margin that would leave
  // nothing is not applied.
  if (w - 2 * horizontalMargin > 0) w -= 2 * horizontalMargin;
  if (h - verticalMargin > 0) h -= verticalMargin;
  return {w, h};
}

void SelfAdBanner::FitToScreen() {
  RectTransform* rt = rectXformImageHolder.get();
  if (!imageHolder || !rt) return;
  const Orientation o = AdsInPortrait() ? Orientation::Portrait : Orientation::Landscape;
  // The orientation starts as Undefined, so the first call that finds a holder gets past this
  // test.
  if (o == currentOrientation) return;
  currentOrientation = o;
  const Vec2 size = FittedSize(o, Screen::width(), Screen::height(), sceneWidth, sceneHeight);
  SetHeightAlongAnchors(*rt, size.y);
  SetWidthAlongAnchors(*rt, size.x);
}

void SelfAdBanner::RunContentTimer() {
  if (contentTimer > 0) {
    contentTimer -= Time::unscaledDeltaTime();
    return;
  }
  contentTimer = updatePeriod;
  UpdateContent();
}

void SelfAdBanner::UpdateContent() {
  Image* holder = imageHolder.get();
  const int count = static_cast<int>(bannerImageList.size());
  if (!holder || count == 0) return;
  currentIndex = NextAdIndex(currentIndex, count, randomized);
  const ImageURLPair& entry = bannerImageList[currentIndex];
  if (entry.sprite) {
    holder->sprite = entry.sprite;
  } else if (!reportedNoImage) {
    reportedNoImage = true;
    std::fprintf(stderr, "fareway: house banner %d has no image; the banner keeps the one it shows\n", currentIndex);
  }
  Button* button = btnBanner.get();
  if (!button || entry.prodName.empty()) return;
  // Cleared first, or listeners would pile up with the rotation and one tap would open the page
  // several times.
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(this, &SelfAdBanner::OpenCurrentStorePage);
}

void SelfAdBanner::OpenCurrentStorePage() {
  if (currentIndex < 0 || currentIndex >= static_cast<int>(bannerImageList.size())) return;
  Application::OpenURL(GooglePlayURLPrefix + bannerImageList[currentIndex].prodName);
}

void SelfAdBanner::WriteState(StateWriter& state) const {
  StateScope scope(state, "houseBanner");
  state.Set("showing", isShowing);
  state.Set("index", currentIndex);
  const Image* holder = imageHolder.get();
  state.Set("image", holder && holder->sprite ? holder->sprite->name() : std::string());
}

}  // namespace fw::game
