/*
 * Plays a timed display of one picked image that ends in a reward or a skip. Show picks the entry
 * and starts two routines side by side: one counts the label down, the other waits out the whole
 * duration and ends the display. The end either rewards at once or swaps the skip button for the
 * close button, whose click gives the reward. Reward and Skip set the outcome, raise their event
 * and finish in Destroy, which hides the display and stops whatever is still waiting. The stored
 * routine ids must therefore name the routines now running, or be 0.
 */
#include "game/ads/SelfAdRewardBasedVideo.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/StateWriter.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdOrientation.h"
#include "game/ads/HouseAdPick.h"
#include "game/core/TextFormats.h"

namespace fw::game {

void SelfAdRewardBasedVideo::Start() {
  if (Image* holder = imageHolder.get()) {
    holder->gameObject()->SetActive(false);
    isShowing = false;
  }
  if (Button* skip = btnSkip.get()) skip->onClick.AddListener(this, &SelfAdRewardBasedVideo::Skip);
  if (Button* close = btnClose.get()) close->onClick.AddListener(this, &SelfAdRewardBasedVideo::Reward);
  if (rbvImageList.empty() && !reportedEmpty) {
    reportedEmpty = true;
    std::fprintf(stderr, "fareway: the house reward video has no images; it shows the one it was made with\n");
  }
}

void SelfAdRewardBasedVideo::Show() {
  // A second call during a display would start another pair of routines and lose the ids of the
  // first.
  if (isShowing) return;
  if (Image* holder = imageHolder.get()) {
    holder->gameObject()->SetActive(true);
    isShowing = true;
    rewarded = false;
  }
  Pick();
  ShowButtons(true, false);
  if (txtCountdown) crtDDCD = StartRoutine(Countdown(displayDuration));
  crtDPBAD = StartRoutine(EndAfter(displayDuration));
}

void SelfAdRewardBasedVideo::Destroy() {
  if (Image* holder = imageHolder.get()) {
    holder->gameObject()->SetActive(false);
    isShowing = false;
  }
  if (crtDDCD) StopRoutine(crtDDCD);
  if (crtDPBAD) StopRoutine(crtDPBAD);
  // Cleared so that a later Destroy does not stop routines by stale ids.
  crtDDCD = crtDPBAD = 0;
}

// Each button is optional; a missing one is passed over.
void SelfAdRewardBasedVideo::ShowButtons(bool skip, bool close) {
  if (Button* b = btnSkip.get()) b->gameObject()->SetActive(skip);
  if (Button* b = btnClose.get()) b->gameObject()->SetActive(close);
}

// The entry stays for the whole display: there is no re-pick when the screen turns.
void SelfAdRewardBasedVideo::Pick() {
  Image* holder = imageHolder.get();
  const int count = static_cast<int>(rbvImageList.size());
  if (!isShowing || !holder || count == 0) return;
  const bool portrait = AdsInPortrait();
  currentOrientation = portrait ? Orientation::Portrait : Orientation::Landscape;
  currentIndex = NextAdIndex(currentIndex, count, randomized);
  const ImageURLPair& entry = rbvImageList[currentIndex];
  if (const TexturePtr& image = AdImageFor(portrait, entry.spritePortrait, entry.spriteLandscape)) {
    holder->sprite = image;
  } else if (!reportedNoImage) {
    reportedNoImage = true;
    std::fprintf(stderr, "fareway: house reward video %d has no image; the display keeps the one it shows\n",
                 currentIndex);
  }
  Button* tap = btnRBV.get();
  if (!tap || entry.URL.empty()) return;
  tap->onClick.RemoveAllListeners();
  tap->onClick.AddListener(this, &SelfAdRewardBasedVideo::OpenCurrentLink);
}

// Each step shows one number, waits a second and starts a new routine for the next. From 5 the
// label reads 5, 4, 3, 2, 1 and is then cleared, five seconds in all.
Routine SelfAdRewardBasedVideo::Countdown(float value) {
  if (Text* label = txtCountdown.get()) label->text = text::F0(value);
  co_await WaitRealSeconds(1);
  if (Text* label = txtCountdown.get()) {
    if (value - 1 > 0) {
      // The id is replaced at every step, so Destroy stops the step that is waiting now and not
      // one already finished.
      crtDDCD = StartRoutine(Countdown(value - 1));
    } else {
      label->text.clear();
      crtDDCD = 0;
    }
  }
}

Routine SelfAdRewardBasedVideo::EndAfter(float delay) {
  co_await WaitRealSeconds(delay);
  // Cleared before the display ends, because Reward leads to Destroy, which would otherwise stop
  // the very routine it is being called from.
  crtDPBAD = 0;
  EndOfDisplay();
}

void SelfAdRewardBasedVideo::EndOfDisplay() {
  // Waiting for a click needs both the setting turned off and a close button to click.
  if (!autoRewardAfterDisplay && btnClose) {
    // The player collects the reward with the close button.
    ShowButtons(false, true);
    return;
  }
  // Without a close button the display must still end.
  Reward();
}

void SelfAdRewardBasedVideo::Reward() {
  // Set before the event, so a listener that asks IsRewarded gets the new outcome; Skip does the
  // same with false.
  rewarded = true;
  SelfRewardBasedVideo_Rewarded.Invoke();
  Destroy();
}

void SelfAdRewardBasedVideo::Skip() {
  rewarded = false;
  SelfRewardBasedVideo_Closed.Invoke();
  Destroy();
}

float SelfAdRewardBasedVideo::RewardAmount(const std::string& typeName) const {
  // The search runs on past a match: with entries of 10 and then 25 for one type the result is 25.
  float amount = -1;
  for (const RewardTypeAmountPair& p : rewardTypeAmountList)
    if (p.typeName == typeName) amount = p.amount;
  return amount;
}

void SelfAdRewardBasedVideo::OpenCurrentLink() {
  // Rejects a tap before the first pick, when the index is still -1, and an index past the end of
  // a changed list.
  if (currentIndex < 0 || currentIndex >= static_cast<int>(rbvImageList.size())) return;
  Application::OpenURL(rbvImageList[currentIndex].URL);
}

void SelfAdRewardBasedVideo::WriteState(StateWriter& state) const {
  StateScope scope(state, "houseRewardVideo");
  state.Set("showing", isShowing);
  state.Set("rewarded", rewarded);
  state.Set("index", currentIndex);
  const Image* holder = imageHolder.get();
  state.Set("image", holder && holder->sprite ? holder->sprite->name() : std::string());
}

}  // namespace fw::game
