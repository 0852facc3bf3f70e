/*
 * Runs a taxi level from spawning to the shared arrival photo. Start loads the settings, then
 * places a destination, roadside items, a ticket and a passenger, links the last two and begins
 * spawning cars. Update adds up the passenger's times and refreshes the HUD, the score and the
 * banner. Arrival leads through TakeTouristShotOnArrival to StartShareScreen, which freezes the
 * game until FinishShareScreen restores it and schedules the results. The current passenger,
 * ticket and destination are shared by these steps and may be empty, so most steps test them
 * first.
 */
#include "game/core/ManagerVevudoduRure.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/StateWriter.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/platform/Application.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdSystem.h"
#include "game/cameras/FPCameraController.h"
#include "game/cameras/RadarItem.h"
#include "game/core/Spawning.h"
#include "game/core/TextFormats.h"
#include "game/lighting/DayNightCycle.h"
#include "game/passengers/Passenger.h"
#include "game/rides/Destination.h"
#include "game/rides/Ticket.h"
#include "game/screens/LocalizationManager.h"
#include "game/screens/ToggleImage.h"
#include "game/sharing/ScreenShotSharing.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/TaxiFlag.h"

namespace fw::game {

namespace {

std::string Localized(std::string_view key) { return LocalizationManager::LocalizedOrEmpty(key); }

// Falls back to index 0 when there is no localization manager.
int LanguageIndex() {
  LocalizationManager* loc = LocalizationManager::instance.get();
  return loc ? loc->GetLanguageIndex() : 0;
}

// A label the scene has not assigned is skipped, so callers need not test theirs.
void SetText(const Ref<Text>& t, std::string value) {
  if (Text* label = t.get()) label->text = std::move(value);
}

}  // namespace

Passenger* ManagerVevudoduRure::GetCurrentPassenger() const { return currentPassenger.get(); }
Ticket* ManagerVevudoduRure::GetCurrentTicket() const { return currentTicket.get(); }
ScreenShotSharing* ManagerVevudoduRure::GetScreenShotShare() const { return screenShotShare.get(); }

void ManagerVevudoduRure::Awake() {
  LevelManager::Awake();
  screenShotShare = GetComponent<ScreenShotSharing>();
}

void ManagerVevudoduRure::Start() {
  LevelStart();
  // Settings come before the UI and the spawning: the toggles show the loaded switches, and
  // SpawnPassenger names the passenger after the loaded screen name.
  LoadSettings();
  InitializeSettingsUI();
  RebuildNavMesh();
  SpawnDestination();
  RebuildNavMesh();  // the destination's colliders now carve the mesh
  SpawnRoadSideItems();
  SpawnTicket();
  SpawnPassenger();
  // Either spawn can come to nothing, so the link is made only when both the ticket and the
  // passenger exist.
  if (currentTicket && currentPassenger) AssignTicketToPassenger(currentTicket.get(), currentPassenger.get());
  if (currentPassenger) RegisterArrivalListeners();
  if (!checkPhoto) {
    // The repetition first fires after one spawnPeriod, so the direct SpawnCar call below supplies
    // the car at the start. In photo-check mode no cars are spawned here.
    RepeatEvery([this] { SpawnCar(); }, spawnPeriod, spawnPeriod, "SpawnCar");
    // Cleared before the direct call, because SpawnCar returns at once while it is set.
    haltedSpawn = false;
    SpawnCar();
  }
  // Starting at the longer of the two durations means the first banner does not have to wait out
  // an off period; only bannerAdStartTime and the network hold it back.
  bannerTimer = std::max(bannerAdOnDuration, bannerAdOffDuration);
}

// --- Settings ---

void ManagerVevudoduRure::LoadSettings() {
  // The present values serve as defaults, so a player without stored settings keeps the scene's
  // configuration.
  currentScreenName = Settings::GetString(SCREENNAME, currentScreenName);
  SetText(GMScreenName, currentScreenName);
  // Only a stored 1 means on, which matches what the toggle handlers write.
  const bool storedSound = Settings::GetInt(SOUNDON, soundOn ? 1 : 0) == 1;
  if (storedSound != soundOn) {
    soundOn = storedSound;  // the global audio pause is left as it is
    SoundStatusChanged.Invoke();
  }
  radarOn = Settings::GetInt(RADARON, radarOn ? 1 : 0) == 1;
}

void ManagerVevudoduRure::InitializeSettingsUI() {
  if (Button* b = GMShuffleCameraView.get()) b->onClick.AddListener(this, &ManagerVevudoduRure::OnShuffleCameraView);
  if (ToggleImage* t = GMToggleSound.get()) {
    t->SetIsOn(soundOn);  // before the listener, so that this does not count as a change by the player
    t->onValueChanged.AddListener(this, &ManagerVevudoduRure::OnSoundToggleChanged);
  }
  if (ToggleImage* t = GMToggleRadarCamera.get()) {
    t->SetIsOn(radarOn);
    t->onValueChanged.AddListener(this, &ManagerVevudoduRure::OnRadarToggleChanged);
  }
}

void ManagerVevudoduRure::OnShuffleCameraView() {
  // Does nothing while the camera is at the base, as ShuffleViews decides.
  if (FPCameraController* cc = GetMainCameraController()) cc->ShuffleViews();
}

void ManagerVevudoduRure::OnSoundToggleChanged() {
  ToggleImage* t = GMToggleSound.get();
  if (!t) return;
  // SwitchSound pauses or resumes all audio, and the setting is then stored from soundOn, the
  // value actually in force.
  SwitchSound(t->isOn());
  Settings::SetInt(SOUNDON, soundOn ? 1 : 0);
  SoundStatusChanged.Invoke();  // also when SwitchSound already did: followers only set a status
}

void ManagerVevudoduRure::OnRadarToggleChanged() {
  ToggleImage* t = GMToggleRadarCamera.get();
  if (!t) return;
  // No event is needed: UpdateCameraDisplayStatus compares radarOn with the camera in every
  // LevelFrame.
  radarOn = t->isOn();
  Settings::SetInt(RADARON, radarOn ? 1 : 0);
}

// --- Spawning ---

void ManagerVevudoduRure::RebuildNavMesh() {
  GameObject* holder = navMeshSurfaceObject.get();
  if (!holder) return;
  // Start runs this twice: once so that the destination can be placed, and again so that later
  // spawns respect it.
  for (NavSurface* surface : holder->GetComponents<NavSurface>()) surface->BuildNavMesh();
}

GameObject* ManagerVevudoduRure::DrawTemplate(const std::vector<Ref<GameObject>>& list) {
  // Answered before the draw, as an empty list has no valid index. A null entry can still be
  // drawn, so callers test the result.
  if (list.empty()) return nullptr;
  return list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))].get();
}

