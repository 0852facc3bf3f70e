/*
 * Shows a full-screen panel with one entry of a list and opens that entry's link on a tap. Show
 * raises the panel and forces a pick; from then on Update offers a pick every frame, which takes
 * effect when the screen has turned. The close button reports the close and hides the panel, while
 * Destroy hides it without an event. The tap handler looks the link up through currentIndex, so it
 * follows the latest pick.
 */
#include "game/ads/SelfAdInterstitial.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/StateWriter.h"
#include "engine/platform/Application.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdOrientation.h"
#include "game/ads/HouseAdPick.h"

namespace fw::game {

void SelfAdInterstitial::Start() {
  if (GameObject* panel = panelInterstitial.get()) {
    panel->SetActive(false);
    isShowing = false;
  }
  if (Button* close = btnClose.get()) close->onClick.AddListener(this, &SelfAdInterstitial::Close);
  if (interstitialImageList.empty() && !reportedEmpty) {
    reportedEmpty = true;
    std::fprintf(stderr, "fareway: the house interstitial has no images; it shows the one it was made with\n");
  }
}

void SelfAdInterstitial::Update() { Pick(false); }

void SelfAdInterstitial::Show() {
  if (GameObject* panel = panelInterstitial.get()) {
    panel->SetActive(true);
    isShowing = true;
  }
  // Has to come after the flag is set, since Pick does nothing while isShowing is false.
  Pick(true);
}

void SelfAdInterstitial::Destroy() {
  if (GameObject* panel = panelInterstitial.get()) {
    panel->SetActive(false);
    isShowing = false;
  }
}

void SelfAdInterstitial::Close() {
  // Raised before the panel is hidden, so listeners still find IsShowing true.
  SelfInterstitial_Closed.Invoke();
  Destroy();
}

void SelfAdInterstitial::Pick(bool forced) {
  Image* holder = imageHolder.get();
  const int count = static_cast<int>(interstitialImageList.size());
  if (!isShowing || !holder || count == 0) return;
  const bool portrait = AdsInPortrait();
  const Orientation o = portrait ? Orientation::Portrait : Orientation::Landscape;
  // Keeps the per-frame call from changing the entry until the orientation differs; a forced pick
  // moves on even when it is the same as at the last display.
  if (!forced && o == currentOrientation) return;
  currentOrientation = o;
  // A turn of the screen brings another entry, not just the other image of the same one.
  currentIndex = NextAdIndex(currentIndex, count, randomized);
  const ImageURLPair& entry = interstitialImageList[currentIndex];
  if (const TexturePtr& image = AdImageFor(portrait, entry.spritePortrait, entry.spriteLandscape)) {
    holder->sprite = image;
  } else if (!reportedNoImage) {
    reportedNoImage = true;
    std::fprintf(stderr, "fareway: house interstitial %d has no image; the panel keeps the one it shows\n",
                 currentIndex);
  }
  Button* tap = btnInterstitial.get();
  if (!tap || entry.URL.empty()) return;
  // The old listener goes before the new one is added, so that one tap opens one link however many
  // picks came before.
  tap->onClick.RemoveAllListeners();
  tap->onClick.AddListener(this, &SelfAdInterstitial::OpenCurrentLink);
}

void SelfAdInterstitial::OpenCurrentLink() {
  // The index is -1 until the first pick, and the list is public and may have shrunk since the
  // last one.
  if (currentIndex < 0 || currentIndex >= static_cast<int>(interstitialImageList.size())) return;
  Application::OpenURL(interstitialImageList[currentIndex].URL);
}

void SelfAdInterstitial::WriteState(StateWriter& state) const {
  StateScope scope(state, "houseInterstitial");
  state.Set("showing", isShowing);
  state.Set("index", currentIndex);
  const Image* holder = imageHolder.get();
  state.Set("image", holder && holder->sprite ? holder->sprite->name() : std::string());
}

}  // namespace fw::game
