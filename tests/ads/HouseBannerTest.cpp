/*
 * Exercises the house banner alone: how it chooses between portrait and landscape, how large it
 * makes its holder, which entry it shows when, where a tap leads, and what it does with a list or
 * holder it cannot use. Make builds a facade with just the banner and steps once, which leaves it
 * hidden; Show puts it up and the next step picks an entry. Picks go by real time, so tests move
 * through them with StepSeconds. The tap test has a small script stand in for the program that
 * opens links and waits for the file it writes.
 */
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "ads/AdsTestWorld.h"
#include "ads/HouseAdsFixture.h"
#include "game/ads/AdOrientation.h"
#include "support/EnvVar.h"
#include "support/TempDir.h"

using fw::DeviceOrientation;
using fw::Screen;
using fw::ScreenOrientation;
using fw::game::SelfAdBanner;

namespace {

class HouseBanner : public adstest::AdsWorld {
 protected:
  // Takes the options by value and turns the other two house ads off whatever the caller passed,
  // so that only the banner is at work.
  adstest::HouseAds Make(adstest::HouseAdsOptions options = {}) {
    options.interstitial = options.rewardVideo = false;
    adstest::HouseAds h = adstest::MakeHouseAds(s, options);
    Step();  // the banner starts: hidden, fitted
    return h;
  }
  // The size the holder really has on the screen after layout, to be compared with what the fit
  // computes.
  static fw::Vec2 Size(const SelfAdBanner& b) {
    const fw::Rect r = b.imageHolder->GetComponent<fw::RectTransform>()->screenRect();
    return {r.width, r.height};
  }
  // The fixture names its images "banner 0", "banner 1" and so on, so the name tells which entry
  // is up. Empty without a sprite.
  static std::string Shown(const SelfAdBanner& b) { return b.imageHolder->sprite ? b.imageHolder->sprite->name() : ""; }
};

}  // namespace

// Three rules meet here: a fixed setting wins over how the device is held, automatic rotation
// follows the holding, and when the holding is unknown and the window's shape contradicts the
// setting, the shape wins. The test runs without the fixture, so it resets the screen itself.
TEST(AdOrientationTest, PortraitOrLandscapeBySettingAndHolding) {
  struct Case {
    ScreenOrientation set;
    DeviceOrientation held;
    int w, h;
    bool portrait;
  };
  const Case cases[] = {
      {ScreenOrientation::Portrait, DeviceOrientation::LandscapeLeft, 1080, 1920, true},
      {ScreenOrientation::PortraitUpsideDown, DeviceOrientation::Unknown, 1080, 1920, true},
      {ScreenOrientation::LandscapeLeft, DeviceOrientation::Portrait, 1920, 1080, false},
      {ScreenOrientation::LandscapeRight, DeviceOrientation::Unknown, 1920, 1080, false},
      {ScreenOrientation::AutoRotation, DeviceOrientation::Portrait, 1080, 1920, true},
      {ScreenOrientation::AutoRotation, DeviceOrientation::PortraitUpsideDown, 1080, 1920, true},
      {ScreenOrientation::AutoRotation, DeviceOrientation::LandscapeLeft, 1920, 1080, false},
      {ScreenOrientation::AutoRotation, DeviceOrientation::LandscapeRight, 1920, 1080, false},
      // Lying flat: counts as portrait, whatever the shape.
      {ScreenOrientation::AutoRotation, DeviceOrientation::FaceUp, 1920, 1080, true},
      {ScreenOrientation::AutoRotation, DeviceOrientation::FaceDown, 1920, 1080, true},
      // A desktop window that the game cannot turn: its shape decides.
      {ScreenOrientation::LandscapeLeft, DeviceOrientation::Unknown, 480, 854, true},
      {ScreenOrientation::Portrait, DeviceOrientation::Unknown, 1280, 720, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.set)) + "/" + std::to_string(static_cast<int>(c.held)) + " " +
                 std::to_string(c.w) + "x" + std::to_string(c.h));
    Screen::SetSize(c.w, c.h);
    Screen::SetOrientation(c.set);
    Screen::SetDeviceOrientation(c.held);
    EXPECT_EQ(fw::game::AdsInPortrait(), c.portrait);
  }
  Screen::ResetForTesting();
}

