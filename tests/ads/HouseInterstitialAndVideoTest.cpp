/*
 * Drives the house interstitial and the house reward video through their public calls, widget
 * clicks and time steps. Make builds both ads in the test world and steps it once, so a test
 * begins with the ads started and hidden. After Show, the tests advance the world and read the
 * holder's sprite name, the countdown text, button visibility and counts kept by event listeners.
 * Screen state and world time are shared by both ads, so the order of steps decides what each
 * check sees.
 */
#include <set>

#include "ads/AdsTestWorld.h"
#include "ads/HouseAdsFixture.h"

using fw::Screen;
using fw::ScreenOrientation;
using fw::game::SelfAdInterstitial;
using fw::game::SelfAdRewardBasedVideo;

namespace {
class HouseAds : public adstest::AdsWorld {
 protected:
  // `images` sets how many pictures the ads get; 0 gives the empty-list case. The step lets the
  // ads run their start before a test touches them.
  adstest::HouseAds Make(int images = 3) {
    adstest::HouseAds h = adstest::MakeHouseAds(s, {true, false, true, true, images});
    Step();
    return h;
  }
  // Falls back to an empty name when there is no sprite, so a failed comparison prints instead of
  // dereferencing null.
  static std::string Shown(const fw::Image* holder) { return holder->sprite ? holder->sprite->name() : ""; }
};
}  // namespace

TEST_F(HouseAds, TheInterstitialShowsTheImageOfTheWayTheScreenIsTurned) {
  adstest::HouseAds h = Make();
  SelfAdInterstitial& ad = *h.interstitial;
  // Picks then follow list order, which makes the indexes below predictable: 0, 1, 2, then 0
  // again.
  ad.randomized = false;
  EXPECT_FALSE(ad.panelInterstitial->activeSelf()) << "hidden after start";
  ad.interstitialImageList[1].spriteLandscape = nullptr;
  ad.Show();
  EXPECT_TRUE(ad.panelInterstitial->activeSelf());
  EXPECT_EQ(Shown(ad.imageHolder.get()), "interstitial 0 landscape");
  ad.Show();  // again while showing: the next one
  EXPECT_EQ(Shown(ad.imageHolder.get()), "interstitial 1 portrait") << "no landscape image: the portrait one";
  // Turning the screen brings another entry, in list order here.
  Screen::SetOrientation(ScreenOrientation::Portrait);
  Screen::SetSize(720, 1280);
  // The ad reacts to the turned screen during a step, not inside the setters.
  Step();
  EXPECT_EQ(Shown(ad.imageHolder.get()), "interstitial 2 portrait");
  Step(10);
  EXPECT_EQ(ad.CurrentIndex(), 2) << "no new pick while the screen stays as it is";
  Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
  Screen::SetSize(1280, 720);
  // Turning back picks once more; after index 2 of three images the order wraps to 0.
  Step();
  EXPECT_EQ(Shown(ad.imageHolder.get()), "interstitial 0 landscape");
  ad.Destroy();
  EXPECT_FALSE(ad.IsShowing());
  EXPECT_FALSE(ad.panelInterstitial->activeSelf());
}

