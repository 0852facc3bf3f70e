/*
 * Checks the trigger components that ask the facade for ads, and that must let the game go on when
 * no ad can be shown. Interstitial and reward triggers report through their own events: within
 * Show when there is nothing to wait for, otherwise when the ad is closed or its display ends. The
 * banner trigger instead looks again and again, in real time, whether its banner is up, and puts
 * it back. A test adds the trigger to an object of its own, sets its fields, steps once so that it
 * starts, and then acts for the player by clicking widgets by name.
 */
#include "ads/AdsTestWorld.h"
#include "ads/HouseAdsFixture.h"
#include "game/ads/ShowBannerAds.h"
#include "game/ads/ShowInterstitialAds.h"
#include "game/ads/ShowRewardBasedVideoAds.h"

using fw::PlatformKind;
using fw::game::ShowBannerAds;
using fw::game::ShowInterstitialAds;
using fw::game::ShowRewardBasedVideoAds;

namespace {
class Triggers : public adstest::AdsWorld {
 protected:
  template <class T>
  T* Add() {
    // The object is active from the beginning, yet fields set before the next step still count for
    // the component's start.
    return s.CreateObject("Trigger")->AddComponent<T>();
  }
};
}  // namespace

TEST_F(Triggers, AnInterstitialCompletesAtOnceWhenNoneCanBeShown) {
  enum Facade { None, Network, House };
  struct Case {
    const char* why;
    Facade facade;
    PlatformKind platform;
    bool paused;
    // Whether completion waits for the ad to be closed. Where it does not, Show has to complete
    // within the call and put nothing up.
    bool waits;
  };
  const Case cases[] = {
      {"no facade", None, PlatformKind::TouchDevice, false, false},
      {"network mode", Network, PlatformKind::TouchDevice, false, false},
      {"paused", House, PlatformKind::TouchDevice, true, false},
      {"the desktop player", House, PlatformKind::DesktopPlayer, false, false},
      {"a touch device", House, PlatformKind::TouchDevice, false, true},
      {"the editor", House, PlatformKind::DevelopmentEditor, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fw::Application::SetPlatform(c.platform);
    fw::Application::SetReachabilityForTesting(fw::NetworkReachability::ReachableViaLocalAreaNetwork);
    adstest::HouseAds h;
    // Without a facade h keeps its null pointers, which the checks and the clean-up below allow
    // for.
    if (c.facade != None) h = adstest::MakeHouseAds(s, {c.facade == House});
    auto* t = Add<ShowInterstitialAds>();
    EXPECT_EQ(t->GetAdUnitName(), "Game Ended");
    int completed = 0;
    t->InterstitialAds_Completed.AddListener(nullptr, [&] { ++completed; });
    Step();
    if (c.paused) t->Pause();
    t->Show();
    EXPECT_EQ(completed, c.waits ? 0 : 1);
    EXPECT_EQ(h.interstitial && h.interstitial->IsShowing(), c.waits) << "shown only when it is waited for";
    if (c.waits) {
      // Half a second with the ad up: time alone completes nothing.
      Step(30);
      EXPECT_EQ(completed, 0);
      ASSERT_TRUE(fw::ui::Click("AdClose"));
      EXPECT_EQ(completed, 1);
      // The next close of another show completes only that one.
      h.ads->ShowInterstitialAd("");
      ASSERT_TRUE(fw::ui::Click("AdClose"));
      EXPECT_EQ(completed, 1) << "each Show completes exactly once";
    }
    // Facade and trigger both go before the next case, which may need a world without either. The
    // listener refers to this round's counter, so the trigger must not live on past the round.
    if (h.root) fw::Component::Destroy(h.root);
    fw::Component::Destroy(t->gameObject());
    Step();
  }
}

TEST_F(Triggers, ARewardTriggerGrantsTheRewardAtOnceWithoutAVideo) {
  struct Case {
    const char* why;
    bool facade;
    PlatformKind platform;
    bool waits;
  };
  const Case cases[] = {{"no facade", false, PlatformKind::TouchDevice, false},
                        {"the desktop player", true, PlatformKind::DesktopPlayer, false},
                        {"a touch device", true, PlatformKind::TouchDevice, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fw::Application::SetPlatform(c.platform);
    adstest::HouseAds h;
    if (c.facade) h = adstest::MakeHouseAds(s);
    auto* t = Add<ShowRewardBasedVideoAds>();
    int rewarded = 0, closed = 0;
    t->RewardBasedVideo_Rewarded.AddListener(nullptr, [&] { ++rewarded; });
    t->RewardBasedVideo_Closed.AddListener(nullptr, [&] { ++closed; });
    Step();
    // Being loaded depends on the facade and not on the platform: on the desktop player the video
    // is loaded, and Show still grants the reward without playing it.
    EXPECT_EQ(t->IsLoaded(), c.facade);
    t->Show();
    EXPECT_EQ(rewarded, c.waits ? 0 : 1);
    if (c.waits) {
      EXPECT_EQ(fw::Time::timeScale(), 0) << "frozen while it shows";
      // Outlasts the display, which counts on while the game is frozen.
      StepSeconds(5.1);
      EXPECT_EQ(rewarded, 1);
      EXPECT_EQ(fw::Time::timeScale(), 1);
      t->Show();
      StepSeconds(1);
      ASSERT_TRUE(fw::ui::Click("AdSkip"));
      // One close after two shows: the display that ran out was answered by the reward alone, the
      // skipped one by the close alone.
      EXPECT_EQ(closed, 1);
      EXPECT_EQ(rewarded, 1);
      h.ads->ShowRewardBasedVideoAd();  // not asked by the trigger: it hears nothing more
      StepSeconds(5.1);
      EXPECT_EQ(rewarded, 1);
    }
    if (h.root) fw::Component::Destroy(h.root);
    fw::Component::Destroy(t->gameObject());
    Step();
  }
}

TEST_F(Triggers, ABannerTriggerPutsATakenDownBannerBackWithinItsCheckPeriod) {
  adstest::HouseAds h = adstest::MakeHouseAds(s, {true, true, false, false});
  auto* t = Add<ShowBannerAds>();
  t->checkPeriod = -2;  // taken as 2
  t->checkOnStart = true;
  t->SetAdUnitName("Game Playing");
  Step();
  EXPECT_TRUE(h.banner->IsShowing()) << "the start check";
  fw::Time::SetTimeScale(0);  // real time counts, also while frozen
  for (int round = 0; round < 3; ++round) {
    // Taken down past the trigger and right after one of its looks, so nearly the whole period of
    // 2 s goes by before the next look. That gives the bounds of 1.9 s and of 2 s plus three
    // frames.
    h.ads->DestroyBannerAd("");
    // The wait below gives up after 5 s, so a banner that stays down fails the checks instead of
    // holding up the test.
    double down = fw::Time::real();
    while (!h.banner->IsShowing() && fw::Time::real() - down < 5) Step();
    EXPECT_TRUE(h.banner->IsShowing());
    EXPECT_LE(fw::Time::real() - down, 2 + 3 * adstest::kDt);
    EXPECT_GE(fw::Time::real() - down, 1.9) << "at its next look, not every frame";
  }
  // Pause takes the banner down within the call and stops the looks; the 5 s that follow span more
  // than two periods. Resume puts it up within the call as well.
  t->Pause();
  EXPECT_FALSE(h.banner->IsShowing());
  StepSeconds(5);
  EXPECT_FALSE(h.banner->IsShowing());
  t->Resume();
  EXPECT_TRUE(h.banner->IsShowing());
  fw::Component::Destroy(t->gameObject());
  Step();
  EXPECT_FALSE(h.banner->IsShowing()) << "a trigger takes its banner with it";
}

TEST_F(Triggers, ARenewPeriodBringsANewBannerEveryThirtySeconds) {
  adstest::HouseAds h = adstest::MakeHouseAds(s, {true, true, false, false, 3});
  // In list order two neighbouring picks differ, so a pick shows as a change of index. At random,
  // a repeated pick would pass unseen.
  h.banner->randomized = false;
  auto* t = Add<ShowBannerAds>();
  t->renewPeriod = 30;
  Step();
  // Resume puts the banner up and the next frame picks its image; the index and time after that
  // frame are the base for the measurements.
  t->Resume();
  Step();
  std::vector<int> picks{h.banner->CurrentIndex()};
  std::vector<double> at{fw::Time::real()};
  // Ends at the fourth pick, or when the world's real time reaches 200 s if no more picks come.
  while (picks.size() < 4 && fw::Time::real() < 200) {
    Step();
    if (h.banner->CurrentIndex() != picks.back()) {
      picks.push_back(h.banner->CurrentIndex());
      at.push_back(fw::Time::real());
    }
  }
  // Renewed at 30 s, before the 20 s rotation comes round again each time... 20, 30, 50, 60.
  ASSERT_EQ(picks.size(), 4u);
  EXPECT_NEAR(at[1] - at[0], 20, 0.1) << "the banner's own rotation";
  EXPECT_NEAR(at[2] - at[0], 30, 0.1) << "renewed: a new pick at once";
  // The renewal also restarts the rotation; otherwise this change would come at 40 s, 20 s after
  // the one before the renewal.
  EXPECT_NEAR(at[3] - at[0], 50, 0.1) << "20 s after the renewal";
}

TEST_F(Triggers, ABannerTriggerRequestsNothingForADirectUnitOrWithoutAFacade) {
  {
    // Here the start check, the later looks, Resume and RemoveBanner all meet a world without a
    // facade. The trigger is destroyed before the facade is made, so it cannot ask for a banner in
    // the second half.
    auto* t = Add<ShowBannerAds>();
    t->checkOnStart = true;
    Step();
    StepSeconds(3);
    t->Resume();
    EXPECT_FALSE(t->IsBannerShowing()) << "no facade: nothing, and no crash";
    t->RemoveBanner();
    fw::Component::Destroy(t->gameObject());
    Step();
  }
  adstest::HouseAds h = adstest::MakeHouseAds(s, {true, true, false, false});
  auto* t = Add<ShowBannerAds>();
  // Forced direct and with an id, the trigger leaves the facade alone: neither the start check,
  // nor 5 s of waiting, nor Resume brings up the named banner.
  t->ForceDirectBanner(true);
  t->SetDirectAdUnitID("direct-unit");
  EXPECT_TRUE(t->IsForcedDirect());
  EXPECT_EQ(t->GetDirectAdUnitID(), "direct-unit");
  t->checkOnStart = true;
  Step();
  StepSeconds(5);
  t->Resume();
  EXPECT_FALSE(h.banner->IsShowing());
  t->SetDirectAdUnitID("");  // forced without an id: the named banner again
  t->CheckShowBanner();
  EXPECT_TRUE(h.banner->IsShowing());
  t->SetAdUnitName("");
  EXPECT_FALSE(t->IsBannerShowing()) << "no name, no banner of it";
}

TEST_F(Triggers, APausedStartKeepsTheBannerTheStartCheckPutUp) {
  adstest::HouseAds h = adstest::MakeHouseAds(s, {true, true, false, false});
  auto* t = Add<ShowBannerAds>();
  t->checkOnStart = true;
  // This pause leaves the banner of the start check up, unlike a call to Pause, which takes it
  // down. It does stop the looks, so a banner taken down by others stays down.
  t->pauseOnStart = true;
  Step();
  EXPECT_TRUE(t->IsPaused());
  EXPECT_TRUE(h.banner->IsShowing());
  h.ads->DestroyBannerAd("");
  StepSeconds(5);
  EXPECT_FALSE(h.banner->IsShowing()) << "paused: not put back";
}
