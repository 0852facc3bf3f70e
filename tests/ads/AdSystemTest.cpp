/*
 * Drives the ad facade through a stepped world and checks what it reports, which events it relays
 * and what it does to the time scale. MakeHouseAds builds an object whose house ads the facade
 * finds as it turns active; after one step they have started and requests go in through the
 * facade. Results are read back from the house ads' own state, from events counted by Counter, and
 * from the static instance. The instance and the time scale are global, so the loop over modes has
 * to put both back before its next case.
 */
#include "ads/AdsTestWorld.h"
#include "ads/HouseAdsFixture.h"

using fw::NetworkReachability;
using fw::game::AdSystem;

namespace {
class Facade : public adstest::AdsWorld {};

// Counts how often an event is raised.
struct Counter {
  int n = 0;
  // The listener holds a pointer to this counter, so the counter must stay in place for as long as
  // the event can be raised.
  void Hook(fw::Event& e) { e.AddListener(nullptr, [this] { ++n; }); }
};
}  // namespace

TEST_F(Facade, ModesAndTheFallBackWithoutReachability) {
  struct Case {
    bool selfAd;
    NetworkReachability net;
    // The expected outcome: true where the facade runs on its own house ads. In the one network
    // row all three house ads are on the object too, yet none of them may show.
    bool houseAds;
  };
  const Case cases[] = {
      {true, NetworkReachability::ReachableViaLocalAreaNetwork, true},
      {true, NetworkReachability::NotReachable, true},
      {false, NetworkReachability::ReachableViaCarrierDataNetwork, false},
      {false, NetworkReachability::NotReachable, true},  // falls back for good
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.selfAd) + " " + std::to_string(static_cast<int>(c.net)));
    fw::Application::SetReachabilityForTesting(c.net);
    adstest::HouseAds h = adstest::MakeHouseAds(s, {c.selfAd});
    // The instance is set while the object turns active, before a frame has run.
    ASSERT_EQ(AdSystem::instance.get(), h.ads);
    Step();
    AdSystem& ads = *h.ads;
    EXPECT_EQ(ads.InHouseAdMode(), c.houseAds);
    EXPECT_EQ(ads.IsPreInitialized(), c.houseAds);
    // Any name serves the one house banner.
    ads.ShowBannerAd("Game Playing");
    EXPECT_EQ(h.banner->IsShowing(), c.houseAds);
    EXPECT_EQ(ads.BannerShowing("anything"), c.houseAds);
    ads.DestroyBannerAd("Level Transit");
    EXPECT_FALSE(h.banner->IsShowing());
    EXPECT_FALSE(ads.BannerShowing(""));
    EXPECT_EQ(ads.InterstitialReady("Game Ended"), c.houseAds);
    ads.ShowInterstitialAd("Game Ended");
    EXPECT_EQ(h.interstitial->IsShowing(), c.houseAds);
    ads.DestroyInterstitialAd("Game Ended");
    EXPECT_FALSE(h.interstitial->IsShowing());
    EXPECT_EQ(ads.IsRewardBasedVideoAdLoaded(), c.houseAds);
    Counter loaded;
    loaded.Hook(ads.RewardBasedVideoAds_Loaded);
    ads.LoadRewardBasedVideoAd();
    // The house video answers a load request within the call, so no step is needed before
    // counting.
    EXPECT_EQ(loaded.n, c.houseAds ? 1 : 0);
    ads.ShowRewardBasedVideoAd();
    EXPECT_EQ(h.video->IsShowing(), c.houseAds);
    EXPECT_EQ(fw::Time::timeScale(), c.houseAds ? 0 : 1) << "the game freezes only for a video that shows";
    // Network mode holds no ad network: it says so instead of loading.
    if (!c.houseAds) {
      EXPECT_NE(ads.GetFailureMessage(), "");
    }
    // A shown house video has left the scale at 0. The facade has to go as well, since the next
    // case makes a new one and a second facade gives way to the first.
    fw::Time::SetTimeScale(1);
    fw::Component::Destroy(h.root);
    Step();
    EXPECT_FALSE(AdSystem::instance) << "the facade's end leaves no instance behind";
  }
}

TEST_F(Facade, NetworkModeKeepsOnlyCompletePairsInListOrder) {
  fw::Application::SetReachabilityForTesting(NetworkReachability::ReachableViaLocalAreaNetwork);
  fw::GameObject* g = s.CreateObject("Ads");
  // The object stays inactive until the lists are filled, because the facade reads them as it
  // turns active; the checks below need no step.
  g->SetActive(false);
  auto* ads = g->AddComponent<AdSystem>();
  ads->selfAd = false;
  ads->bannerList = {{"Game Playing", "b1"}, {"", "b2"}, {"No Id", ""}};
  ads->interstitialList = {{"Level Completed", "i1"}, {"Game Ended", "i2"}};
  g->SetActive(true);
  // Of the three entries one lacks a name and one lacks an id, which leaves the first.
  EXPECT_EQ(ads->BannerAdUnits(), (std::map<std::string, std::string>{{"Game Playing", "b1"}}));
  EXPECT_EQ(ads->InterstitialAdUnits().size(), 2u);
  EXPECT_FALSE(ads->InterstitialReady("Game Ended")) << "nothing is ever loaded";
  EXPECT_FALSE(ads->InterstitialReady("Unknown"));
  EXPECT_FALSE(ads->BannerShowing("Game Playing"));
}

