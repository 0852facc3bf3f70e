/*
 * Asks the ad system for a rewarded video and passes its outcome on as this trigger's own events.
 * Show listens for both outcomes before starting the video; whichever arrives first drops both
 * subscriptions and is then forwarded.
 */
#include "game/ads/ShowRewardBasedVideoAds.h"

#include "game/ads/AdPlatform.h"
#include "game/ads/AdSystem.h"

namespace fw::game {

void ShowRewardBasedVideoAds::Start() {
  if (forcedLoadOnStart) ReloadRBV();
}

void ShowRewardBasedVideoAds::OnBecameVisible() {
  if (forcedLoadOnBecameVisible) ReloadRBV();
}

void ShowRewardBasedVideoAds::ReloadRBV() {
  if (AdSystem* ads = AdSystem::instance.get()) ads->LoadRewardBasedVideoAd();
}

bool ShowRewardBasedVideoAds::IsLoaded() const {
  AdSystem* ads = AdSystem::instance.get();
  return ads && ads->IsRewardBasedVideoAdLoaded();
}

void ShowRewardBasedVideoAds::Show() {
  if (AdTriggersSkipAds() || !IsLoaded()) {
    // The reward is granted without an ad.
    RewardBasedVideo_Rewarded.Invoke();
    return;
  }
  Subscribe(true);
  // IsLoaded returned true above, which it does only with an instance, so the pointer is used
  // directly.
  AdSystem::instance->ShowRewardBasedVideoAd();
}

// Adds or removes both listeners together, so that the outcome that did not happen leaves none
// behind to answer a later video.
void ShowRewardBasedVideoAds::Subscribe(bool on) {
  AdSystem* ads = AdSystem::instance.get();
  if (!ads) return;
  if (on) {
    ads->RewardBasedVideoAds_Rewarded.AddListener(this, &ShowRewardBasedVideoAds::OnRewarded);
    ads->RewardBasedVideoAds_Closed.AddListener(this, &ShowRewardBasedVideoAds::OnClosed);
  } else {
    ads->RewardBasedVideoAds_Rewarded.RemoveListener(this, &ShowRewardBasedVideoAds::OnRewarded);
    ads->RewardBasedVideoAds_Closed.RemoveListener(this, &ShowRewardBasedVideoAds::OnClosed);
  }
}

void ShowRewardBasedVideoAds::OnRewarded() {
  // Comes before the event, so a listener that calls Show again does not have its new
  // subscriptions removed.
  Subscribe(false);
  RewardBasedVideo_Rewarded.Invoke();
}

void ShowRewardBasedVideoAds::OnClosed() {
  Subscribe(false);
  RewardBasedVideo_Closed.Invoke();
}

}  // namespace fw::game