void ManagerVevudoduRure::SpawnDestination() {
  GameObject* tmpl = DrawTemplate(destinations);
  if (!tmpl) return;
  Vec3 p;
  // Without a free point nothing is spawned or counted, and the level goes on without a
  // destination.
  if (!FindSpawnPoint(*this, nullptr, spawnedDestinationGap, tmpl->name(), p)) return;
  GameObject* go = World::Get().Instantiate(tmpl, p, RandomYaw(), environmentHolder.get());
  Destination* d = go->GetComponent<Destination>();
  if (d) d->SetGameManager(this);
  // The name is built from destinationsUsed as it stands before the counting call below.
  go->SetName(SpawnedName('D', destinationsUsed, tmpl->name()));
  IncreaseTotalDestinationCount();
  if (!d) return;  // scenery without a destination: nobody can be taken there
  if (RadarItem* marker = d->GetRadarItemObject(); marker && radarMaterialDestination)
    marker->SetMaterial(radarMaterialDestination);
  // The front entry is the one that the photo check, the arrival share and the state trace read.
  currentDestinations.emplace_back(d);
}

void ManagerVevudoduRure::SpawnRoadSideItems() {
  // Unlike the other spawns this makes no random choice: each usable entry gets one copy, and an
  // entry that finds no free point is skipped without stopping the rest.
  for (const Ref<GameObject>& entry : roadSideItems) {
    GameObject* tmpl = entry.get();
    if (!tmpl) continue;
    Vec3 p;
    if (!FindSpawnPoint(*this, nullptr, spawnedDestinationGap, tmpl->name(), p)) continue;
    GameObject* go = World::Get().Instantiate(tmpl, p, RandomYaw(), environmentHolder.get());
    if (auto* item = go->GetComponent<ManagedActor>()) item->SetGameManager(this);
    go->SetName(SpawnedName('I', roadSideItemsUsed, tmpl->name()));
    IncreaseTotalRoadSideItemCount();
    roadSideItemsSpawned.emplace_back(go);
  }
}

