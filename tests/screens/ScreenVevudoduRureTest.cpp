/*
 * Checks the in-level screens (game, pause, photo, results, walk-around), restart and quit with
 * and without interstitial ads, and a toggle that swaps two images. MakeScreens builds the
 * canvases and wires them to the component; the tests then invoke manager events or call the
 * button handlers directly, and read back the active canvases, the time scale and the display
 * sleep mode. LevelScreens runs this on a city level with a manager, while ScreensScene registers
 * a scene whose builder runs again on a reload. Platform, quit request and time scale are static,
 * so ScreensScene resets them on both sides of a test.
 */
#include <gtest/gtest.h>

#include <regex>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "ads/HouseAdsFixture.h"
#include "game/ads/ShowBannerAds.h"
#include "game/ads/ShowInterstitialAds.h"
#include "game/screens/ScreenVevudoduRure.h"
#include "game/screens/ToggleImage.h"
#include "game_core/CityLevelFixture.h"

using namespace citylevel;
using fw::Canvas;
using fw::game::ScreenVevudoduRure;
using fw::game::ToggleImage;

namespace {

// The five canvases with their labels, under `s`, wired to a new screen component.
ScreenVevudoduRure* MakeScreens(fw::Scene& s) {
  auto canvas = [&](const char* name) { return s.CreateObject(name)->AddComponent<Canvas>(); };
  auto label = [&](const char* name, Canvas* on) {
    return s.CreateObject(name, on->transform())->AddComponent<fw::Text>();
  };
  // The component is added before its fields are filled, so all the wiring below has to be done
  // before the first step starts it.
  auto* sc = s.CreateObject("Screens")->AddComponent<ScreenVevudoduRure>();
  sc->GameMenu = canvas("GameMenu");
  sc->PauseMenu = canvas("PauseMenu");
  sc->PhotoTakingMenu = canvas("PhotoTakingMenu");
  sc->GameOverMenu = canvas("GameOverMenu");
  sc->WalkAroundMenu = canvas("WalkAroundMenu");
  // Labels become children of their canvas, which is why the canvas fields have to be set first;
  // hiding a canvas then hides its labels too.
  sc->GMSceneMessage = label("GMSceneMessage", sc->GameMenu.get());
  sc->PTMWhoAndWhere = label("PTMWhoAndWhere", sc->PhotoTakingMenu.get());
  sc->PTMRidesAndDuration = label("PTMRidesAndDuration", sc->PhotoTakingMenu.get());
  sc->PTMDateTime = label("PTMDateTime", sc->PhotoTakingMenu.get());
  sc->GOMIdlingDuration = label("GOMIdlingDuration", sc->GameOverMenu.get());
  sc->GOMWaitingDuration = label("GOMWaitingDuration", sc->GameOverMenu.get());
  sc->GOMRidingDuration = label("GOMRidingDuration", sc->GameOverMenu.get());
  sc->GOMCarsRidden = label("GOMCarsRidden", sc->GameOverMenu.get());
  sc->GOMCarsOnRoad = label("GOMCarsOnRoad", sc->GameOverMenu.get());
  sc->GOMCarsUsed = label("GOMCarsUsed", sc->GameOverMenu.get());
  sc->GOMWalkAround = s.CreateObject("GOMWalkAround", sc->GameOverMenu->transform())->AddComponent<fw::Button>();
  sc->WAMWhoAndWhere = label("WAMWhoAndWhere", sc->WalkAroundMenu.get());
  return sc;
}

bool Shown(const fw::Ref<Canvas>& c) { return c->gameObject()->activeSelf(); }

// Which of the five are shown, as letters G P T O W.
std::string ShownScreens(const ScreenVevudoduRure& sc) {
  // The order of the letters is fixed, so the pause menu over the game menu reads "GP". Comparing
  // the whole string also proves that the other canvases are hidden.
  std::string out;
  if (Shown(sc.GameMenu)) out += 'G';
  if (Shown(sc.PauseMenu)) out += 'P';
  if (Shown(sc.PhotoTakingMenu)) out += 'T';
  if (Shown(sc.GameOverMenu)) out += 'O';
  if (Shown(sc.WalkAroundMenu)) out += 'W';
  return out;
}

// Level with a manager and the screens. A test either calls Build or repeats its steps when more
// objects must be there before the first step.
class LevelScreens : public CityLevel {
 protected:
  void Build(bool withShare = false) {
    // Name, manager, screens and the link between them all come before the single Step, so the
    // first frame finds everything in place.
    fw::Settings::SetString(ManagerVevudoduRure::SCREENNAME, "Mia");
    AddManager(withShare);
    sc = MakeScreens(s);
    sc->gameManager = mgr;
    Step();
  }
  void PressCancel() {
    // Press and release get a frame each, so the key is up again on return and a second call
    // counts as a new press.
    fw::Input::FeedKey(fw::KeyCode::Escape, true);
    Step();
    fw::Input::FeedKey(fw::KeyCode::Escape, false);
    Step();
  }
  // Owned by the scene; null until MakeScreens has run.
  ScreenVevudoduRure* sc = nullptr;
};

}  // namespace

