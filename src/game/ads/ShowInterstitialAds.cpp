/*
 * Passes a request for an interstitial to the ad system and reports when the caller may go on.
 * Show either completes at once or listens for the close before showing the ad, so the event is
 * not missed.
 */
#include "game/ads/ShowInterstitialAds.h"

#include "game/ads/AdPlatform.h"
#include "game/ads/AdSystem.h"

namespace fw::game {

void ShowInterstitialAds::Start() {
  if (forcedLoadOnStart) ReloadInsterstitial();
}

void ShowInterstitialAds::OnBecameVisible() {
  if (forcedLoadOnBecameVisible) ReloadInsterstitial();
}

void ShowInterstitialAds::ReloadInsterstitial() {
  if (AdSystem* ads = AdSystem::instance.get()) ads->ForcedLoadInterstitialAd(adUnitName);
}

void ShowInterstitialAds::Show() {
  AdSystem* ads = AdSystem::instance.get();
  // The null test comes before the readiness call that needs the instance.
  if (AdTriggersSkipAds() || !ads || !ads->InterstitialReady(adUnitName) || paused) {
    InterstitialAds_Completed.Invoke();
    return;
  }
  ads->InterstitialAds_Closed.AddListener(this, &ShowInterstitialAds::OnInterstitialClosed);
  ads->ShowInterstitialAd(adUnitName);
}

// Each Show completes exactly once, on the next close.
void ShowInterstitialAds::OnInterstitialClosed() {
  // Unhooked before completion is raised, so a listener that calls Show again keeps its new
  // subscription.
  if (AdSystem* ads = AdSystem::instance.get())
    ads->InterstitialAds_Closed.RemoveListener(this, &ShowInterstitialAds::OnInterstitialClosed);
  InterstitialAds_Completed.Invoke();
}

}  // namespace fw::game