void ManagerVevudoduRure::SpawnTicket() {
  GameObject* tmpl = DrawTemplate(tickets);
  if (!tmpl) return;
  // Placed without a spawn point, because AssignTicketToPassenger moves it to the passenger's
  // origin.
  GameObject* go = World::Get().Instantiate(tmpl);
  go->SetName(SpawnedName('T', ticketsUsed, tmpl->name()));
  IncreaseTicketCount();
  IncreaseTotalTicketCount();
  // Stays empty when the template has no Ticket component; Start then makes no link.
  currentTicket = go->GetComponent<Ticket>();
}

void ManagerVevudoduRure::SpawnPassenger() {
  GameObject* tmpl = DrawTemplate(passengers);
  if (!tmpl) return;
  Vec3 p;
  // The template's own agent is passed, so the point is sought for the kind of agent that will
  // walk from it.
  if (!FindSpawnPoint(*this, tmpl->GetComponent<NavMeshAgent>(), spawnedPassengersGap, tmpl->name(), p)) return;
  GameObject* go = World::Get().Instantiate(tmpl, p, RandomYaw(), passengerHolder.get());
  Passenger* pass = go->GetComponent<Passenger>();
  if (pass) pass->SetGameManager(this);
  // The player's screen name replaces the template's name when one is set.
  go->SetName(SpawnedName('P', passengersUsed, currentScreenName.empty() ? tmpl->name() : currentScreenName));
  IncreasePassengerCount();
  IncreaseTotalPassengerCount();
  // An object without a Passenger component is still counted but never becomes the current
  // passenger.
  if (!pass) return;
  if (RadarItem* marker = pass->GetRadarItemObject(); marker && radarMaterialPassenger)
    marker->SetMaterial(radarMaterialPassenger);
  currentPassenger = pass;
}

void ManagerVevudoduRure::AssignTicketToPassenger(Ticket* tval, Passenger* pval) {
  // The link is made in both directions: the meeting events come from the ticket, while the
  // arrival code reaches the destination through the passenger's ticket.
  tval->SetPassenger(pval);
  pval->AssignedTicket(tval);
  // The ticket travels with its passenger, also inside a car.
  tval->transform()->SetParent(pval->transform(), true);
  // Parenting kept the world placement, so the local offset has to be cleared to bring the ticket
  // onto the passenger.
  tval->transform()->SetLocalPosition({0, 0, 0});
  tval->MetHiredCar.AddListener(this, &ManagerVevudoduRure::OnMetHiredCar);
  tval->MetOutOfServiceCar.AddListener(this, &ManagerVevudoduRure::OnMetOutOfServiceCar);
  tval->MetForHireCar.AddListener(this, &ManagerVevudoduRure::OnMetForHireCar);
  pval->BoardedCar.AddListener(this, &ManagerVevudoduRure::IncreaseRiddenCarCount);
}

void ManagerVevudoduRure::RegisterArrivalListeners() {
  // Needs a current passenger, which Start tests before calling.
  Passenger* pass = currentPassenger.get();
  pass->ArrivedDestination.AddListener(this, &ManagerVevudoduRure::TakeTouristShotOnArrival);
  pass->WalkAroundFinished.AddListener(this, &ManagerVevudoduRure::OnPassengerWalkAroundFinished);
}

void ManagerVevudoduRure::ShowTicketStatus(const char* key) {
  SetText(GMTicketStatus, Localized(key));
  // Update blanks the label once this time has passed. A later message moves the deadline on, and
  // 0 means none is pending.
  timeToClearTicketMessage = Time::time() + ticketStatusMessageDuration;
}

