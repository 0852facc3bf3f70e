/*
 * Drives the level's screens from three sources: button handlers, events of the game manager and
 * the Cancel button polled in Update. Most switches hide all canvases first and then set display
 * sleep, time scale and labels before showing their own; pause is the exception and lies over the
 * current screen. The flags cannotPause and showingGameOverResults carry the end of the game from
 * one screen to the next. Restarting and quitting pass through an interstitial ad when one is set,
 * and its completion event then does the actual work.
 */
#include "game/screens/ScreenVevudoduRure.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Widgets.h"
#include "game/ads/ShowBannerAds.h"
#include "game/ads/ShowInterstitialAds.h"
#include "game/core/ManagerVevudoduRure.h"
#include "game/core/Spawning.h"
#include "game/core/TextFormats.h"
#include "game/passengers/Passenger.h"
#include "game/rides/Destination.h"
#include "game/rides/Ticket.h"
#include "game/screens/LocalizationManager.h"

namespace fw::game {

namespace {

void Show(const Ref<Canvas>& c, bool on) {
  if (Canvas* canvas = c.get()) canvas->gameObject()->SetActive(on);
}
void SetText(const Ref<Text>& t, std::string value) {
  if (Text* label = t.get()) label->text = std::move(value);
}
// On the desktop "never" also keeps the screen saver away while the level is played.
void NeverSleep() { Screen::SetDisplaySleep(DisplaySleep::Never); }
void FollowSystemSleep() { Screen::SetDisplaySleep(DisplaySleep::System); }

}  // namespace

void ScreenVevudoduRure::Start() {
  if (ShowBannerAds* banner = banner_GamePlaying.get()) banner->Resume();
  // The completion listeners must be in place before Reload or End shows an ad, because with an ad
  // set those two leave the restart or the quitting to them.
  if (ShowInterstitialAds* ad = interstitial_AnotherSite.get())
    ad->InterstitialAds_Completed.AddListener(this, &ScreenVevudoduRure::ReloadActiveScene);
  if (ShowInterstitialAds* ad = interstitial_GameEnd.get())
    ad->InterstitialAds_Completed.AddListener(this, &ScreenVevudoduRure::QuitApplication);
  ShowGameMenu();
}

void ScreenVevudoduRure::Update() {
  // Once the results have been shown, Cancel is ignored, during the walk-around too, until Reload
  // clears the flag.
  if (cannotPause || !Input::GetButton("Cancel")) return;
  FollowSystemSleep();
  Time::SetTimeScale(0);
  Show(PauseMenu, true);  // on top of what is shown
}

void ScreenVevudoduRure::HideAll() {
  // The list holds pointers, so the loop does not copy the references.
  for (const Ref<Canvas>* c : {&GameMenu, &PauseMenu, &PhotoTakingMenu, &GameOverMenu, &WalkAroundMenu}) Show(*c, false);
}

// Called from Start alone, so the manager's three events are hooked up a single time.
void ScreenVevudoduRure::ShowGameMenu() {
  HideAll();
  NeverSleep();
  Time::SetTimeScale(1);
  Show(GameMenu, true);
  if (Text* caption = GMSceneMessage.get()) {
    const Scene* scene = World::Get().activeScene();
    caption->text = scene ? "Scene " + std::to_string(scene->buildIndex()) + "\n" + scene->name() : "";
    caption->gameObject()->SetActive(true);
    StartRoutine(HideSceneMessage(sceneMessageDuration));
  }
  if (ManagerVevudoduRure* m = gameManager.get()) {
    m->PassengerTakingPhoto.AddListener(this, &ScreenVevudoduRure::ShowPhotoTakingFrame);
    m->PassengerArrivedDestination.AddListener(this, &ScreenVevudoduRure::OnArrivedDestination);
    m->PassengerWalkAroundFinished.AddListener(this, &ScreenVevudoduRure::OnWalkAroundFinished);
  }
}

Routine ScreenVevudoduRure::HideSceneMessage(float delay) {
  // Counted in real seconds, so a pause at time scale 0 does not keep the caption up longer.
  co_await WaitRealSeconds(delay);
  if (Text* caption = GMSceneMessage.get()) caption->gameObject()->SetActive(false);
}

// Builds the label in two steps: the passenger's name first, then " @ " and the destination, which
// is left out while there is no ticket or no destination yet.
std::string ScreenVevudoduRure::WhoAndWhere() const {
  const ManagerVevudoduRure* m = gameManager.get();
  const Passenger* pass = m ? m->GetCurrentPassenger() : nullptr;
  if (!pass) return "";
  std::string s = BracketedLabel(pass->gameObject()->name());
  const Ticket* ticket = pass->GetTicket();
  if (const Destination* dest = ticket ? ticket->GetDestination() : nullptr)
    s += " @ " + BracketedLabel(dest->gameObject()->name());
  return s;
}

void ScreenVevudoduRure::ShowPhotoTakingFrame() {
  HideAll();
  NeverSleep();
  Time::SetTimeScale(0);
  SetText(PTMWhoAndWhere, WhoAndWhere());
  // The translated words sit between the ride count and the game time; without a translation the
  // two follow each other directly.
  if (const ManagerVevudoduRure* m = gameManager.get())
    SetText(PTMRidesAndDuration, std::to_string(m->GetCarsRiddenCount()) +
                                     LocalizationManager::LocalizedOrEmpty("PHOTOTAKING_RIDES_IN") +
                                     m->GetGameDayTimeString());
  SetText(PTMDateTime, text::NowText(text::kPhotoDateTime));
  if (ShowBannerAds* banner = banner_GamePlaying.get()) banner->Pause();
  Show(PhotoTakingMenu, true);
}

// The first arrival shows the results and offers the walk-around; a further arrival comes with
// forcedShowing false and is ignored. The end of a walk-around forces its way past the check with
// allowWalkAround false, so the results return without that button. The flag is not cleared again
// in this class.
void ScreenVevudoduRure::ShowGameOverResults(bool allowWalkAround, bool forcedShowing) {
  if (showingGameOverResults && !forcedShowing) return;
  showingGameOverResults = true;
  HideAll();
  cannotPause = true;
  FollowSystemSleep();
  Time::SetTimeScale(0);
  if (const ManagerVevudoduRure* m = gameManager.get()) {
    const Scoring& score = m->GetCurrentScore();
    SetText(GOMIdlingDuration, text::F2(score.idlingDuration));
    SetText(GOMWaitingDuration, text::F2(score.waitingDuration));
    SetText(GOMRidingDuration, text::F2(score.riddingDuration));
    SetText(GOMCarsRidden, text::D4(score.carsRidden));
    SetText(GOMCarsOnRoad, text::D4(score.carsOnRoad));
    SetText(GOMCarsUsed, text::D4(score.carsUsed));
  }
  if (Button* b = GOMWalkAround.get()) b->gameObject()->SetActive(allowWalkAround);
  Show(GameOverMenu, true);
}

void ScreenVevudoduRure::ShowWalkAroundScreen() {
  HideAll();
  NeverSleep();
  Time::SetTimeScale(1);
  SetText(WAMWhoAndWhere, WhoAndWhere());
  Show(WalkAroundMenu, true);
}

void ScreenVevudoduRure::PauseContinue() {
  Time::SetTimeScale(1);
  NeverSleep();
  Show(PauseMenu, false);
}

// The pause and the results leave the time scale at 0, so PauseContinue sets it back to 1 before
// the ad or the reload. With an ad set, the scene reloads only when the ad reports completion.
void ScreenVevudoduRure::Reload() {
  if (PauseMenu) PauseContinue();
  cannotPause = false;
  if (ShowInterstitialAds* ad = interstitial_AnotherSite.get()) ad->Show();
  else ReloadActiveScene();
}

void ScreenVevudoduRure::End() {
  if (ShowInterstitialAds* ad = interstitial_GameEnd.get()) ad->Show();
  else QuitApplication();
}

void ScreenVevudoduRure::GameOverWalkAround() {
  ManagerVevudoduRure* m = gameManager.get();
  // Checked before the screens change: without a manager nobody would carry out the walk, so the
  // results stay up.
  if (!m) return;
  // The screen comes first because it sets the time scale back to 1, which the results had at 0,
  // before the passenger is sent walking.
  ShowWalkAroundScreen();
  m->LetPassengerWalkAround();
}

void ScreenVevudoduRure::WalkAroundShot() {
  ManagerVevudoduRure* m = gameManager.get();
  if (!m) return;
  // One registration however many shots are taken: the screen comes back once per shot.
  m->PassengerTakenWalkAroundShot.RemoveListener(this, &ScreenVevudoduRure::ShowWalkAroundScreen);
  m->PassengerTakenWalkAroundShot.AddListener(this, &ScreenVevudoduRure::ShowWalkAroundScreen);
  m->TakeShotDuringWalkAround();
}

void ScreenVevudoduRure::ReloadActiveScene() { World::Get().ReloadActiveScene(); }

void ScreenVevudoduRure::QuitApplication() { Application::Quit(); }

}  // namespace fw::game
