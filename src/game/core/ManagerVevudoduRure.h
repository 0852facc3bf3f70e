// The city level's manager: loads the player's settings, sets up the destination, roadside
// items, ticket and passenger, spawns taxis over time, accounts the passenger's times, feeds the
// HUD and the banner timer, and stages the tourist photo and its share.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "game/core/LevelManager.h"
#include "game/core/TextFormats.h"

namespace fw {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace fw

namespace fw::game {

class AdSystem;
class Destination;
class Passenger;
class ScreenShotSharing;
class Ticket;
class ToggleImage;

class ManagerVevudoduRure : public LevelManager {
  FW_COMPONENT(ManagerVevudoduRure)
 public:
  static constexpr const char* SCREENNAME = "Screen Name";
  // The tag line appended to shared messages unless the scene gives another.
  static constexpr const char* kDefaultHashtags =
      "#farewayengine #quillmoor #fareway #tamsel #indiegame #indiedev #gamedev";

  // --- Set by the scene ---
  bool checkPhoto = false;
  Ref<AdSystem> adsys;      // optional
  float bannerAdStartTime = 15;
  float bannerAdOnDuration = 10;
  float bannerAdOffDuration = 5;
  std::string hashtags = kDefaultHashtags;
  Ref<GameObject> navMeshSurfaceObject;
  Ref<Transform> environmentHolder;
  Ref<Transform> vehicleHolder;
  Ref<Transform> passengerHolder;
  float spawnedDestinationGap = 50;
  float spawnedPassengersGap = 50;
  float spawnedCarGap = 5;
  float spawnPeriod = 5;
  int maxCarsOnRoad = 30;
  float upperBoundMaxEnergy = 10000;
  float loweBoundMaxEnergy = 1000;
  float upperBoundInitialEnergyPercent = 1;
  float lowerBoundInitialEnergyPercent = 0.05f;
  float energyConsumptionRate = 2;
  float photoShotShowDuration = 5;
  float flashDuration = 3;
  std::vector<Ref<GameObject>> goHidden;  // hidden while a photo is captured
  float walkAroundDuration = 30;
  float ticketStatusMessageDuration = 5;

  // The HUD (game menu) and the walk-around menu.
  Ref<Text> GMPassengerDirection;
  Ref<Text> GMCarsOnRoad;
  Ref<Text> GMCarsUsed;
  Ref<Text> GMPassengersOnRoad;
  Ref<Text> GMPassengersUsed;
  Ref<Text> GMCarsRidden;
  Ref<Text> GMScreenName;
  Ref<Text> GMPassengerStatus;
  Ref<Text> GMTicketStatus;
  Ref<Button> GMShuffleCameraView;       // optional
  Ref<ToggleImage> GMToggleSound;        // optional
  Ref<ToggleImage> GMToggleRadarCamera;  // optional
  Ref<Text> GMDate;
  Ref<Text> GMTime;
  Ref<Text> GMGameDateTime;
  Ref<Text> GMIdlingTime;
  Ref<Text> GMWaitingTime;
  Ref<Text> GMRidingTime;
  Ref<Text> WAMDateTime;
  Ref<Text> WAMGameDateTime;
  Ref<Text> WAMTimeLeft;

  // --- Reads for the screens, the trace and tests ---
  const std::string& GetScreenName() const { return currentScreenName; }
  Passenger* GetCurrentPassenger() const;
  Ticket* GetCurrentTicket() const;
  const std::vector<Ref<Destination>>& GetCurrentDestinations() const { return currentDestinations; }
  const std::vector<Ref<GameObject>>& GetRoadSideItemsSpawned() const { return roadSideItemsSpawned; }
  ScreenShotSharing* GetScreenShotShare() const;
  int GetCarsRiddenCount() const { return carsRidden; }
  float GetTotalRidingTime() const { return totalRidingTime; }
  float GetTotalWaitingTime() const { return totalWaitingTime; }
  float GetTotalIdlingTime() const { return totalIdlingTime; }
  float GetTimeElapsed() const { return timeElapsed; }
  float GetTimeLeftForWalkAround() const { return timeLeftForWalkAround; }
  float GetBannerTimer() const { return bannerTimer; }
  float GetTimeToClearTicketMessage() const { return timeToClearTicketMessage; }
  int GetCarsOnRoad() const { return carsOnRoad; }
  int GetCarsUsed() const { return carsUsed; }
  int GetPassengersOnRoad() const { return passengersOnRoad; }
  int GetPassengersUsed() const { return passengersUsed; }
  int GetTicketsOnRoad() const { return ticketsOnRoad; }
  int GetTicketsUsed() const { return ticketsUsed; }
  int GetDestinationsUsed() const { return destinationsUsed; }
  int GetRoadSideItemsUsed() const { return roadSideItemsUsed; }
  bool IsSharing() const { return sharing; }

