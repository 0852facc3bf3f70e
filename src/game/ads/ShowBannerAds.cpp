/*
 * Keeps a named banner up by asking the ad system at intervals and requesting it when it is not
 * showing. Update runs two countdowns, one for that check and one for renewal, and both go through
 * CheckShowBanner, which does nothing while paused. Pause and Resume change the flag and act on
 * the banner at once.
 */
#include "game/ads/ShowBannerAds.h"

#include <cmath>

#include "engine/core/Time.h"
#include "game/ads/AdSystem.h"

namespace fw::game {

void ShowBannerAds::Start() {
  bannerTimer = std::fabs(checkPeriod);
  renewTimer = std::fabs(renewPeriod);
  // Must run before the pause flag is set, or the check would return without asking for a banner.
  if (checkOnStart) CheckShowBanner();
  // A banner the start check put up stays up.
  if (pauseOnStart) paused = true;
}

void ShowBannerAds::CheckShowBanner() {
  if (paused) return;
  if (forcedDirect && !adUnitIDDirect.empty()) return;
  AdSystem* ads = AdSystem::instance.get();
  if (!ads || adUnitName.empty()) return;
  if (!ads->BannerShowing(adUnitName)) ads->ShowBannerAd(adUnitName);
}

bool ShowBannerAds::IsBannerShowing() const {
  AdSystem* ads = AdSystem::instance.get();
  return ads && !adUnitName.empty() && ads->BannerShowing(adUnitName);
}

void ShowBannerAds::RemoveBanner() {
  // The instance needs no test of its own here: IsBannerShowing is false without one.
  if (IsBannerShowing()) AdSystem::instance->DestroyBannerAd(adUnitName);
}

void ShowBannerAds::Pause() {
  paused = true;
  RemoveBanner();
}

void ShowBannerAds::Resume() {
  paused = false;
  CheckShowBanner();
}

// Real time, so that the banner comes back while the game is frozen too.
void ShowBannerAds::Update() {
  if (paused) return;
  const float dt = Time::unscaledDeltaTime();
  if (renewPeriod > 0 && IsBannerShowing()) {
    if (renewTimer < 0) {
      // The check countdown restarts too, so this frame does not ask a second time right after the
      // renewal.
      bannerTimer = std::fabs(checkPeriod);
      renewTimer = std::fabs(renewPeriod);
      RemoveBanner();
      CheckShowBanner();
    } else {
      renewTimer -= dt;
    }
  }
  if (bannerTimer < 0) {
    bannerTimer = std::fabs(checkPeriod);
    CheckShowBanner();
  } else {
    bannerTimer -= dt;
  }
}

void ShowBannerAds::OnDestroy() { RemoveBanner(); }

}  // namespace fw::game
