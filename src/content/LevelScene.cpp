// The city level "Vevudodu Rure": the city layout with parks and plazas as free ground, where the
// city manager puts one of the three lit sites, the roadside items and the passenger when the
// level starts, and then a taxi every five seconds; the five screens and their switcher; the
// photo share on the manager's own object; the level's ad triggers (and the ad facade when the
// level is started without the first scene).
#include "content/Scenes.h"
#include "content/ads/HouseAds.h"
#include "content/city/CityLayout.h"
#include "content/level/LevelBannerSpot.h"
#include "content/level/LevelLanguage.h"
#include "content/screens/LevelScreens.h"
#include "game/screens/OptionsMenu.h"
#include "engine/audio/Synth.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdSystem.h"
#include "game/ads/ShowBannerAds.h"
#include "game/ads/ShowInterstitialAds.h"
#include "game/cameras/FPCameraController.h"
#include "game/core/ManagerVevudoduRure.h"
#include "game/screens/LocalizationManager.h"
#include "game/screens/ScreenVevudoduRure.h"
#include "game/screens/ToggleImage.h"
#include "game/sharing/ScreenShotSharing.h"

namespace fw::content {

using namespace fw::game;

namespace {

// Eight open blocks, none beside another, so that a wide free spot is never far: the destination,
// the roadside items and the passenger each take one.
const CityPlan kLevelPlan = {
    {Slot::Buildings, Slot::Park, Slot::Buildings, Slot::Buildings, Slot::Plaza},
    {Slot::Buildings, Slot::Buildings, Slot::Plaza, Slot::Buildings, Slot::Buildings},
    {Slot::Plaza, Slot::Buildings, Slot::Buildings, Slot::Buildings, Slot::Park},
    {Slot::Buildings, Slot::Buildings, Slot::Park, Slot::Buildings, Slot::Buildings},
    {Slot::Buildings, Slot::Plaza, Slot::Buildings, Slot::Buildings, Slot::Plaza},
};

}  // namespace

void BuildVevudoduRure(Scene& s, const SceneOptions& options) {
  // The texts first: the manager and the screens look them up from their first frame.
  GameObject* locObj = s.CreateObject("Localization");
  locObj->AddComponent<LocalizationManager>();
  s.CreateObject("Language")->AddComponent<LevelLanguage>()->languageForRun = options.language;

  // The ads come with the first scene; a level started on its own brings its own facade.
  game::AdSystem* ads = EnsureHouseAds(s);

  ManagerVevudoduRure* manager = nullptr;
  CityLayout city = BuildCityLayout(s, kLevelPlan, [&](GameObject* g) {
    manager = g->AddComponent<ManagerVevudoduRure>();
    return manager;
  }, options.cityTiles);
  manager->checkPhoto = options.checkPhoto;
  // The tourist photo from a little in front of the passenger at chest height, looking back and
  // slightly up: the passenger above the frame's lower margin, the site behind.
  if (auto* views = city.mainCamera->gameObject()->GetComponent<FPCameraController>())
    views->tpTouristPhotoView = CameraViewSettings(Vec3(0, 1.1f, 6), Vec3(-10, 180, 0), 55);
  manager->navMeshSurfaceObject = city.navSurface;
  // With thousands of taxis (scale runs), those far from the main camera move less often: every
  // 8th frame, still 7 steps a second, and out of sight at that distance.
  if (NavSystem* nav = NavSystem::Ensure()) {
    NavDetailSettings detail;
    detail.interval = 8;
    nav->SetLevelOfDetail(city.mainCamera->transform(), detail);
  }
  manager->environmentHolder = city.environment;
  manager->vehicleHolder = city.vehicles;
  manager->passengerHolder = city.passengers;

  // The share component lives on the manager's object (the manager takes only that one).
  auto* share = city.levelObject->AddComponent<ScreenShotSharing>();
  share->SetStartCaptureSound(synth::Shutter());

  LevelScreens ui = BuildLevelScreens(s);
  manager->GMPassengerDirection = ui.GMPassengerDirection;
  manager->GMCarsOnRoad = ui.GMCarsOnRoad;
  manager->GMCarsUsed = ui.GMCarsUsed;
  manager->GMPassengersOnRoad = ui.GMPassengersOnRoad;
  manager->GMPassengersUsed = ui.GMPassengersUsed;
  manager->GMCarsRidden = ui.GMCarsRidden;
  manager->GMScreenName = ui.GMScreenName;
  manager->GMPassengerStatus = ui.GMPassengerStatus;
  manager->GMTicketStatus = ui.GMTicketStatus;
  manager->GMShuffleCameraView = ui.GMShuffleCameraView;
  manager->GMToggleSound = ui.GMToggleSound;
  manager->GMToggleRadarCamera = ui.GMToggleRadarCamera;
  manager->GMDate = ui.GMDate;
  manager->GMTime = ui.GMTime;
  manager->GMGameDateTime = ui.GMGameDateTime;
  manager->GMIdlingTime = ui.GMIdlingTime;
  manager->GMWaitingTime = ui.GMWaitingTime;
  manager->GMRidingTime = ui.GMRidingTime;
  manager->WAMDateTime = ui.WAMDateTime;
  manager->WAMGameDateTime = ui.WAMGameDateTime;
  manager->WAMTimeLeft = ui.WAMTimeLeft;
  // Not in the picture: the radar inset (the arrival switches it off anyway; a walk-around shot
  // may come while it is back on) and the ground plan it draws.
  manager->goHidden = {Ref<GameObject>(city.radarCamera), Ref<GameObject>(city.radarPlan)};

  manager->adsys = ads;

  auto* screens = s.CreateObject("Screens")->AddComponent<ScreenVevudoduRure>();
  screens->gameManager = manager;
  GameObject* adTriggers = s.CreateObject("Ad Triggers");
  auto* banner = s.CreateObject("Banner Game Playing", adTriggers->transform())->AddComponent<ShowBannerAds>();
  banner->SetAdUnitName("Game Playing");
  screens->banner_GamePlaying = banner;
  auto* another = s.CreateObject("Interstitial Another Site", adTriggers->transform())->AddComponent<ShowInterstitialAds>();
  another->SetAdUnitName("Level Completed");
  screens->interstitial_AnotherSite = another;
  auto* gameEnd = s.CreateObject("Interstitial Game End", adTriggers->transform())->AddComponent<ShowInterstitialAds>();
  gameEnd->SetAdUnitName("Game Ended");
  screens->interstitial_GameEnd = gameEnd;
  auto* spot = adTriggers->AddComponent<LevelBannerSpot>();
  if (GameObject* counters = ui.GameMenu->gameObject()->Find("Counters Panel"))
    spot->leftBlock = counters->GetComponent<RectTransform>();
  for (Component* b : std::initializer_list<Component*>{ui.GMShuffleCameraView, ui.GMToggleSound, ui.GMToggleRadarCamera})
    if (b) spot->rightButtons.push_back(b->GetComponent<RectTransform>());
  screens->GameMenu = ui.GameMenu;
  screens->PauseMenu = ui.PauseMenu;
  screens->PhotoTakingMenu = ui.PhotoTakingMenu;
  screens->GameOverMenu = ui.GameOverMenu;
  screens->WalkAroundMenu = ui.WalkAroundMenu;
  screens->GMSceneMessage = ui.GMSceneMessage;
  screens->PTMWhoAndWhere = ui.PTMWhoAndWhere;
  screens->PTMRidesAndDuration = ui.PTMRidesAndDuration;
  screens->PTMDateTime = ui.PTMDateTime;
  screens->GOMIdlingDuration = ui.GOMIdlingDuration;
  screens->GOMWaitingDuration = ui.GOMWaitingDuration;
  screens->GOMRidingDuration = ui.GOMRidingDuration;
  screens->GOMCarsRidden = ui.GOMCarsRidden;
  screens->GOMCarsOnRoad = ui.GOMCarsOnRoad;
  screens->GOMCarsUsed = ui.GOMCarsUsed;
  screens->GOMWalkAround = ui.GOMWalkAround;
  screens->WAMWhoAndWhere = ui.WAMWhoAndWhere;
  ui.PauseContinue->onClick.AddSceneListener(screens, &ScreenVevudoduRure::PauseContinue);
  ui.PauseRestart->onClick.AddSceneListener(screens, &ScreenVevudoduRure::Reload);
  ui.PauseQuit->onClick.AddSceneListener(screens, &ScreenVevudoduRure::End);
  ui.PauseOptions->onClick.AddSceneListener(ui.Options, &OptionsMenu::Open);
  ui.GOMRestart->onClick.AddSceneListener(screens, &ScreenVevudoduRure::Reload);
  ui.GOMQuit->onClick.AddSceneListener(screens, &ScreenVevudoduRure::End);
  ui.GOMWalkAround->onClick.AddSceneListener(screens, &ScreenVevudoduRure::GameOverWalkAround);
  ui.WAMShot->onClick.AddSceneListener(screens, &ScreenVevudoduRure::WalkAroundShot);
}

}  // namespace fw::content
