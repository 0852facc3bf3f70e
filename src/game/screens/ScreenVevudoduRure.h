// Switches the city level between its five screens (game menu, pause, photo frame, results,
// walk-around), with the time scale and display sleep each one wants, and runs their buttons.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace fw {
class Button;
class Canvas;
class Text;
}  // namespace fw

namespace fw::game {

class ManagerVevudoduRure;
class ShowBannerAds;
class ShowInterstitialAds;

class ScreenVevudoduRure : public Component {
  FW_COMPONENT(ScreenVevudoduRure)
 public:
  // --- Set by the scene ---
  Ref<ManagerVevudoduRure> gameManager;               // optional
  Ref<ShowBannerAds> banner_GamePlaying;              // optional
  Ref<ShowInterstitialAds> interstitial_AnotherSite;  // optional: before a restart
  Ref<ShowInterstitialAds> interstitial_GameEnd;      // optional: before quitting
  Ref<Canvas> GameMenu, PauseMenu, PhotoTakingMenu, GameOverMenu, WalkAroundMenu;
  Ref<Text> GMSceneMessage;
  float sceneMessageDuration = 3;  // real seconds
  Ref<Text> PTMWhoAndWhere, PTMRidesAndDuration, PTMDateTime;
  Ref<Text> GOMIdlingDuration, GOMWaitingDuration, GOMRidingDuration;
  Ref<Text> GOMCarsRidden, GOMCarsOnRoad, GOMCarsUsed;
  Ref<Button> GOMWalkAround;
  Ref<Text> WAMWhoAndWhere;

  // --- Button handlers ---
  void PauseContinue();
  void Reload();
  void End();
  void GameOverWalkAround();
  void WalkAroundShot();

  bool CannotPause() const { return cannotPause; }
  bool ShowingGameOverResults() const { return showingGameOverResults; }
  // "Passenger" or "Passenger @ Destination" from the bracketed labels; "" without a passenger.
  std::string WhoAndWhere() const;

  void Start() override;
  void Update() override;

 private:
  void HideAll();
  void ShowGameMenu();
  void ShowPhotoTakingFrame();
  void ShowGameOverResults(bool allowWalkAround, bool forcedShowing);
  void ShowWalkAroundScreen();
  void OnArrivedDestination() { ShowGameOverResults(true, false); }
  void OnWalkAroundFinished() { ShowGameOverResults(false, true); }
  void ReloadActiveScene();
  void QuitApplication();
  Routine HideSceneMessage(float delay);

  bool cannotPause = false;
  bool showingGameOverResults = false;
};

}  // namespace fw::game