void ManagerVevudoduRure::SpawnCar() {
  // The repeating call goes on firing while spawning is halted, so the halt is applied here.
  if (haltedSpawn) return;
  // At maxCarsOnRoad the turn is skipped, and the next repetition tries again.
  if (cars.empty() || carsOnRoad >= maxCarsOnRoad) return;
  GameObject* tmpl = DrawTemplate(cars);
  if (!tmpl) return;
  Vec3 p;
  if (!FindSpawnPoint(*this, tmpl->GetComponent<NavMeshAgent>(), spawnedCarGap, tmpl->name(), p)) return;
  GameObject* go = World::Get().Instantiate(tmpl, p, RandomYaw(), vehicleHolder.get());
  Car* car = go->GetComponent<Car>();
  if (car) car->SetGameManager(this);
  go->SetName(SpawnedName('C', carsUsed, tmpl->name()));
  if (TaxiFlag* flag = go->GetComponent<TaxiFlag>()) flag->SetFlag(TaxiFlag::FlagStatus::ForHire, LanguageIndex());
  // The car's energy limits and starting level are drawn per car from the manager's bounds, so
  // cars of one template can differ.
  if (car)
    car->RandomizeEnergySettings(loweBoundMaxEnergy, upperBoundMaxEnergy, lowerBoundInitialEnergyPercent,
                                 upperBoundInitialEnergyPercent, energyConsumptionRate);
  IncreaseCarCount();
  IncreaseTotalCarCount();
  if (!car) return;
  if (RadarItem* marker = car->GetRadarItemObject(); marker && radarMaterialCar) marker->SetMaterial(radarMaterialCar);
}

// --- The frame ---

void ManagerVevudoduRure::Update() {
  // Runs first so that the sound and radar switches are applied whatever the time scale is.
  LevelFrame();
  const float dt = Time::deltaTime();
  timeElapsed += dt;
  if (Passenger* pass = currentPassenger.get()) {
    // Only riding, waiting and idling are timed; walking, arriving and the other states add to
    // none of the three totals.
    switch (pass->GetStatus()) {
      case Passenger::Status::RidingCar: totalRidingTime += dt; break;
      case Passenger::Status::WaitingCar: totalWaitingTime += dt; break;
      case Passenger::Status::Idling: totalIdlingTime += dt; break;
      default: break;
    }
    // Keeps falling below 0 after the walk has ended; UpdateDateTime takes a negative value as the
    // sign to leave the walk-around labels alone.
    timeLeftForWalkAround -= dt;
  }
  // Runs at normal speed only. During a share the scale is 0, so the HUD, the score and the banner
  // timer stand still; any other scale holds them as well.
  if (Time::timeScale() == 1.0f) {
    UpdateUI();
    UpdateDateTime();
    RecordScore(ScoresCurrent);
    bannerTimer += dt;
    // The timer above also counts while offline, so a banner change that fell due meanwhile
    // happens as soon as the network is back.
    if (Application::internetReachability() != NetworkReachability::NotReachable) UpdateBannerAd();
  }
  if (timeToClearTicketMessage > 0 && Time::time() > timeToClearTicketMessage) {
    // Resetting the deadline to 0 keeps the label from being cleared again every frame.
    SetText(GMTicketStatus, "");
    timeToClearTicketMessage = 0;
  }
  // Called every frame; inCheckPosition lets the photo be staged only once.
  if (checkPhoto) CheckPhotoPosition();
}

void ManagerVevudoduRure::RecordScore(Scoring& scoring) const {
  // Copies the running totals over the record, so calling it repeatedly adds nothing twice.
  scoring.idlingDuration = totalIdlingTime;
  scoring.waitingDuration = totalWaitingTime;
  scoring.riddingDuration = totalRidingTime;
  scoring.carsRidden = carsRidden;
  scoring.carsOnRoad = carsOnRoad;
  scoring.carsUsed = carsUsed;
  scoring.passengersOnRoad = passengersOnRoad;
  scoring.passengersUsed = passengersUsed;
  scoring.destinationsOnRoad = static_cast<int>(destinations.size());
  scoring.destinationsUsed = destinationsUsed;
}

// --- HUD ---

