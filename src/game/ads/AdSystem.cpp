/*
 * Routes ad requests to the house ads found on its own object and relays their closed and rewarded
 * events as its own. Awake claims the shared instance and settles the mode, Start subscribes to
 * the house ads, and Update repeats the reward-video load on a timer. Most requests branch on
 * selfAd, which PreInitialize can switch on when the network is unreachable. Showing a reward
 * video stops game time and the relays restart it, so Start must have run before a video is shown.
 */
#include "game/ads/AdSystem.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/StateWriter.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "game/ads/SelfAdBanner.h"
#include "game/ads/SelfAdInterstitial.h"
#include "game/ads/SelfAdRewardBasedVideo.h"

namespace fw::game {

namespace {
// The program holds no ad-network integration: network mode only says so.
const char* const kNoNetwork = "this program holds no ad network";
}  // namespace

Ref<AdSystem> AdSystem::instance;

void AdSystem::Awake() {
  if (!instance) {
    instance = this;
    World::Get().KeepAcrossLoads(gameObject());
  } else if (IsDuplicate()) {
    // A later scene's copy gives way to the facade that is already running.
    Component::Destroy(gameObject());
    // Returning here leaves the duplicate without house ads or ad units; the IsDuplicate checks in
    // the later callbacks keep it from touching the running instance.
    return;
  }
  if (selfAd) FindHouseAds();
  else {
    // Pairs missing a name or an id are skipped, and emplace keeps the first id when a name is
    // listed twice.
    for (const AdNameIDPair& p : bannerList)
      if (!p.adName.empty() && !p.adUnitID.empty()) bannerAdUnits.emplace(p.adName, p.adUnitID);
    for (const AdNameIDPair& p : interstitialList)
      if (!p.adName.empty() && !p.adUnitID.empty()) interstitialAdUnits.emplace(p.adName, p.adUnitID);
  }
  PreInitialize();
}

SelfAdBanner* AdSystem::HouseBanner() const { return selfAdBanner.get(); }
SelfAdInterstitial* AdSystem::HouseInterstitial() const { return selfAdInterstitial.get(); }
SelfAdRewardBasedVideo* AdSystem::HouseRewardVideo() const { return selfAdRewardBasedVideo.get(); }

// A component that is absent leaves its reference empty, so each request tests the pointer before
// using it.
void AdSystem::FindHouseAds() {
  selfAdBanner = GetComponent<SelfAdBanner>();
  selfAdInterstitial = GetComponent<SelfAdInterstitial>();
  selfAdRewardBasedVideo = GetComponent<SelfAdRewardBasedVideo>();
}

// Network mode with a connection returns early and leaves preInitialized false. Without a
// connection it changes to house ads for good: nothing here sets selfAd back. The house ads must
// be looked up at that point because Awake skipped them in network mode.
void AdSystem::PreInitialize() {
  const bool offline = Application::internetReachability() == NetworkReachability::NotReachable;
  if (!selfAd && !offline) return;  // the network's own start-up would go here
  if (!selfAd) {
    selfAd = true;
    FindHouseAds();
  }
  preInitialized = true;
}

void AdSystem::Start() {
  if (IsDuplicate()) return;
  // Awake has already applied the offline fallback, so an instance that began in network mode
  // subscribes here too.
  if (selfAd) {
    if (SelfAdInterstitial* i = selfAdInterstitial.get())
      i->SelfInterstitial_Closed.AddListener(this, &AdSystem::OnSelfInterstitialClosed);
    if (SelfAdRewardBasedVideo* v = selfAdRewardBasedVideo.get()) {
      v->SelfRewardBasedVideo_Closed.AddListener(this, &AdSystem::OnSelfRewardBasedVideoClosed);
      v->SelfRewardBasedVideo_Rewarded.AddListener(this, &AdSystem::OnSelfRewardBasedVideoRewarded);
    }
  }
  InitialInterstitialsLoad();
}

void AdSystem::Update() {
  if (!needRBV || IsDuplicate()) return;
  // Counts down from rbvCheckLoadedInterval. With 0.02 left and a frame of 0.05 the timer reaches
  // -0.03, the load runs, and the timer returns to 30.
  if (rbvLoadTimer >= 0) rbvLoadTimer -= Time::deltaTime();
  if (rbvLoadTimer <= 0) {
    if (selfAd) LoadRewardBasedVideoAd();
    rbvLoadTimer = rbvCheckLoadedInterval;
  }
}

void AdSystem::OnDestroy() {
  // A duplicate being destroyed must not close the running instance's ads or clear the shared
  // reference.
  if (IsDuplicate()) return;
  if (selfAd) {
    if (SelfAdBanner* b = selfAdBanner.get()) b->Destroy();
    if (SelfAdInterstitial* i = selfAdInterstitial.get()) i->Destroy();
    if (SelfAdRewardBasedVideo* v = selfAdRewardBasedVideo.get()) v->Destroy();
  } else {
    for (const AdNameIDPair& p : bannerList)
      if (BannerShowing(p.adName)) DestroyBannerAd(p.adName);
    for (const AdNameIDPair& p : interstitialList) DestroyInterstitialAd(p.adName);
  }
  instance.reset();
}

// --- Banners ---

void AdSystem::ShowBannerAd(const std::string&) {
  if (!selfAd) return;
  if (SelfAdBanner* b = selfAdBanner.get()) b->Show();
}

void AdSystem::DestroyBannerAd(const std::string&) {
  if (!selfAd) return;
  if (SelfAdBanner* b = selfAdBanner.get()) b->Destroy();
}

bool AdSystem::BannerShowing(const std::string&) const {
  if (!selfAd) return false;
  const SelfAdBanner* b = selfAdBanner.get();
  return b && b->IsShowing();
}

// --- Interstitials ---

void AdSystem::ShowInterstitialAd(const std::string&) {
  if (!selfAd) return;
  if (SelfAdInterstitial* i = selfAdInterstitial.get()) i->Show();
}

// Without a house interstitial nothing could be shown: a trigger asking then completes at once
// instead of waiting for a close that never comes.
bool AdSystem::InterstitialReady(const std::string& adName) const {
  if (selfAd) return selfAdInterstitial.get() != nullptr;
  // In network mode a name with no entry counts as not ready.
  auto it = interstitialLoaded.find(adName);
  return it != interstitialLoaded.end() && it->second;
}

void AdSystem::ForcedLoadInterstitialAd(const std::string& adName) {
  if (selfAd) return;
  LoadInterstitialAd(adName, InterstitialAds_Loaded, InterstitialAds_Closed, InterstitialAds_FailedLoad);
}

void AdSystem::DestroyInterstitialAd(const std::string&) {
  if (!selfAd) return;
  if (SelfAdInterstitial* i = selfAdInterstitial.get()) i->Destroy();
}

void AdSystem::LoadInterstitialAd(const std::string& adName, Event&, Event&, Event&) {
  // Only names registered from interstitialList record a failure; an unknown name leaves the
  // previous message in place.
  if (interstitialAdUnits.find(adName) == interstitialAdUnits.end()) return;
  failureMessage = kNoNetwork;
}

void AdSystem::InitialInterstitialsLoad() {
  if (selfAd) return;
  for (const auto& [name, id] : interstitialAdUnits)
    LoadInterstitialAd(name, InterstitialAds_Loaded, InterstitialAds_Closed, InterstitialAds_FailedLoad);
}

// --- Reward videos ---

void AdSystem::LoadRewardBasedVideoAd() {
  if (!selfAd) {
    failureMessage = kNoNetwork;
    return;
  }
  // House ads need no fetching, so Loaded fires inside this call; listeners have to be attached
  // beforehand to hear it.
  RewardBasedVideoAds_Loaded.Invoke();
}

void AdSystem::ShowRewardBasedVideoAd() {
  if (!selfAd) return;
  SelfAdRewardBasedVideo* v = selfAdRewardBasedVideo.get();
  if (!v) return;  // never freeze the game for a video that cannot show
  v->Show();
  // Game time stays at 0 until the house video's closed or rewarded event reaches the relays
  // below, which set it to 1.
  Time::SetTimeScale(0);
  RewardBasedVideoAds_Started.Invoke();
}

bool AdSystem::IsRewardBasedVideoAdLoaded() const { return selfAd && selfAdRewardBasedVideo.get() != nullptr; }

void AdSystem::InitializeRewardBasedVideoAds(const std::string& adName, const std::string& adUnitId) {
  rbvName = adName;
  rbvAdUnitID = adUnitId;
  // The name and id are stored in both modes, but only house mode loads at once and then waits a
  // full interval before Update loads again.
  if (!selfAd) return;
  LoadRewardBasedVideoAd();
  needRBV = true;
  rbvLoadTimer = rbvCheckLoadedInterval;
}

void AdSystem::Handler_RBV_OnLoaded() { RewardBasedVideoAds_Loaded.Invoke(); }
void AdSystem::Handler_RBV_OnStarted() {
  Time::SetTimeScale(0);
  RewardBasedVideoAds_Started.Invoke();
}
void AdSystem::Handler_RBV_OnClosed() {
  // Closed listeners run and the next load is requested while time is still stopped; the game
  // resumes last.
  RewardBasedVideoAds_Closed.Invoke();
  LoadRewardBasedVideoAd();
  Time::SetTimeScale(1);
}
void AdSystem::Handler_RBV_OnRewarded() { RewardBasedVideoAds_Rewarded.Invoke(); }

// --- Relays of the house ads ---

void AdSystem::OnSelfInterstitialClosed() { InterstitialAds_Closed.Invoke(); }

// Listeners hear the event before time restarts, so a time scale they set is replaced by 1. The
// rewarded relay does the same, so whichever event comes first resumes the game.
void AdSystem::OnSelfRewardBasedVideoClosed() {
  RewardBasedVideoAds_Closed.Invoke();
  Time::SetTimeScale(1);
}

void AdSystem::OnSelfRewardBasedVideoRewarded() {
  RewardBasedVideoAds_Rewarded.Invoke();
  Time::SetTimeScale(1);
}

void AdSystem::WriteState(StateWriter& state) const {
  // Only the live instance writes, which keeps a duplicate from adding a second adSystem scope.
  if (IsDuplicate()) return;
  StateScope scope(state, "adSystem");
  state.Set("houseAds", selfAd);
  state.Set("preInitialized", preInitialized);
}

}  // namespace fw::game
