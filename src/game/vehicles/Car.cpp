/*
 * Runs a ride as a chain of requests and events. PullUpRequest stops the agent and PulledUp
 * follows once the car stands still; LoadPassenger and UnloadPassenger then only subscribe to the
 * passenger's own events, and those release the agent again. Start fetches the sibling components,
 * and the methods check for a missing one before using it. Energy use is refreshed in Update from
 * the agent's stopped flag, while visibility is kept by both a repeating check and the renderer
 * callbacks.
 */
#include "game/vehicles/Car.h"

#include <glm/geometric.hpp>
#include "engine/core/StateWriter.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/passengers/Passenger.h"

namespace fw::game {

Ref<Camera> Car::mainCamera;

const char* Car::StatusName(Status s) {
  switch (s) {
    case Status::Available: return "Available";
    case Status::Occupied: return "Occupied";
    case Status::OutOfService: return "OutOfService";
  }
  // Reached only by a value outside the enum, for instance one cast from an integer.
  return "OutOfService";
}

void Car::Awake() { radarItemObject = RadarItem::CreateFor(radarItem.get(), transform(), false); }

void Car::Start() {
  audsrc = GetComponent<AudioSource>();
  agent = GetComponent<NavMeshAgent>();
  carEnergy = GetComponent<Energy>();
  dummyRenderer = GetComponent<Renderer>();
  if (!mainCamera) mainCamera = Camera::main();
  FollowGameManagerAtStart();
  if (dummyRenderer) {
    // The direct call sets the flag at once instead of leaving it to the first repeat.
    CheckVisibility();
    RepeatEvery([this] { CheckVisibility(); }, 2, 2, "CheckVisibility");
  }
  if (Energy* e = carEnergy.get()) e->SetStatus(Energy::Status::Consuming);
  RunningSound();
}

void Car::Update() {
  Energy* e = carEnergy.get();
  // A requested draw stays pending here, because its flag is cleared only further down.
  if (!e) return;  // a car without its store has nothing to account
  if (randomizeEnergySettings) {
    e->RandomizeMaxEnergy(loweBoundMaxEnergy, upperBoundMaxEnergy);
    e->RandomizeEnergy(lowerBoundInitialEnergyPercent, upperBoundInitialEnergyPercent);
    e->SetConsumptionRate(energyConsumptionRate);
    randomizeEnergySettings = false;
  }
  // Overrides the rate set by a draw in the same frame: with a rate of 0.2, a stopped car gets 0
  // and a moving one 0.2. Without an agent the store keeps its last rate.
  if (NavMeshAgent* a = agent.get()) e->SetConsumptionRate(a->isStopped() ? 0 : energyConsumptionRate);
}

// --- Ride requests ---

Car::Status Car::PickUpRequest(Passenger* /*pval*/) {
  // Only answers and sounds the horn. The status does not change here, so an Available answer
  // reserves nothing; PullUpRequest is what makes the car Occupied.
  switch (status) {
    case Status::Available:
      if (soundOn) AvailableCarHornSound();
      return Status::Available;
    case Status::Occupied:
      if (soundOn) OccupiedCarHornSound();
      return Status::Occupied;
    case Status::OutOfService:
      if (soundOn) OutOfServiceCarHornSound();
      return Status::OutOfService;
  }
  return Status::OutOfService;
}

// The car does not leave yet: StartOffLoaded runs when the passenger reports BoardedCar. A null
// passenger leaves the current one in place.
void Car::LoadPassenger(Passenger* pval) {
  if (!pval) return;
  passenger = pval;
  // One registration per car, however often it carries this passenger.
  pval->BoardedCar.RemoveListener(this, &Car::StartOffLoaded);
  pval->BoardedCar.AddListener(this, &Car::StartOffLoaded);
}

void Car::StartOffLoaded() {
  NavMeshAgent* a = agent.get();
  Passenger* p = passenger.get();
  if (!a || !p) return;
  // Unsubscribed so that a later boarding by the same passenger, perhaps into another car, does
  // not start this one.
  p->BoardedCar.RemoveListener(this, &Car::StartOffLoaded);
  PassengerLoaded.Invoke();
  a->SetIsStopped(false);
  AcceleratingSound();
  RunningSound();
}

// True from LoadPassenger on, even before the passenger has finished boarding, until
// StartOffUnloaded clears the reference.
bool Car::DropdownRequest() { return passenger.get() != nullptr; }

// Keeps the passenger and the stop until GotOffCar arrives. Removing before adding holds the
// registration to one, even if this is called twice.
void Car::UnloadPassenger() {
  Passenger* p = passenger.get();
  if (!p) return;
  p->GotOffCar.RemoveListener(this, &Car::StartOffUnloaded);
  p->GotOffCar.AddListener(this, &Car::StartOffUnloaded);
}

void Car::StartOffUnloaded() {
  NavMeshAgent* a = agent.get();
  if (Passenger* p = passenger.get(); a && p) {
    p->GotOffCar.RemoveListener(this, &Car::StartOffUnloaded);
    passenger.reset();
    a->SetIsStopped(false);
    AcceleratingSound();
    RunningSound();
    // Listeners find the passenger reference already empty, but the status not yet back to
    // Available.
    PassengerUnloaded.Invoke();
  }
  // A car taken out of service during the ride stays out of service. Otherwise it becomes
  // Available even when the agent or passenger is gone.
  if (status != Status::OutOfService) SetStatus(Status::Available);
}

// True means the stop was accepted, not that the car stands still; callers wait for PulledUp. A
// car already stopped skips the status change and the braking sound but still gets its PulledUp.
bool Car::PullUpRequest() {
  NavMeshAgent* a = agent.get();
  if (!a) return false;
  if (!a->isStopped()) {
    a->SetIsStopped(true);
    if (!a->isStopped()) return false;  // off the mesh: the stop did not take
    SetStatus(Status::Occupied);
    BrakingSound();
  }
  StartRoutine(WaitForCompleteStop());
  return true;
}

Routine Car::WaitForCompleteStop() {
  for (;;) {
    NavMeshAgent* a = agent.get();
    // A length is never negative, so this waits for a velocity of exactly zero. Losing the agent
    // also ends the wait, and PulledUp is still sent.
    if (!a || glm::length(a->velocity()) <= 0) break;
    co_await NextFrame();
  }
  PulledUp.Invoke();
  co_await NextFrame();
}

Vec3 Car::GetPosition() const { return transform()->position(); }
Passenger* Car::GetPassenger() const { return passenger.get(); }
NavMeshAgent* Car::GetAgent() const { return agent.get(); }

// --- Status, energy, camera ---

void Car::SetStatus(Status val) {
  // Stored before the event, so listeners that ask for the status get the new one. Setting the
  // same status again sends its event again.
  status = val;
  switch (val) {
    case Status::Available: StatusToAvailable.Invoke(); break;
    case Status::Occupied: StatusToOccupied.Invoke(); break;
    case Status::OutOfService: StatusToOutOfService.Invoke(); break;
  }
}

float Car::GetEnergyValue() const {
  Energy* e = carEnergy.get();
  return e ? e->GetEnergy() : -1;
}
float Car::GetMaxEnergyValue() const {
  Energy* e = carEnergy.get();
  return e ? e->GetMaxEnergy() : -1;
}
float Car::GetPowerUsage() const {
  Energy* e = carEnergy.get();
  return e ? e->GetConsumptionRate() : -1;
}

// Only stores the bounds and raises the flag; Update does the draw. A second call before that
// replaces the first.
void Car::RandomizeEnergySettings(float lbme, float ubme, float lbie, float ubie, float ecr) {
  loweBoundMaxEnergy = lbme;
  upperBoundMaxEnergy = ubme;
  lowerBoundInitialEnergyPercent = lbie;
  upperBoundInitialEnergyPercent = ubie;
  energyConsumptionRate = ecr;
  randomizeEnergySettings = true;
  Wake();  // a draw is never put off
}

float Car::CarCameraSeparation() const {
  Camera* cam = mainCamera.get();
  if (!cam) return 0;
  // Projects the offset on the view direction, so sideways distance does not count. With the
  // camera at the origin facing (0, 0, 1), a car at (3, 0, 10) gives 10 and one at (3, 0, -10)
  // gives -10.
  return glm::dot(GetPosition() - cam->transform()->position(), cam->transform()->forward());
}

// Straight-line distance in any direction, measured from the current main camera rather than the
// shared reference. A distance equal to the margin is not near.
bool Car::IsNearCamera(float margin) const {
  Camera* cam = Camera::main();
  if (!cam) return false;
  return glm::distance(GetPosition(), cam->transform()->position()) < margin;
}

void Car::CheckVisibility() {
  Renderer* r = dummyRenderer.get();
  if (!r) return;
  // The same lock covers the writes in the two visibility callbacks.
  std::lock_guard<std::mutex> lock(visibilityToken.m);
  visibleByAnyCamera = r->isVisible();
  if (visibleByAnyCamera) Wake();
}

// A car seen, or one that starts a sound, is woken from a far taxi's sleep: both end its wait.
void Car::OnBecameVisible() {
  std::lock_guard<std::mutex> lock(visibilityToken.m);
  visibleByAnyCamera = true;
  Wake();
}

void Car::OnBecameInvisible() {
  std::lock_guard<std::mutex> lock(visibilityToken.m);
  visibleByAnyCamera = false;
}

void Car::OnTriggerEnter(Collider& other) {
  NavMeshAgent* a = agent.get();
  // A stopped car stays silent, so passengers walking up to board do not set off the alert.
  if (other.gameObject()->CompareTag("Passengers") && a && !a->isStopped()) AlertingSound();
}

// --- Sounds ---

void Car::RunningSound() {
  AudioSource* src = audsrc.get();
  if (!src || !carRunningSound) return;
  // Takes over the source's clip and loop setting, which OneShot leaves alone.
  src->clip = carRunningSound;
  src->loop = true;
  src->Play();
  soundStarted = true;
  Wake();
}

// Does not test soundOn; the horn methods do that themselves. Without a source or clip it returns
// early, so soundStarted is set only when something was played.
void Car::OneShot(const AudioClipPtr& clip) {
  AudioSource* src = audsrc.get();
  if (!src || !clip) return;
  src->PlayOneShot(clip);
  soundStarted = true;
  Wake();
}

void Car::AcceleratingSound() { OneShot(carAccelerateSound); }
void Car::BrakingSound() { OneShot(carBrakingSound); }
void Car::AlertingSound() { OneShot(carAlertingSound); }
void Car::AvailableCarHornSound() {
  if (soundOn) OneShot(availableCarHornSound);
}
void Car::OccupiedCarHornSound() {
  if (soundOn) OneShot(occupiedCarHornSound);
}
void Car::OutOfServiceCarHornSound() {
  if (soundOn) OneShot(outOfServiceCarHornSound);
}

void Car::WriteState(StateWriter& state) const {
  StateScope car(state, "cars", true);
  // Virtual, so a derived car can change its keys inside the same "cars" entry.
  WriteCarEntry(state);
}

void Car::WriteCarEntry(StateWriter& state) const {
  Vec3 p = GetPosition();
  NavMeshAgent* a = agent.get();
  state.Set("name", gameObject()->name());
  state.Set("pos", p);
  state.Set("status", StatusName(status));
  state.Set("energy", GetEnergyValue());
  // A car without an agent is reported as stopped.
  state.Set("stopped", a ? a->isStopped() : true);
}

}  // namespace fw::game