std::string ManagerVevudoduRure::GetGameDayTimeString() const {
  // Day 2 with 36000 seconds reads "2D10H"; without a day cycle both parts are 0.
  const DayNightCycle* dnc = dayNightCycle.get();
  const int days = dnc ? dnc->GetFieldDays() : 0;
  const float seconds = dnc ? dnc->GetFieldSeconds() : 0;
  return std::to_string(days) + "D" + text::F0(seconds / 3600.0) + "H";
}

void ManagerVevudoduRure::UpdateUI() {
  Passenger* pass = currentPassenger.get();
  if (pass) {
    float yaw = std::fmod(pass->transform()->eulerAngles().y, 360.0f);
    // Brings the heading into 0 to 360: -90 becomes 270, shown as "W".
    if (yaw < 0) yaw += 360.0f;
    SetText(GMPassengerDirection, DegreesToCardinal(yaw));
  }
  SetText(GMCarsOnRoad, text::D3(carsOnRoad));
  SetText(GMCarsUsed, text::D3(carsUsed));
  SetText(GMPassengersOnRoad, text::D3(passengersOnRoad));
  SetText(GMPassengersUsed, text::D3(passengersUsed));
  SetText(GMCarsRidden, text::D3(carsRidden));
  if (!pass) return;
  switch (pass->GetStatus()) {
    case Passenger::Status::Idling: SetText(GMPassengerStatus, Localized("STATUS_IDLING")); break;
    case Passenger::Status::WaitingCar: SetText(GMPassengerStatus, Localized("STATUS_WAITING_FOR_A_CAR")); break;
    case Passenger::Status::Walking:
      SetText(GMPassengerStatus, Localized("STATUS_WALKING"));
      // A message about a met car no longer applies once the passenger walks or rides, so it goes
      // before its deadline.
      SetText(GMTicketStatus, "");
      break;
    case Passenger::Status::RidingCar:
      SetText(GMPassengerStatus, Localized("STATUS_RIDING_A_CAR"));
      SetText(GMTicketStatus, "");
      break;
    case Passenger::Status::ArrivedDestination:
      SetText(GMPassengerStatus, Localized("STATUS_ARRIVED_DESTINATION"));
      break;
    default: break;  // walking or looking around: the text stays
  }
}

void ManagerVevudoduRure::UpdateDateTime() {
  // One reading of the clock feeds the date, the time and the combined text, so the labels agree
  // with each other.
  clockTexts.Show(std::time(nullptr));
  SetText(GMDate, clockTexts.date());
  SetText(GMTime, clockTexts.time());
  const std::string gameClock = GetGameDayTimeString();
  SetText(GMGameDateTime, gameClock);
  SetText(GMIdlingTime, text::F2(totalIdlingTime));
  SetText(GMWaitingTime, text::F2(totalWaitingTime));
  SetText(GMRidingTime, text::F2(totalRidingTime));
  // The ordinary clocks above are always refreshed; the walk-around panel only while time is left.
  if (timeLeftForWalkAround < 0) return;
  SetText(WAMDateTime, clockTexts.dateTime());
  SetText(WAMGameDateTime, gameClock);
  const DayNightCycle* dnc = dayNightCycle.get();
  // Length of a game day in the unit of the time left, taken as 60 without a day cycle.
  const float perDay = dnc ? static_cast<float>(dnc->GetSpeed()) : 60.0f;
  // Guards the divisions below.
  if (perDay <= 0) return;
  // With 90 left and 60 per day, d is 1 and the remaining 30 are half a day, so the label reads
  // "1D12H remains".
  const int d = static_cast<int>(std::floor(timeLeftForWalkAround / perDay));
  const float h = std::fmod(timeLeftForWalkAround, perDay) / perDay * 24.0f;
  SetText(WAMTimeLeft, std::to_string(d) + "D" + text::F0(h) + "H remains");
}

void ManagerVevudoduRure::UpdateBannerAd() {
  AdSystem* ads = adsys.get();
  if (!ads) return;
  if (timeElapsed <= bannerAdStartTime) return;
  // The one timer measures both phases: time since the banner went while it is hidden, and time
  // since it was requested while it shows. Restarting it at each change makes the phases
  // alternate.
  if (bannerTimer > bannerAdOffDuration && !ads->BannerShowing("")) {
    ads->ShowBannerAd("");
    // Restarted on the request itself, so if no banner appears the next attempt waits another
    // bannerAdOffDuration.
    bannerTimer = 0;
    return;
  }
  if (bannerTimer > bannerAdOnDuration && ads->BannerShowing("")) {
    ads->DestroyBannerAd("");
    bannerTimer = 0;
  }
}