TEST_F(LevelScreens, GameMenuAtStartWithTheSceneCaptionForThreeRealSeconds) {
  Build();
  EXPECT_EQ(ShownScreens(*sc), "G");
  EXPECT_EQ(fw::Time::timeScale(), 1);
  EXPECT_EQ(fw::Screen::displaySleep(), fw::DisplaySleep::Never);
  EXPECT_EQ(sc->GMSceneMessage->text, "Scene " + std::to_string(s.buildIndex()) + "\nCity Level");
  fw::Time::SetTimeScale(0);  // the caption counts real time
  // 2.9 s and then 3.1 s in total put the three-second limit between the two checks, with room for
  // the frame that Build already ran.
  StepSeconds(2.9);
  EXPECT_TRUE(sc->GMSceneMessage->gameObject()->activeSelf());
  StepSeconds(0.2);
  EXPECT_FALSE(sc->GMSceneMessage->gameObject()->activeSelf());
}

TEST_F(LevelScreens, PhotoFrameShowsWhoWithoutWhereWhenTheTicketHasNoDestination) {
  Build();
  // No step follows the event, so the screen, the time scale and the texts must all change inside
  // Invoke().
  mgr->PassengerTakingPhoto.Invoke();
  EXPECT_EQ(ShownScreens(*sc), "T");
  EXPECT_EQ(fw::Time::timeScale(), 0);
  EXPECT_EQ(fw::Screen::displaySleep(), fw::DisplaySleep::Never);
  EXPECT_EQ(sc->PTMWhoAndWhere->text, "Mia") << "no \" @ \" without a destination";
  EXPECT_EQ(sc->PTMRidesAndDuration->text, "0 rides in 0D0H");
  // The text depends on the clock, so only its form is checked; regex_match needs the whole string
  // to fit, not just a part.
  EXPECT_TRUE(std::regex_match(sc->PTMDateTime->text, std::regex(R"(\d{4}/\d{2}/\d{2}-\d{2}:\d{2}:\d{2} (AM|PM))")))
      << sc->PTMDateTime->text;
}

TEST_F(LevelScreens, ResultsOnceThenOnlyWhenForced) {
  Build(true);
  // Only the event is raised and the passenger is not put in a car. The car counters go to one,
  // but the second that follows counts as idling and the riding time stays "0.00".
  mgr->GetCurrentPassenger()->BoardedCar.Invoke();
  StepSeconds(1);
  mgr->PassengerArrivedDestination.Invoke();
  EXPECT_EQ(ShownScreens(*sc), "O");
  EXPECT_TRUE(sc->GOMWalkAround->gameObject()->activeSelf());
  EXPECT_EQ(fw::Time::timeScale(), 0);
  EXPECT_EQ(fw::Screen::displaySleep(), fw::DisplaySleep::System);
  const fw::game::Scoring& score = mgr->GetCurrentScore();
  EXPECT_EQ(sc->GOMCarsRidden->text, "0001");
  EXPECT_EQ(sc->GOMCarsOnRoad->text, "0001");
  EXPECT_EQ(sc->GOMCarsUsed->text, "0001");
  // The expected text comes from the same float, so frame rounding cannot matter; the lower bound
  // after it rules out a score that never counted.
  EXPECT_EQ(sc->GOMIdlingDuration->text, fw::math::FormatFixed(score.idlingDuration, 2));
  EXPECT_GT(score.idlingDuration, 0.9f);
  EXPECT_EQ(sc->GOMRidingDuration->text, "0.00");

  sc->GameOverWalkAround();
  EXPECT_EQ(ShownScreens(*sc), "W");
  EXPECT_EQ(fw::Time::timeScale(), 1);
  // No frame has run since the button, so none of the 30 has been used up yet.
  EXPECT_EQ(mgr->GetTimeLeftForWalkAround(), 30);
  EXPECT_EQ(sc->WAMWhoAndWhere->text, "Mia");

  // A walk-around shot: the photo frame, then the walk-around again; the late arrival event of
  // that shot does not bring the results back.
  sc->WalkAroundShot();
  EXPECT_EQ(ShownScreens(*sc), "T");
  testing::internal::CaptureStderr();  // no share sheet in this world
  const bool back = StepUntil(3, [&] { return ShownScreens(*sc) == "W"; });
  StepSeconds(6);
  testing::internal::GetCapturedStderr();
  // Asserted only after the capture is released, because a failing ASSERT leaves the test at once.
  ASSERT_TRUE(back);
  EXPECT_EQ(ShownScreens(*sc), "W");

  // The end of the walk-around forces the results back, this time without the button, so a second
  // walk-around cannot be started from them.
  mgr->PassengerWalkAroundFinished.Invoke();
  EXPECT_EQ(ShownScreens(*sc), "O");
  EXPECT_FALSE(sc->GOMWalkAround->gameObject()->activeSelf());
}