  // --- Operations ---
  std::string GetGameDayTimeString() const;
  void LetPassengerWalkAround();
  void TakeShotDuringWalkAround();
  void SpawnCar();
  void IncreaseTicketCount() { ++ticketsOnRoad; }
  void IncreaseTotalTicketCount() { ++ticketsUsed; }
  void IncreasePassengerCount() { ++passengersOnRoad; }
  void IncreaseTotalPassengerCount() { ++passengersUsed; }
  void IncreaseTotalDestinationCount() { ++destinationsUsed; }
  void IncreaseTotalRoadSideItemCount() { ++roadSideItemsUsed; }
  void IncreaseCarCount() { ++carsOnRoad; }
  void IncreaseTotalCarCount() { ++carsUsed; }
  void IncreaseRiddenCarCount() { ++carsRidden; }
  void DecreaseCarCount() { --carsOnRoad; }

  // The shared message for the destination concerned (none gives "").
  std::string ComposeShareMessage(const Destination* destination) const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void WriteState(StateWriter& state) const override;

 private:
  void LoadSettings();
  void InitializeSettingsUI();
  void RebuildNavMesh();
  void SpawnDestination();
  void SpawnRoadSideItems();
  void SpawnTicket();
  void SpawnPassenger();
  void AssignTicketToPassenger(Ticket* tval, Passenger* pval);
  void RegisterArrivalListeners();
  void RecordScore(Scoring& scoring) const;
  void UpdateUI();
  void UpdateDateTime();
  void UpdateBannerAd();

  // HUD listeners.
  void OnShuffleCameraView();
  void OnSoundToggleChanged();
  void OnRadarToggleChanged();
  void ShowTicketStatus(const char* key);
  void OnMetHiredCar() { ShowTicketStatus("TICKETSTATUS_SEE_A_CAR_HIRED"); }
  void OnMetOutOfServiceCar() { ShowTicketStatus("TICKETSTATUS_SEE_A_CAR_OUT_OF_SERVICE"); }
  void OnMetForHireCar() { ShowTicketStatus("TICKETSTATUS_SEE_A_CAR_FOR_HIRE"); }
  void OnPassengerWalkAroundFinished() { PassengerWalkAroundFinished.Invoke(); }

  // Tourist photo and share.
  void TakeTouristShotOnArrival();
  void TakePhotoAndShare();
  void CheckPhotoPosition();
  void StartShareScreen(bool walkShareType);
  void FinishShareScreen();
  Routine DelayedShowResults(float delay);
  void DeactivateRadarCamera();

  // A template drawn uniformly from `list`; null when the list is empty or the entry is.
  static GameObject* DrawTemplate(const std::vector<Ref<GameObject>>& list);

  Ref<ScreenShotSharing> screenShotShare;
  float originalTimeScale = 0;
  int carsOnRoad = 0;
  int carsUsed = 0;
  int carsRidden = 0;
  int passengersOnRoad = 0;
  int passengersUsed = 0;
  int ticketsOnRoad = 0;
  int ticketsUsed = 0;
  int destinationsUsed = 0;
  int roadSideItemsUsed = 0;
  float totalIdlingTime = 0;
  float totalWaitingTime = 0;
  float totalRidingTime = 0;
  float timeLeftForWalkAround = -1;
  float timeElapsed = 0;
  Ref<Passenger> currentPassenger;
  Ref<Ticket> currentTicket;
  std::vector<Ref<Destination>> currentDestinations;
  std::vector<Ref<GameObject>> roadSideItemsSpawned;
  std::string currentScreenName;
  float bannerTimer = 0;
  // Each hidden object's own active flag before the share hid it, in first-seen order.
  std::vector<std::pair<Ref<GameObject>, bool>> goActiveStatus;
  bool walkingShare = false;
  bool haltedSpawn = false;
  double timeToClearTicketMessage = 0;
  bool inCheckPosition = false;
  bool sharing = false;  // from StartShareScreen until FinishShareScreen
  text::ClockTexts clockTexts;
};

}  // namespace fw::game