// --- Walk-around ---

void ManagerVevudoduRure::LetPassengerWalkAround() {
  // Walks the passenger around the stored arrival place, with the countdown set to the same
  // duration that the walk is given.
  Passenger* pass = currentPassenger.get();
  if (!pass) return;
  pass->ShowWaitingFlag(false);
  if (FPCameraController* cc = GetMainCameraController()) cc->FollowObject(pass->gameObject());
  pass->WalkAroundAtLocation(pass->GetArrivalPosition(), pass->GetArrivalRotation(), walkAroundDuration);
  timeLeftForWalkAround = walkAroundDuration;
}

// --- Tourist photo and share ---

void ManagerVevudoduRure::DeactivateRadarCamera() {
  // Acts on the camera's object, while UpdateCameraDisplayStatus switches the component; radarOn
  // and the stored setting stay untouched.
  if (Camera* cam = radarCamera.get()) cam->gameObject()->SetActive(false);
}

void ManagerVevudoduRure::TakeTouristShotOnArrival() {
  DeactivateRadarCamera();
  // Announced before the pose and the share, so listeners can prepare while the game is still
  // running.
  PassengerTakingPhoto.Invoke();
  Passenger* pass = currentPassenger.get();
  // Each link may be missing: without a ticket or destination the photo is still taken, with a
  // null destination.
  Ticket* ticket = pass ? pass->GetTicket() : nullptr;
  Destination* dest = ticket ? ticket->GetDestination() : nullptr;
  if (pass) {
    pass->TakePhotoAt(dest);
    pass->TurnFlashOn(true, flashDuration);
  }
  // The pose and the flash have to be set by now, because sharing stops game time at once.
  TakePhotoAndShare();
  if (dest) dest->PlayArrivalSound();
}

void ManagerVevudoduRure::TakePhotoAndShare() {
  // Both branches end in PassengerArrivedDestination: at once without a share component, otherwise
  // through FinishShareScreen and its delay.
  if (screenShotShare) StartShareScreen(false);
  else PassengerArrivedDestination.Invoke();
}

void ManagerVevudoduRure::TakeShotDuringWalkAround() {
  DeactivateRadarCamera();
  PassengerTakingPhoto.Invoke();
  // The true flag makes FinishShareScreen report the walk-around shot; without sharing it is
  // reported here.
  if (screenShotShare) StartShareScreen(true);
  else PassengerTakenWalkAroundShot.Invoke();
}

void ManagerVevudoduRure::CheckPhotoPosition() {
  // Until the passenger and the front destination both exist this returns and Update tries again.
  // The latch is set only after that test.
  if (inCheckPosition || !currentPassenger || currentDestinations.empty() || !currentDestinations.front()) return;
  inCheckPosition = true;
  DeactivateRadarCamera();
  PassengerTakingPhoto.Invoke();
  Passenger* pass = currentPassenger.get();
  Destination* dest = currentDestinations.front().get();
  pass->TakePhotoAt(dest);
  // The passenger has not travelled here, so the arrival place is filled in from the destination
  // for later use.
  pass->SetArrivalPosition(dest->GetArrivalPosition());
  pass->SetArrivalRotation(math::Identity());
  pass->TurnFlashOn(true, flashDuration);
  if (screenShotShare) StartShareScreen(false);
}

std::string ManagerVevudoduRure::ComposeShareMessage(const Destination* destination) const {
  // No destination gives an empty message, without even the hashtags.
  if (!destination) return "";
  const std::string place = BracketedLabel(destination->gameObject()->name());
  // The wording depends on the screen name: with one the sentence says who has arrived, without
  // one it says where the picture was taken.
  std::string msg = currentScreenName.empty()
                        ? Localized("PHOTOSHARE_TAKEN_AT") + " " + place
                        : currentScreenName + " " + Localized("PHOTOSHARE_HAS_ARRIVED_AT") + " " + place;
  return msg + ".\n" + hashtags;
}