TEST_F(LevelScreens, CancelPausesTheGameMenuButNotTheResults) {
  Build();
  PressCancel();
  EXPECT_EQ(ShownScreens(*sc), "GP") << "the pause menu comes over the game menu";
  EXPECT_EQ(fw::Time::timeScale(), 0);
  EXPECT_EQ(fw::Screen::displaySleep(), fw::DisplaySleep::System);
  sc->PauseContinue();
  EXPECT_EQ(ShownScreens(*sc), "G");
  EXPECT_EQ(fw::Time::timeScale(), 1);
  EXPECT_EQ(fw::Screen::displaySleep(), fw::DisplaySleep::Never);

  mgr->PassengerArrivedDestination.Invoke();
  ASSERT_EQ(ShownScreens(*sc), "O");
  // The same key that paused the game above changes nothing here, since CannotPause() holds while
  // the results are up.
  PressCancel();
  EXPECT_EQ(ShownScreens(*sc), "O");
  EXPECT_TRUE(sc->CannotPause());
}

TEST_F(LevelScreens, BannerResumesAtStartAndPausesForThePhoto) {
  // Build's steps are written out because the ad facade and the banner trigger must exist before
  // the Step that starts the level.
  fw::Settings::SetString(ManagerVevudoduRure::SCREENNAME, "Mia");
  AddManager();
  // The facade comes with the first scene, long before the level.
  adstest::HouseAds house = adstest::MakeHouseAds(s);
  sc = MakeScreens(s);
  sc->gameManager = mgr;
  auto* banner = s.CreateObject("Banner")->AddComponent<fw::game::ShowBannerAds>();
  sc->banner_GamePlaying = banner;
  Step();
  EXPECT_FALSE(banner->IsPaused());
  EXPECT_TRUE(house.banner->IsShowing()) << "resumed when the level starts, before the trigger's first look";
  mgr->PassengerTakingPhoto.Invoke();
  EXPECT_TRUE(banner->IsPaused());
  EXPECT_FALSE(house.banner->IsShowing()) << "not over the photo";
  StepSeconds(5);
  EXPECT_FALSE(house.banner->IsShowing()) << "a paused trigger does not bring it back";
}

TEST_F(LevelScreens, WithoutAManagerTheWalkAroundButtonsDoNothing) {
  AddManager();
  sc = MakeScreens(s);
  // The level has a manager, but sc->gameManager was never set, so the handlers must cope with an
  // empty reference.
  Step();
  sc->GameOverWalkAround();
  sc->WalkAroundShot();
  EXPECT_EQ(ShownScreens(*sc), "G");
  EXPECT_EQ(sc->WhoAndWhere(), "");
}

// --- Restart and quit: a registered scene, so that it can be loaded again ---

namespace {
// Scene that can be loaded repeatedly. Each load runs the builder, which counts itself in builds
// and overwrites sc and the ad pointers, so after a reload they point into the new scene. Set
// withInterstitials before Load().
class ScreensScene : public ::testing::Test {
 protected:
  ScreensScene() {
    // A platform or quit request left by an earlier test would decide this one; the desktop test
    // relies on the default platform.
    fw::Application::ResetForTesting();
    fw::Time::Reset();
    w.RegisterScene("Mini", [this](fw::Scene& s) {
      ++builds;
      sc = MakeScreens(s);
      if (withInterstitials) {
        // Each load brings a copy of the facade; the first one stays and serves.
        adstest::MakeHouseAds(s, {true, false, true, false, 2});
        restartAd = s.CreateObject("Restart Ad")->AddComponent<fw::game::ShowInterstitialAds>();
        endAd = s.CreateObject("End Ad")->AddComponent<fw::game::ShowInterstitialAds>();
        sc->interstitial_AnotherSite = restartAd;
        sc->interstitial_GameEnd = endAd;
      }
    });
  }
  ~ScreensScene() override {
    fw::Application::ResetForTesting();
    fw::Time::SetTimeScale(1);
  }
  void Load() {
    // A failing ASSERT here leaves only Load(), not the calling test.
    ASSERT_TRUE(w.LoadSceneNow("Mini"));
    w.Step(kDt);
  }
  fw::World w;
  int builds = 0;
  bool withInterstitials = false;
  ScreenVevudoduRure* sc = nullptr;
  fw::game::ShowInterstitialAds* restartAd = nullptr;
  fw::game::ShowInterstitialAds* endAd = nullptr;
  bool Showing() const {
    // Asks the static instance, since with several loads the serving facade is the first one made,
    // not the latest. No facade or no house interstitial counts as not showing.
    auto* ads = fw::game::AdSystem::instance.get();
    return ads && ads->HouseInterstitial() && ads->HouseInterstitial()->IsShowing();
  }
};
}  // namespace

