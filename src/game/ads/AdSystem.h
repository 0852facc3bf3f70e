// The one object the game asks for ads: banners, interstitials and reward videos by ad name. In
// house-ad mode the program's own ads on this object serve them; network mode shows nothing.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace fw {
class Text;
}

namespace fw::game {

class SelfAdBanner;
class SelfAdInterstitial;
class SelfAdRewardBasedVideo;

class AdSystem : public Component {
  FW_COMPONENT(AdSystem)
 public:
  struct AdNameIDPair {
    std::string adName;
    std::string adUnitID;
    AdNameIDPair() = default;
    AdNameIDPair(std::string name, std::string id) : adName(std::move(name)), adUnitID(std::move(id)) {}
  };

  // The one live facade; empty before the first is made and after it is destroyed.
  static Ref<AdSystem> instance;

  bool selfAd = true;
  bool testingAd = true;
  Ref<Text> txtDebugMessage;
  std::string appName = "Fareway";
  // Ad-network account settings; the program holds no network integration that would use them.
  std::string appID_real = "fareway-app-0001";
  std::vector<AdNameIDPair> bannerList{{"Level Transit", "fareway-banner-0001"},
                                       {"Game Playing", "fareway-banner-0002"}};
  std::vector<AdNameIDPair> interstitialList{{"Level Completed", "fareway-interstitial-0001"},
                                             {"Game Ended", "fareway-interstitial-0002"}};
  AdNameIDPair rbvNameAdUnit;
  int interstitialsRetryLimit = 1;
  int rewardBasedVideoRetryLimit = 1;
  std::string appID_test = "test-app";
  std::string adunitid_Int_test = "test-interstitial";
  std::string adunitid_Rbv_test = "test-reward-video";
  std::string adunitid_Banner_test = "test-banner";

  Event InterstitialAds_Loaded{"InterstitialAds_Loaded", this};
  Event InterstitialAds_Closed{"InterstitialAds_Closed", this};
  Event InterstitialAds_FailedLoad{"InterstitialAds_FailedLoad", this};
  Event RewardBasedVideoAds_Loaded{"RewardBasedVideoAds_Loaded", this};
  Event RewardBasedVideoAds_Started{"RewardBasedVideoAds_Started", this};
  Event RewardBasedVideoAds_Rewarded{"RewardBasedVideoAds_Rewarded", this};
  Event RewardBasedVideoAds_Closed{"RewardBasedVideoAds_Closed", this};
  Event RewardBasedVideoAds_FailedLoad{"RewardBasedVideoAds_FailedLoad", this};

  // House-ad mode ignores the names: there is one house banner, interstitial and reward video.
  void ShowBannerAd(const std::string& adName);
  void DestroyBannerAd(const std::string& adName);
  bool BannerShowing(const std::string& adName) const;
  void ShowInterstitialAd(const std::string& adName);
  bool InterstitialReady(const std::string& adName) const;
  void ForcedLoadInterstitialAd(const std::string& adName);
  void DestroyInterstitialAd(const std::string& adName);
  void LoadRewardBasedVideoAd();
  // Freezes the game until the video is closed or rewarded.
  void ShowRewardBasedVideoAd();
  bool IsRewardBasedVideoAdLoaded() const;
  void PreInitialize();
  bool IsPreInitialized() const { return preInitialized; }
  const std::string& GetFailureMessage() const { return failureMessage; }
  // House-ad mode: loads a reward video and arms the reload timer.
  void InitializeRewardBasedVideoAds(const std::string& adName, const std::string& adUnitId);

  // The ad network's reward-video callbacks (kept for the network integration).
  void Handler_RBV_OnLoaded();
  void Handler_RBV_OnStarted();
  void Handler_RBV_OnClosed();
  void Handler_RBV_OnRewarded();

  bool InHouseAdMode() const { return selfAd; }
  SelfAdBanner* HouseBanner() const;
  SelfAdInterstitial* HouseInterstitial() const;
  SelfAdRewardBasedVideo* HouseRewardVideo() const;
  const std::map<std::string, std::string>& BannerAdUnits() const { return bannerAdUnits; }
  const std::map<std::string, std::string>& InterstitialAdUnits() const { return interstitialAdUnits; }
  bool NeedsRewardVideo() const { return needRBV; }
  float RewardVideoLoadTimer() const { return rbvLoadTimer; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void WriteState(StateWriter& state) const override;

 private:
  bool IsDuplicate() const { return instance.get() != this; }
  void FindHouseAds();
  void LoadInterstitialAd(const std::string& adName, Event& loaded, Event& closed, Event& failedLoad);
  void InitialInterstitialsLoad();
  void OnSelfInterstitialClosed();
  void OnSelfRewardBasedVideoClosed();
  void OnSelfRewardBasedVideoRewarded();

  std::map<std::string, std::string> bannerAdUnits;
  std::map<std::string, std::string> interstitialAdUnits;
  std::map<std::string, bool> interstitialLoaded;
  bool preInitialized = false;
  std::string rbvName, rbvAdUnitID;
  bool needRBV = false;
  float rbvCheckLoadedInterval = 30;
  float rbvLoadTimer = 0;
  int rewardBasedVideo_retry_count = 0;
  std::string failureMessage;
  Ref<SelfAdBanner> selfAdBanner;
  Ref<SelfAdInterstitial> selfAdInterstitial;
  Ref<SelfAdRewardBasedVideo> selfAdRewardBasedVideo;
};

}  // namespace fw::game