TEST_F(HouseBanner, FitsAShareOfTheScreenKeepingItsShape) {
  struct Case {
    ScreenOrientation set;
    int w, h;
    float fitW, fitH;
  };
  // A holder laid out at 320 x 50 (6.4 : 1).
  const Case cases[] = {
      {ScreenOrientation::Portrait, 1080, 1920, 1059.2f, 162.0625f},  // box 1069.2 x 384, height by width
      {ScreenOrientation::LandscapeLeft, 1920, 1080, 854, 130},       // box 864 x 162, height by width
      {ScreenOrientation::LandscapeLeft, 1280, 720, 566, 85},
  };
  adstest::HouseAds h = Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Screen::SetSize(c.w, c.h);
    Screen::SetOrientation(c.set);
    const auto o = c.set == ScreenOrientation::Portrait ? SelfAdBanner::Orientation::Portrait
                                                        : SelfAdBanner::Orientation::Landscape;
    // For 1280 x 720 the box is 576 x 108. At 6.4 : 1 the full width needs a height of 576 / 6.4 =
    // 90, which fits, and the margins of 10 and 5 leave 566 x 85.
    const fw::Vec2 fit = h.banner->FittedSize(o, c.w, c.h, 320, 50);
    EXPECT_NEAR(fit.x, c.fitW, 0.01f);
    EXPECT_NEAR(fit.y, c.fitH, 0.01f);
    // And the shown holder gets that size (the fit is redone when the orientation changes).
    h.banner->Show();
    Step();
    EXPECT_NEAR(Size(*h.banner).x, c.fitW, 0.01f);
    EXPECT_NEAR(Size(*h.banner).y, c.fitH, 0.01f);
    h.banner->Destroy();
    // Turns the screen the other way and shows the banner once, so that its last fit is for the
    // opposite orientation. The last two cases are both landscape; without this turn between them
    // the holder could keep the size fitted for 1920 x 1080.
    Screen::SetOrientation(c.set == ScreenOrientation::Portrait ? ScreenOrientation::LandscapeLeft
                                                                : ScreenOrientation::Portrait);
    Screen::SetSize(c.h, c.w);
    h.banner->Show();
    Step();
    h.banner->Destroy();
  }
}

TEST_F(HouseBanner, RatiosOfZeroMarginsAndAnUndefinedOrientation) {
  adstest::HouseAds h = Make();
  SelfAdBanner& b = *h.banner;
  // Zero ratio: the whole extent; a very wide box keeps the height and narrows the width.
  b.landscapeWidthBoundRatio = 0;
  b.landscapeHeightBoundRatio = 0.05f;
  // The height bound is 1080 x 0.05 = 54 and the width bound all of 1920. That width would need a
  // height of 300, so the height stays at 54 and the width becomes 54 x 6.4 = 345.6; less the
  // margins this gives 335.6 x 49.
  fw::Vec2 fit = b.FittedSize(SelfAdBanner::Orientation::Landscape, 1080, 1920, 320, 50);
  EXPECT_NEAR(fit.y, 1080 * 0.05f - 5, 1e-3f) << "extent taken as the larger side for the width";
  EXPECT_NEAR(fit.x, 54 * 6.4f - 10, 1e-3f);
  // The layout size is the box when the orientation is undefined; margins that would leave
  // nothing are not taken.
  fit = b.FittedSize(SelfAdBanner::Orientation::Undefined, 1280, 720, 8, 4);
  // Margins of 10 and 5 would turn 8 x 4 into -2 x -1, so the size comes back whole.
  EXPECT_NEAR(fit.x, 8, 1e-3f);
  EXPECT_NEAR(fit.y, 4, 1e-3f);
}