void ManagerVevudoduRure::StartShareScreen(bool walkShareType) {
  ScreenShotSharing* share = screenShotShare.get();
  if (!share) return;
  sharing = true;
  // Saved before the scale is set to 0, as FinishShareScreen puts this value back.
  originalTimeScale = Time::timeScale();
  Time::SetTimeScale(0);
  walkingShare = walkShareType;
  goActiveStatus.clear();
  for (const Ref<GameObject>& entry : goHidden) {
    GameObject* go = entry.get();
    if (!go) continue;
    // An object listed twice is recorded once. A second record would be made after it was hidden
    // and would hold "inactive", and the restore would then leave it hidden.
    const bool known = std::any_of(goActiveStatus.begin(), goActiveStatus.end(),
                                   [go](const auto& rec) { return rec.first.get() == go; });
    if (!known) goActiveStatus.emplace_back(go, go->activeSelf());
    go->SetActive(false);
  }
  // Drops earlier listeners so that one finished share leads to one FinishShareScreen.
  share->FinishedProcessing.RemoveAllListeners();
  share->FinishedProcessing.AddListener(this, &ManagerVevudoduRure::FinishShareScreen);
  const std::string subject = Localized("PHOTOSHARE_SUBJECT");
  const Destination* concerned = nullptr;
  if (!walkShareType) {
    // An arrival share names the first spawned destination, while a walk-around share follows the
    // passenger's ticket.
    concerned = currentDestinations.empty() ? nullptr : currentDestinations.front().get();
  } else if (Passenger* pass = currentPassenger.get()) {
    if (Ticket* ticket = pass->GetTicket()) concerned = ticket->GetDestination();
  }
  share->Share(subject, ComposeShareMessage(concerned), Localized("SHARING_CHOOSER_HEADING"), 0.5f);
}

void ManagerVevudoduRure::FinishShareScreen() {
  // Gives each hidden object the active state it had before, so one that was already off stays
  // off.
  for (const Ref<GameObject>& entry : goHidden) {
    GameObject* go = entry.get();
    if (!go) continue;
    for (const auto& rec : goActiveStatus)
      if (rec.first.get() == go) go->SetActive(rec.second);
  }
  goActiveStatus.clear();
  // Game time runs again before the listeners below are told, so they start under the original
  // scale.
  Time::SetTimeScale(originalTimeScale);
  if (ScreenShotSharing* share = screenShotShare.get())
    share->FinishedProcessing.RemoveListener(this, &ManagerVevudoduRure::FinishShareScreen);
  sharing = false;
  // Read after the share has closed, from the type that StartShareScreen stored.
  if (walkingShare) PassengerTakenWalkAroundShot.Invoke();
  StartRoutine(DelayedShowResults(photoShotShowDuration));
}

Routine ManagerVevudoduRure::DelayedShowResults(float delay) {
  // Counts real seconds, so the photo stays up equally long at any time scale.
  co_await WaitRealSeconds(delay);
  PassengerArrivedDestination.Invoke();
}

// --- Trace ---

void ManagerVevudoduRure::WriteState(StateWriter& state) const {
  LevelManager::WriteState(state);
  // The base switches are written outside this scope and the ride figures inside it.
  StateScope level(state, "level");
  state.Set("carsOnRoad", carsOnRoad);
  state.Set("carsUsed", carsUsed);
  state.Set("carsRidden", carsRidden);
  state.Set("timeElapsed", timeElapsed);
  state.Set("idling", totalIdlingTime);
  state.Set("waiting", totalWaitingTime);
  state.Set("riding", totalRidingTime);
  state.Set("timeLeftForWalkAround", timeLeftForWalkAround);
  const Destination* dest = currentDestinations.empty() ? nullptr : currentDestinations.front().get();
  if (dest) state.Set("destination", dest->gameObject()->name());
  else state.SetNull("destination");
  if (const Ticket* t = currentTicket.get()) state.Set("ticket", t->gameObject()->name());
  else state.SetNull("ticket");
  std::vector<std::string> items;
  for (const Ref<GameObject>& go : roadSideItemsSpawned)
    if (go) items.push_back(go->name());
  state.SetStrings("roadsideItems", items);
}

}  // namespace fw::game
