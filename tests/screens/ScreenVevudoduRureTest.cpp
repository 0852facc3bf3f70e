#include <gtest/gtest.h>

#include <regex>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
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

class FakeBanner : public fw::game::ShowBannerAds {
  FW_COMPONENT(FakeBanner)
 public:
  std::string calls;
  void Resume() override { calls += "R"; }
  void Pause() override { calls += "P"; }
};

// Completes only when the test says the ad is over.
class FakeInterstitial : public fw::game::ShowInterstitialAds {
  FW_COMPONENT(FakeInterstitial)
 public:
  int shown = 0;
  void Show() override { ++shown; }
  void Complete() { InterstitialAds_Completed.Invoke(); }
};

// The five canvases with their labels, under `s`, wired to a new screen component.
ScreenVevudoduRure* MakeScreens(fw::Scene& s) {
  auto canvas = [&](const char* name) { return s.CreateObject(name)->AddComponent<Canvas>(); };
  auto label = [&](const char* name, Canvas* on) {
    return s.CreateObject(name, on->transform())->AddComponent<fw::Text>();
  };
  auto* sc = s.CreateObject("Screens")->AddComponent<ScreenVevudoduRure>();
  sc->GameMenu = canvas("GameMenu");
  sc->PauseMenu = canvas("PauseMenu");
  sc->PhotoTakingMenu = canvas("PhotoTakingMenu");
  sc->GameOverMenu = canvas("GameOverMenu");
  sc->WalkAroundMenu = canvas("WalkAroundMenu");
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
  std::string out;
  if (Shown(sc.GameMenu)) out += 'G';
  if (Shown(sc.PauseMenu)) out += 'P';
  if (Shown(sc.PhotoTakingMenu)) out += 'T';
  if (Shown(sc.GameOverMenu)) out += 'O';
  if (Shown(sc.WalkAroundMenu)) out += 'W';
  return out;
}

class LevelScreens : public CityLevel {
 protected:
  void Build(bool withShare = false) {
    fw::Settings::SetString(ManagerVevudoduRure::SCREENNAME, "Mia");
    AddManager(withShare);
    sc = MakeScreens(s);
    sc->gameManager = mgr;
    Step();
  }
  void PressCancel() {
    fw::Input::FeedKey(fw::KeyCode::Escape, true);
    Step();
    fw::Input::FeedKey(fw::KeyCode::Escape, false);
    Step();
  }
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
  StepSeconds(2.9);
  EXPECT_TRUE(sc->GMSceneMessage->gameObject()->activeSelf());
  StepSeconds(0.2);
  EXPECT_FALSE(sc->GMSceneMessage->gameObject()->activeSelf());
}

TEST_F(LevelScreens, PhotoFrameShowsWhoWithoutWhereWhenTheTicketHasNoDestination) {
  Build();
  mgr->PassengerTakingPhoto.Invoke();
  EXPECT_EQ(ShownScreens(*sc), "T");
  EXPECT_EQ(fw::Time::timeScale(), 0);
  EXPECT_EQ(fw::Screen::displaySleep(), fw::DisplaySleep::Never);
  EXPECT_EQ(sc->PTMWhoAndWhere->text, "Mia") << "no \" @ \" without a destination";
  EXPECT_EQ(sc->PTMRidesAndDuration->text, "0 rides in 0D0H");
  EXPECT_TRUE(std::regex_match(sc->PTMDateTime->text, std::regex(R"(\d{4}/\d{2}/\d{2}-\d{2}:\d{2}:\d{2} (AM|PM))")))
      << sc->PTMDateTime->text;
}

TEST_F(LevelScreens, ResultsOnceThenOnlyWhenForced) {
  Build(true);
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
  EXPECT_EQ(sc->GOMIdlingDuration->text, fw::math::FormatFixed(score.idlingDuration, 2));
  EXPECT_GT(score.idlingDuration, 0.9f);
  EXPECT_EQ(sc->GOMRidingDuration->text, "0.00");

  sc->GameOverWalkAround();
  EXPECT_EQ(ShownScreens(*sc), "W");
  EXPECT_EQ(fw::Time::timeScale(), 1);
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
  ASSERT_TRUE(back);
  EXPECT_EQ(ShownScreens(*sc), "W");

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
  PressCancel();
  EXPECT_EQ(ShownScreens(*sc), "O");
  EXPECT_TRUE(sc->CannotPause());
}