TEST_F(HouseBanner, InListOrderOneBannerEveryTwentySecondsOfRealTime) {
  adstest::HouseAds h = Make({true, true, false, false, 3});
  SelfAdBanner& b = *h.banner;
  b.randomized = false;
  EXPECT_FALSE(b.imageHolder->gameObject()->activeSelf()) << "hidden after start";
  fw::Time::SetTimeScale(0);  // the rotation counts real time
  b.Show();
  Step();
  std::vector<int> seen{b.CurrentIndex()};
  std::vector<double> at{fw::Time::real()};
  EXPECT_EQ(Shown(b), "banner 0");
  while (seen.size() < 5) {
    Step();
    if (b.CurrentIndex() == seen.back()) continue;
    seen.push_back(b.CurrentIndex());
    at.push_back(fw::Time::real());
    // The three frames of tolerance allow for a change being noticed only at the end of a step.
    EXPECT_NEAR(at.back() - at[at.size() - 2], 20, 3 * adstest::kDt) << "one change every 20 s";
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1}));
  EXPECT_EQ(Shown(b), "banner 1");

  // Taken down and put up again: a banner is picked on the next frame and the period restarts.
  StepSeconds(10);
  // Entry 1 is 10 s into its period here. Destroy keeps the place in the list, so the next pick is
  // 2, and that one gets a full period: still up after 19.9 s, replaced by entry 0 at 20.1 s. A
  // period carried over would have ended after about 10 s.
  b.Destroy();
  EXPECT_FALSE(b.IsShowing());
  b.Show();
  Step();
  EXPECT_EQ(b.CurrentIndex(), 2);
  StepSeconds(19.9);
  EXPECT_EQ(b.CurrentIndex(), 2);
  StepSeconds(0.2);
  EXPECT_EQ(b.CurrentIndex(), 0);
}