TEST_F(HouseAds, TheRewardVideoCountsDownAndRewardsAfterFiveSecondsOfRealTime) {
  adstest::HouseAds h = Make();
  SelfAdRewardBasedVideo& v = *h.video;
  int rewarded = 0, closed = 0;
  v.SelfRewardBasedVideo_Rewarded.AddListener(nullptr, [&] { ++rewarded; });
  v.SelfRewardBasedVideo_Closed.AddListener(nullptr, [&] { ++closed; });
  // With scaled time frozen, the countdown can only advance on real time.
  fw::Time::SetTimeScale(0);
  v.Show();
  EXPECT_TRUE(v.IsShowing());
  EXPECT_TRUE(v.btnSkip->gameObject()->activeSelf());
  EXPECT_FALSE(v.btnClose->gameObject()->activeSelf());
  // The first entry is read before a step, so "5" must be there as soon as Show returns.
  std::vector<std::string> shown{v.txtCountdown->text};
  for (int i = 0; i < 4; ++i) {
    StepSeconds(1);
    shown.push_back(v.txtCountdown->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
  EXPECT_EQ(rewarded, 0);
  // Four seconds have passed, so this brings the total to 5.05, just beyond the end of the
  // display.
  StepSeconds(1.05);
  EXPECT_EQ(rewarded, 1);
  // A display that runs out raises Rewarded but not Closed; Closed comes with a skip.
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(v.IsRewarded());
  EXPECT_FALSE(v.IsShowing());
  EXPECT_FALSE(v.imageHolder->gameObject()->activeSelf());
}

TEST_F(HouseAds, WithoutTheAutomaticRewardTheCloseButtonCollectsIt) {
  adstest::HouseAds h = Make();
  SelfAdRewardBasedVideo& v = *h.video;
  v.autoRewardAfterDisplay = false;
  int rewarded = 0;
  v.SelfRewardBasedVideo_Rewarded.AddListener(nullptr, [&] { ++rewarded; });
  v.Show();
  // At the end the ad stays open and swaps the skip button for the close button, holding the
  // reward back until the click.
  StepSeconds(5.1);
  EXPECT_EQ(rewarded, 0);
  EXPECT_TRUE(v.IsShowing());
  EXPECT_FALSE(v.btnSkip->gameObject()->activeSelf());
  EXPECT_TRUE(v.btnClose->gameObject()->activeSelf());
  ASSERT_TRUE(fw::ui::Click("AdCollect"));
  EXPECT_EQ(rewarded, 1);
  EXPECT_TRUE(v.IsRewarded());
  EXPECT_FALSE(v.IsShowing());

  // Without a close button the display still ends with the reward.
  v.btnClose = nullptr;
  v.Show();
  // The automatic reward is still off, yet the count goes from 1 to 2, since no button is left to
  // collect it.
  StepSeconds(5.1);
  EXPECT_EQ(rewarded, 2);
  EXPECT_FALSE(v.IsShowing());
}

TEST_F(HouseAds, ASkipEndsTheDisplayWithoutTheRewardAndStopsTheCountdown) {
  adstest::HouseAds h = Make();
  SelfAdRewardBasedVideo& v = *h.video;
  int rewarded = 0, closed = 0;
  v.SelfRewardBasedVideo_Rewarded.AddListener(nullptr, [&] { ++rewarded; });
  v.SelfRewardBasedVideo_Closed.AddListener(nullptr, [&] { ++closed; });
  v.Show();
  StepSeconds(2);
  EXPECT_EQ(v.txtCountdown->text, "3");
  // Remembered rather than written as a number, because the pick may be random here.
  const int picked = v.CurrentIndex();
  v.Show();  // already showing: nothing changes
  EXPECT_EQ(v.CurrentIndex(), picked);
  EXPECT_EQ(v.txtCountdown->text, "3");
  ASSERT_TRUE(fw::ui::Click("AdSkip"));
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(v.IsRewarded());
  // Seven seconds since Show, well past the five at which an unskipped display would have
  // rewarded.
  StepSeconds(5);
  EXPECT_EQ(v.txtCountdown->text, "3") << "the countdown stopped with the skip";
  EXPECT_EQ(rewarded, 0) << "and the end of the display never came";
  v.Show();
  EXPECT_EQ(v.txtCountdown->text, "5") << "a new display starts again";
  StepSeconds(5.1);
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(closed, 1);
}

TEST_F(HouseAds, TheRewardAmountIsTheLastOfItsType) {
  adstest::HouseAds h = Make();
  // "coins" appears twice, so the later 25 must win over 10, and the empty type is looked up like
  // the others.
  h.video->rewardTypeAmountList = {{"coins", 10}, {"gems", 2}, {"coins", 25}, {"", 7}};
  struct Case {
    const char* type;
    float amount;
  };
  // An unknown type gives -1, and so does "Coins", because the match is case-sensitive.
  for (Case c : {Case{"coins", 25}, Case{"gems", 2}, Case{"", 7}, Case{"lives", -1}, Case{"Coins", -1}}) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(h.video->RewardAmount(c.type), c.amount);
  }
  h.video->rewardTypeAmountList.clear();
  EXPECT_EQ(h.video->RewardAmount("coins"), -1);
}

TEST_F(HouseAds, EmptyListsSayItOnceAndKeepTheImageTheyWereMadeWith) {
  // Capturing starts before Make so that messages written during start are counted too.
  testing::internal::CaptureStderr();
  adstest::HouseAds h = Make(0);
  const fw::TexturePtr made = adstest::SolidImage("made with", 4, 4);
  h.interstitial->imageHolder->sprite = made;
  h.video->imageHolder->sprite = made;
  // Two rounds: a message repeated on each Show would give four lines instead of two.
  for (int i = 0; i < 2; ++i) {
    h.interstitial->Show();
    Step();
    ASSERT_TRUE(fw::ui::Click("AdClose"));
    h.video->Show();
    StepSeconds(5.1);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  EXPECT_NE(err.find("the house interstitial has no images"), std::string::npos) << err;
  EXPECT_NE(err.find("the house reward video has no images"), std::string::npos) << err;
  EXPECT_EQ(h.interstitial->imageHolder->sprite, made);
  EXPECT_EQ(h.video->imageHolder->sprite, made);
  EXPECT_TRUE(h.video->IsRewarded()) << "the display runs its course";
}