TEST_F(LevelScreens, BannerResumesAtStartAndPausesForThePhoto) {
  fw::Settings::SetString(ManagerVevudoduRure::SCREENNAME, "Mia");
  AddManager();
  sc = MakeScreens(s);
  sc->gameManager = mgr;
  auto* banner = s.CreateObject("Banner")->AddComponent<FakeBanner>();
  sc->banner_GamePlaying = banner;
  Step();
  EXPECT_EQ(banner->calls, "R");
  mgr->PassengerTakingPhoto.Invoke();
  EXPECT_EQ(banner->calls, "RP");
}

TEST_F(LevelScreens, WithoutAManagerTheWalkAroundButtonsDoNothing) {
  AddManager();
  sc = MakeScreens(s);
  Step();
  sc->GameOverWalkAround();
  sc->WalkAroundShot();
  EXPECT_EQ(ShownScreens(*sc), "G");
  EXPECT_EQ(sc->WhoAndWhere(), "");
}

// --- Restart and quit: a registered scene, so that it can be loaded again ---

namespace {
class ScreensScene : public ::testing::Test {
 protected:
  ScreensScene() {
    fw::Application::ResetForTesting();
    fw::Time::Reset();
    w.RegisterScene("Mini", [this](fw::Scene& s) {
      ++builds;
      sc = MakeScreens(s);
      if (withInterstitials) {
        restartAd = s.CreateObject("Restart Ad")->AddComponent<FakeInterstitial>();
        endAd = s.CreateObject("End Ad")->AddComponent<FakeInterstitial>();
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
    ASSERT_TRUE(w.LoadSceneNow("Mini"));
    w.Step(kDt);
  }
  fw::World w;
  int builds = 0;
  bool withInterstitials = false;
  ScreenVevudoduRure* sc = nullptr;
  FakeInterstitial* restartAd = nullptr;
  FakeInterstitial* endAd = nullptr;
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
  w.Step(kDt);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(w.activeScene()->name(), "Mini");
}

TEST_F(ScreensScene, WithInterstitialsReloadAndEndWaitForTheAd) {
  withInterstitials = true;
  Load();
  sc->Reload();
  EXPECT_EQ(restartAd->shown, 1);
  w.Step(kDt);
  EXPECT_EQ(builds, 1) << "not before the interstitial completes";
  restartAd->Complete();
  w.Step(kDt);
  EXPECT_EQ(builds, 2);
  w.Step(kDt);  // the new level's screens start

  sc->End();
  EXPECT_EQ(endAd->shown, 1);
  EXPECT_FALSE(fw::Application::quitRequested());
  endAd->Complete();
  EXPECT_TRUE(fw::Application::quitRequested());
}

// --- The picture toggle ---

TEST(ToggleImageTest, ShowsTheImageOfItsValue) {
  fw::World w;
  fw::Scene& s = w.CreateEmptyScene();
  struct Case {
    bool startOn, withOff;
  };
  for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(std::to_string(c.startOn) + std::to_string(c.withOff));
    GameObject* g = s.CreateObject("Toggle");
    GameObject* on = s.CreateObject("ImageOn", g->transform());
    GameObject* off = c.withOff ? s.CreateObject("ImageOff", g->transform()) : nullptr;
    // A grandchild of the same name is not one of its images.
    GameObject* deep = s.CreateObject("Frame", g->transform());
    GameObject* deepOn = s.CreateObject("ImageOn", deep->transform());
    auto* t = g->AddComponent<ToggleImage>();
    t->SetIsOnWithoutNotify(c.startOn);
    w.Step(kDt);
    EXPECT_EQ(on->activeSelf(), c.startOn);
    if (off) EXPECT_EQ(off->activeSelf(), !c.startOn);
    t->SetIsOn(!c.startOn);
    EXPECT_EQ(on->activeSelf(), !c.startOn);
    if (off) EXPECT_EQ(off->activeSelf(), c.startOn);
    EXPECT_TRUE(deepOn->activeSelf());
    EXPECT_EQ(t->GetImageOff() != nullptr, c.withOff);
    g->SetActive(false);
  }
}