TEST_F(Facade, ASecondFacadeDestroysItselfAndTheFirstServesOnAcrossLoads) {
  // The next scene brings a facade of its own under another name, so that FindObject can tell the
  // two apart.
  w.RegisterScene("Next", [](fw::Scene& next) { adstest::MakeHouseAds(next, {}, "Ad System Copy"); });
  adstest::HouseAds first = adstest::MakeHouseAds(s);
  Step();
  ASSERT_TRUE(w.LoadSceneNow("Next"));
  EXPECT_EQ(AdSystem::instance.get(), first.ads);
  Step();
  EXPECT_EQ(w.FindObject("Ad System Copy"), nullptr) << "the copy's object is gone";
  ASSERT_NE(w.FindObject("Ad System"), nullptr) << "the first lives on";
  // Living in the persistent scene is what lets the object outlast the load.
  EXPECT_EQ(first.root->scene(), &w.persistentScene());
  first.ads->ShowBannerAd("");
  EXPECT_TRUE(first.banner->IsShowing());
  EXPECT_EQ(AdSystem::instance.get(), first.ads);
}

TEST_F(Facade, TheHouseRewardVideoFreezesTheGameUntilItEnds) {
  adstest::HouseAds h = adstest::MakeHouseAds(s);
  Step();
  Counter started, rewarded, closed;
  started.Hook(h.ads->RewardBasedVideoAds_Started);
  rewarded.Hook(h.ads->RewardBasedVideoAds_Rewarded);
  closed.Hook(h.ads->RewardBasedVideoAds_Closed);
  struct Case {
    const char* how;
    bool skip;
  };
  // The first round lets the display run out after 2 s and 3.1 s, the second skips it after 2 s.
  // Both start, one ends in a reward and the other in a close, hence 2, 1 and 1 below.
  for (Case c : {Case{"rewarded after the display", false}, Case{"skipped", true}}) {
    SCOPED_TRACE(c.how);
    h.ads->ShowRewardBasedVideoAd();
    EXPECT_EQ(fw::Time::timeScale(), 0);
    // The display counts real time: it reaches its end although the scale is 0.
    StepSeconds(2);
    EXPECT_EQ(fw::Time::timeScale(), 0);
    if (c.skip) ASSERT_TRUE(fw::ui::Click("AdSkip"));
    else StepSeconds(3.1);
    EXPECT_EQ(fw::Time::timeScale(), 1);
    EXPECT_FALSE(h.video->IsShowing());
  }
  EXPECT_EQ(started.n, 2);
  EXPECT_EQ(rewarded.n, 1);
  EXPECT_EQ(closed.n, 1);
}

TEST_F(Facade, EachCloseOfTheHouseInterstitialIsRelayedOnce) {
  adstest::HouseAds h = adstest::MakeHouseAds(s);
  Step();
  Counter closed;
  closed.Hook(h.ads->InterstitialAds_Closed);
  // Two rounds, because a listener added anew at each show would go unnoticed in the first: the
  // count would then be 1 after it, but 3 after the second.
  for (int i = 1; i <= 2; ++i) {
    h.ads->ShowInterstitialAd("Level Completed");
    Step();
    EXPECT_EQ(closed.n, i - 1);
    ASSERT_TRUE(fw::ui::Click("AdClose"));
    EXPECT_EQ(closed.n, i);
    EXPECT_FALSE(fw::ui::Click("AdClose")) << "closed: the button is gone with the panel";
  }
}

TEST_F(Facade, WithoutItsHouseAdsRequestsDoNothingAndNothingWaits) {
  // House mode with none of the three house ads on the object.
  adstest::HouseAds h = adstest::MakeHouseAds(s, {true, false, false, false});
  Step();
  h.ads->ShowBannerAd("");
  EXPECT_FALSE(h.ads->BannerShowing(""));
  EXPECT_FALSE(h.ads->InterstitialReady("")) << "so that a trigger completes at once";
  EXPECT_FALSE(h.ads->IsRewardBasedVideoAdLoaded());
  h.ads->ShowRewardBasedVideoAd();
  EXPECT_EQ(fw::Time::timeScale(), 1) << "no freeze for a video that cannot show";
}

TEST_F(Facade, TheArmedRewardVideoReloadsEveryThirtySecondsOfGameTime) {
  adstest::HouseAds h = adstest::MakeHouseAds(s);
  Step();
  Counter loaded;
  loaded.Hook(h.ads->RewardBasedVideoAds_Loaded);
  EXPECT_FALSE(h.ads->NeedsRewardVideo()) << "nothing arms it by itself";
  // Longer than the 30 s period, so a reload that ran unasked would be counted.
  StepSeconds(40);
  EXPECT_EQ(loaded.n, 0);
  // Arming loads at once and starts the period: 29.9 s later the count is still 1, at 30.1 s it is
  // 2.
  h.ads->InitializeRewardBasedVideoAds("Refill", "unit");
  EXPECT_EQ(loaded.n, 1);
  StepSeconds(29.9);
  EXPECT_EQ(loaded.n, 1);
  StepSeconds(0.2);
  EXPECT_EQ(loaded.n, 2);
  // Two whole periods of real time then pass without a reload.
  fw::Time::SetTimeScale(0);  // game time
  StepSeconds(60);
  EXPECT_EQ(loaded.n, 2);
}