TEST_F(HouseBanner, AtRandomEveryBannerComesAndOneMayComeTwice) {
  adstest::HouseAds h = Make({true, true, false, false, 3});
  SelfAdBanner& b = *h.banner;
  ASSERT_TRUE(b.randomized) << "random by default";
  b.updatePeriod = 0;  // a new pick every frame
  b.Show();
  std::set<int> seen;
  // No index is -1, so the first pick cannot count as a repeat.
  int repeats = 0, last = -1;
  // With even odds among three entries, 300 picks make it practically certain that each one comes
  // up and that some pick equals the one before.
  for (int i = 0; i < 300; ++i) {
    Step();
    ASSERT_GE(b.CurrentIndex(), 0);
    ASSERT_LT(b.CurrentIndex(), 3);
    EXPECT_EQ(Shown(b), "banner " + std::to_string(b.CurrentIndex()));
    seen.insert(b.CurrentIndex());
    repeats += b.CurrentIndex() == last;
    last = b.CurrentIndex();
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_GT(repeats, 0) << "a random pick is not kept from the last one";
}

namespace {
// The whole file as one string; empty if it cannot be opened.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
// Waits by the machine's clock, because the opener is a program of its own and the world's time
// moves only in Step. It looks every 5 ms for up to 10 s, and the last look decides, so a file
// that arrives during the final pause still counts.
bool WaitForFile(const std::string& p) {
  struct stat st;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (::stat(p.c_str(), &st) != 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return ::stat(p.c_str(), &st) == 0;
}
// An opener that writes its arguments, one a line, when it has them all.
std::string Recorder(const fwtest::TempDir& dir) {
  // The script writes to args.tmp and then renames it, so a test that sees args finds it complete
  // and not half written.
  const std::string script = dir / "opener";
  // The stream is a temporary and closes at the end of this statement. The script has to be
  // written out and no longer open for writing before it is run.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << dir.path() << "/args.tmp'\nmv '" << dir.path()
                        << "/args.tmp' '" << dir.path() << "/args'\n";
  ::chmod(script.c_str(), 0755);
  return script;
}
}  // namespace

TEST_F(HouseBanner, ATapOpensTheStorePageOfTheBannerShownThen) {
  fwtest::TempDir dir;
  fw::Application::SetUrlOpenerForTesting(Recorder(dir));
  adstest::HouseAds h = Make({true, true, false, false, 3});
  SelfAdBanner& b = *h.banner;
  b.randomized = false;
  b.bannerImageList[1].prodName.clear();  // keeps the binding it finds
  b.Show();
  Step();
  // Past the change at 20 s and well before the one at 40 s, so entry 1 is up.
  StepSeconds(20.1);
  ASSERT_EQ(b.CurrentIndex(), 1);
  EXPECT_EQ(b.btnBanner->onClick.ListenerCount(), 1);
  // The one binding reads the entry shown at the moment of the tap: entry 1 has no store id.
  b.btnBanner->Click();
  ASSERT_TRUE(WaitForFile(dir / "args"));
  // The emptied id leaves nothing after the equals sign. A binding that had kept the entry of the
  // first pick would give net.example.p0 here.
  EXPECT_EQ(Slurp(dir / "args"), "market://details?id=\n");
  // If the file stayed, the second wait would find it at once and the test would read the first
  // tap again.
  std::remove((dir / "args").c_str());
  StepSeconds(20);
  ASSERT_EQ(b.CurrentIndex(), 2);
  EXPECT_EQ(b.btnBanner->onClick.ListenerCount(), 1) << "the run-time binding is replaced, not added to";
  // This tap goes through the UI by the holder's name, while the first one went straight to the
  // button.
  ASSERT_TRUE(fw::ui::Click("AdBanner"));
  ASSERT_TRUE(WaitForFile(dir / "args"));
  EXPECT_EQ(Slurp(dir / "args"), "market://details?id=net.example.p2\n");
}

TEST_F(HouseBanner, ALinkNoProgramOpensGivesOneLine) {
  fwtest::TempDir dir;
  fw::Application::SetUrlOpenerForTesting(dir / "no-such-opener");
  adstest::HouseAds h = Make({true, true, false, false, 1});
  h.banner->Show();
  Step();
  // Capturing starts only now, so output from making or showing the banner is left out and the one
  // line counted belongs to the tap.
  testing::internal::CaptureStderr();
  h.banner->btnBanner->Click();
  Step();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("fareway: cannot open market://details?id=net.example.p0"), std::string::npos) << err;
  EXPECT_TRUE(h.banner->IsShowing()) << "the game goes on";
}

struct BadList {
  int images;
  // Takes the image away from entry 1, so it needs a list of at least two entries.
  bool dropImage;
  const char* message;
};
// Adds the parameter to the banner fixture, so both bad lists run in the same world with the same
// helpers.
class HouseBannerBadList : public HouseBanner, public ::testing::WithParamInterface<BadList> {};

TEST_P(HouseBannerBadList, SaysSoOnceAndKeepsThePicture) {
  const BadList c = GetParam();
  testing::internal::CaptureStderr();
  // Built without Make, whose step would start the banner before the fields below are set.
  // Capturing is already on, so a complaint made at the start is counted too.
  adstest::HouseAds h = adstest::MakeHouseAds(s, {true, true, false, false, c.images});
  const fw::TexturePtr made = adstest::SolidImage("made with", 4, 4);
  // A picture that is in no list, so that the check at the end can tell whether it was replaced.
  h.banner->imageHolder->sprite = made;
  h.banner->randomized = false;
  h.banner->updatePeriod = 1;
  if (c.dropImage) h.banner->bannerImageList[1].sprite = nullptr;
  Step();
  h.banner->Show();
  // At one change a second and in list order, the entry without an image comes round more than
  // once, yet its message may appear only once.
  StepSeconds(5);  // several rotations
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find(c.message), std::string::npos) << err;
  EXPECT_TRUE(h.banner->IsShowing());
  // An empty list leaves the sprite the holder was made with. In the other case entry 0 has
  // replaced it, so the check is just that the missing image did not blank the holder.
  if (!c.dropImage) EXPECT_EQ(h.banner->imageHolder->sprite, made);
  else EXPECT_NE(h.banner->imageHolder->sprite, nullptr);
}

// The first message concerns the list as a whole; the second names the entry by its index, counted
// from 0.
INSTANTIATE_TEST_SUITE_P(EmptyOrMissing, HouseBannerBadList,
                         ::testing::Values(BadList{0, false, "the house banner has no images"},
                                           BadList{2, true, "house banner 1 has no image"}));

TEST_F(HouseBanner, WithoutAHolderNothingShowsAndNothingBreaks) {
  adstest::HouseAds h = Make();
  // Taken away after the banner has started, so Show, the frame after it and Destroy all meet a
  // null holder. The banner must not report itself as showing then.
  h.banner->imageHolder = nullptr;
  h.banner->Show();
  Step();
  EXPECT_FALSE(h.banner->IsShowing());
  h.banner->Destroy();
  EXPECT_FALSE(h.banner->IsShowing());
}