TEST_F(ScreensScene, ReloadAndEndWithoutInterstitialsActAtOnce) {
  Load();
  sc->End();
  EXPECT_TRUE(fw::Application::quitRequested());
  fw::Application::ResetForTesting();
  fw::Time::SetTimeScale(0);
  sc->Reload();
  EXPECT_EQ(fw::Time::timeScale(), 1) << "a restart leaves the pause";
  // The requested load is carried out by the end of this step, which takes builds from 1 to 2.
  w.Step(kDt);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(w.activeScene()->name(), "Mini");
}

TEST_F(ScreensScene, WithInterstitialsReloadAndEndWaitForTheAd) {
  withInterstitials = true;
  fw::Application::SetPlatform(fw::PlatformKind::TouchDevice);  // the desktop player skips them
  Load();
  sc->Reload();
  EXPECT_TRUE(Showing());
  // A frame passes with the ad open, to tell waiting for the ad from a load that is merely due on
  // the next step.
  w.Step(kDt);
  EXPECT_EQ(builds, 1) << "not before the interstitial completes";
  ASSERT_TRUE(fw::ui::Click("AdClose"));
  EXPECT_FALSE(Showing());
  w.Step(kDt);
  EXPECT_EQ(builds, 2);
  w.Step(kDt);  // the new level's screens start

  sc->End();
  EXPECT_TRUE(Showing()) << "the facade of the first load serves the new level";
  EXPECT_FALSE(fw::Application::quitRequested());
  ASSERT_TRUE(fw::ui::Click("AdClose"));
  // Closing the ad is enough; the quit request needs no further frame.
  EXPECT_TRUE(fw::Application::quitRequested());
}

TEST_F(ScreensScene, OnTheDesktopPlayerTheInterstitialsCompleteAtOnce) {
  withInterstitials = true;
  Load();
  sc->Reload();
  EXPECT_FALSE(Showing());
  w.Step(kDt);
  EXPECT_EQ(builds, 2);
  w.Step(kDt);
  sc->End();
  EXPECT_FALSE(Showing());
  EXPECT_TRUE(fw::Application::quitRequested());
}

// --- The picture toggle ---

TEST(ToggleImageTest, ShowsTheImageOfItsValue) {
  fw::World w;
  fw::Scene& s = w.CreateEmptyScene();
  struct Case {
    bool startOn, withOff;
  };
  // Both start values with both images, then a toggle that has no off image.
  for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(std::to_string(c.startOn) + std::to_string(c.withOff));
    GameObject* g = s.CreateObject("Toggle");
    GameObject* on = s.CreateObject("ImageOn", g->transform());
    GameObject* off = c.withOff ? s.CreateObject("ImageOff", g->transform()) : nullptr;
    // A grandchild of the same name is not one of its images.
    GameObject* deep = s.CreateObject("Frame", g->transform());
    GameObject* deepOn = s.CreateObject("ImageOn", deep->transform());
    auto* t = g->AddComponent<ToggleImage>();
    // Set without notification, so the first step has to take the images from the value itself and
    // not from a change event.
    t->SetIsOnWithoutNotify(c.startOn);
    w.Step(kDt);
    EXPECT_EQ(on->activeSelf(), c.startOn);
    if (off) {
      EXPECT_EQ(off->activeSelf(), !c.startOn);
    }
    t->SetIsOn(!c.startOn);
    EXPECT_EQ(on->activeSelf(), !c.startOn);
    if (off) {
      EXPECT_EQ(off->activeSelf(), c.startOn);
    }
    // When startOn is false, a search below the direct children could have switched this one off.
    EXPECT_TRUE(deepOn->activeSelf());
    EXPECT_EQ(t->GetImageOff() != nullptr, c.withOff);
    // The next case builds objects of the same names in the same scene, so this toggle is put out
    // of play.
    g->SetActive(false);
  }
}
