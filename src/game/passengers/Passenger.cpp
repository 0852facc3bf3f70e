/*
 * Moves a passenger between waiting, walking, riding and arriving, with currentStatus deciding
 * what input does. Update reads taps while idling, waiting or riding and turns them into calls on
 * the ticket. GotoLocation starts a walk that two routines carry on: one waits for the arrival,
 * the next settles the passenger and raises the arrival event. BoardCar and GetOffCar remove and
 * restore the physics body around a ride and change the camera view. The agent and audio source
 * are looked up in Start, and either may be missing.
 */
#include "game/passengers/Passenger.h"

#include <glm/geometric.hpp>
#include "engine/core/StateWriter.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "game/cameras/FPCameraController.h"
#include "game/rides/Destination.h"
#include "game/rides/Ticket.h"
#include "game/vehicles/Car.h"

namespace fw::game {

const char* Passenger::StatusName(Status s) {
  switch (s) {
    case Status::Idling: return "Idling";
    case Status::WaitingCar: return "WaitingCar";
    case Status::Walking: return "Walking";
    case Status::RidingCar: return "RidingCar";
    case Status::ArrivedDestination: return "ArrivedDestination";
    case Status::WalkingAround: return "WalkingAround";
    case Status::LookingAround: return "LookingAround";
  }
  return "Idling";
}

namespace {
FPCameraController* CameraControllerOf(LevelManager* m) { return m ? m->GetMainCameraController() : nullptr; }
}  // namespace

Ticket* Passenger::GetTicket() const { return ticket.get(); }
Car* Passenger::GetCarBoarded() const { return carBoarded.get(); }

// Two commands per second give 0.5 s between taps; zero or less means no waiting time.
float Passenger::CommandInterval() const { return commandsPerSecond > 0 ? 1.0f / commandsPerSecond : 0.0f; }

void Passenger::Awake() { radarItemObject = RadarItem::CreateFor(radarItem.get(), transform(), false); }

void Passenger::Start() {
  audsrc = GetComponent<AudioSource>();
  agent = GetComponent<NavMeshAgent>();
  FollowGameManagerAtStart();
  currentStatus = Status::Idling;
  timeSinceLastCommand = CommandInterval();  // the first tap is taken at once
  PlayIdlingLoop();
  // A photo staged before this first frame (the level's photo check) keeps its view.
  if (FPCameraController* cc = CameraControllerOf(GetGameManager());
      cc && cc->GetCurrentView() != FPCameraController::View::TouristPhoto)
    cc->FollowObject(gameObject());
}

void Passenger::Update() {
  timeSinceLastCommand += Time::deltaTime();
  switch (currentStatus) {
    case Status::Idling:
    case Status::WaitingCar:
    case Status::RidingCar:
      HandleTaps();
      break;
    case Status::WalkingAround:
    case Status::LookingAround:
      // Raises the same event as the timed end in EndWalkAround, but leaves the status and the
      // time scale alone.
      if (Input::GetButton("Cancel")) WalkAroundFinished.Invoke();
      break;
    case Status::Walking:
    case Status::ArrivedDestination:
      break;
  }
}

void Passenger::HandleTaps() {
  // Taps count only at normal speed, so a paused game (time scale 0) takes none.
  if (Time::timeScale() != 1.0f || !Input::GetButton("Fire1")) return;
  float height = 0;
  switch (Application::platform()) {
    case PlatformKind::DesktopPlayer:
    case PlatformKind::DevelopmentEditor:
      height = Input::mousePosition().y;
      break;
    case PlatformKind::TouchDevice:
      if (Input::touchCount() == 0) return;
      height = Input::GetTouch(0).position.y;
      break;
    default:
      return;
  }
  // Only the part of the screen below the ratio takes taps: with 0.25 and a height of 1000, y =
  // 249 counts and y = 250 does not.
  if (height >= fire1ScreenRatio * static_cast<float>(Screen::height())) return;
  if (timeSinceLastCommand < CommandInterval()) return;
  Ticket* t = ticket.get();
  if (!t) return;
  const bool inCar = carBoarded.get() != nullptr;
  if (currentStatus == Status::Idling && !inCar) {
    // The status changes before the ticket is called, so a status set during that call is not
    // overwritten here.
    currentStatus = Status::WaitingCar;
    ShowWaitingFlag(true);
    t->CallCar();
    timeSinceLastCommand = 0;
  } else if (currentStatus == Status::WaitingCar && !inCar) {
    currentStatus = Status::Idling;
    ShowWaitingFlag(false);
    t->CancelCallCar();
    timeSinceLastCommand = 0;
  } else if (currentStatus == Status::RidingCar && inCar) {
    // The status stays RidingCar here; GetOffCar is what returns it to Idling.
    t->AlightCar();
    timeSinceLastCommand = 0;
  }
}

void Passenger::AssignedTicket(Ticket* val) {
  // Null is ignored, so a ticket can be replaced but not cleared through this method.
  if (val) ticket = val;
}

void Passenger::PlayIdlingLoop() {
  AudioSource* src = audsrc.get();
  if (!src || !idlingSound) return;
  src->clip = idlingSound;
  src->loop = true;
  src->Play();
}

// --- Walking ---

void Passenger::GotoLocation(const Vec3& pos, float settlingDuration, bool isDestination) {
  // Update ignores taps in this status, so a car cannot be called or cancelled during the walk.
  currentStatus = Status::Walking;
  if (AudioSource* src = audsrc.get(); src && walkingStepsSound) {
    src->clip = walkingStepsSound;
    src->loop = true;
    src->Play();
  }
  if (FPCameraController* cc = CameraControllerOf(GetGameManager())) cc->FollowObject(gameObject());
  if (NavMeshAgent* a = agent.get()) {
    ShowWaitingFlag(false);
    AllowTurningRotation();
    // Arriving and boarding both leave the agent disabled, so it is switched on again before it
    // gets the new destination.
    a->SetEnabled(true);
    if (a->live()) a->SetIsStopped(false);
    a->SetDestination(pos);
  }
  // A new walk replaces one still under way, so only the latest one settles.
  if (walkRoutine) StopRoutine(walkRoutine);
  walkRoutine = StartRoutine(WaitUntilArrivedLocation(settlingDuration, isDestination));
}

// Checks once per frame whether the passenger is within POSITIONMARGIN of the agent's destination.
// Without an agent there is no walk to wait for, and settling starts at once.
Routine Passenger::WaitUntilArrivedLocation(float settlingDuration, bool isDestination) {
  if (agent) {
    for (;;) {
      // Fetched anew after every wait, since the agent may be gone by the next frame; losing it
      // ends the wait.
      NavMeshAgent* a = agent.get();
      if (!a || glm::distance(a->destination(), transform()->position()) <= POSITIONMARGIN) break;
      co_await NextFrame();
    }
    if (NavMeshAgent* a = agent.get()) {
      a->SetIsStopped(true);
      a->SetEnabled(false);
    }
  }
  // Cleared before settling begins, so that a later GotoLocation does not try to stop a walk that
  // is already over.
  walkRoutine = 0;
  StartRoutine(SettleDownAtLocation(settlingDuration, isDestination));
  co_await NextFrame();
}

Routine Passenger::SettleDownAtLocation(float settlingDuration, bool isDestination) {
  // Stops the sound only if the footsteps are still the current clip, so another clip set in the
  // meantime plays on.
  if (AudioSource* src = audsrc.get(); src && walkingStepsSound && src->clip == walkingStepsSound) src->Stop();
  if (settlingDuration > 0) co_await WaitRealSeconds(settlingDuration);
  // Taken after the settling time, so the stored pose is the one the passenger came to rest in.
  arrivalPosition = transform()->position();
  arrivalRotation = transform()->rotation();
  FreezeAllRotations();
  if (isDestination) {
    // Listeners run while the status is still the earlier one, and whatever status they set is
    // replaced on the next line.
    ArrivedDestination.Invoke();
    currentStatus = Status::ArrivedDestination;
  } else {
    // A waiting point raises only its event and sets no status, so one set by a listener remains.
    ArrivedWaitingPoint.Invoke();
  }
  co_await NextFrame();
}

// --- Riding ---

void Passenger::BoardCar(Car* cval) {
  if (!cval) return;
  SetUpComponentsForRiding();
  // Set before BoardedCar is raised, so listeners already find the car through GetCarBoarded. The
  // status follows only after the event.
  carBoarded = cval;
  BoardedCar.Invoke();
  currentStatus = Status::RidingCar;
  if (FPCameraController* cc = CameraControllerOf(GetGameManager())) cc->EyeViewObject(gameObject());
  if (Ticket* t = ticket.get()) t->CheckDestinaion();
}

void Passenger::GetOffCar() {
  // Cleared before GotOffCar is raised, so listeners see no car. The physics body returns only
  // after that event.
  carBoarded.reset();
  currentStatus = Status::Idling;
  PlayIdlingLoop();
  if (FPCameraController* cc = CameraControllerOf(GetGameManager())) cc->FollowObject(gameObject());
  GotOffCar.Invoke();
  SetUpComponentsAfterRiding();
}

void Passenger::SetUpComponentsForRiding() {
  if (Rigidbody* rb = rigidbdy.get()) {
    Component::Destroy(rb);
    // Emptied at once, because SetUpComponentsAfterRiding adds a new body only when this reference
    // is empty.
    rigidbdy.reset();
  }
  if (NavMeshAgent* a = agent.get()) a->SetEnabled(false);
}

void Passenger::SetUpComponentsAfterRiding() {
  // A second get-off without a ride in between keeps the body it has.
  if (!rigidbdy) rigidbdy = gameObject()->AddComponent<Rigidbody>();
  // The new body knows nothing of the old one's settings, so mass, gravity and constraints are
  // given again.
  FreezeAllRotations();
  if (NavMeshAgent* a = agent.get()) a->SetVelocity(Vec3{0, 0, 0});
}

void Passenger::FreezeAllRotations() {
  Rigidbody* rb = rigidbdy.get();
  if (!rb) return;
  rb->mass = mass;
  rb->useGravity = true;
  rb->angularVelocity = Vec3{0, 0, 0};
  rb->constraints = RigidbodyConstraints::FreezeRotation;
}

// Leaves only the Y axis free: a walking passenger can turn but not tip over. FreezeAllRotations
// closes it again on arrival.
void Passenger::AllowTurningRotation() {
  if (Rigidbody* rb = rigidbdy.get())
    rb->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
}

// --- Photo and walk-around ---

void Passenger::TakePhotoAt(Destination* destination) {
  if (!destination) return;
  // Also before this passenger's first frame, when the agent is not looked up yet.
  if (NavMeshAgent* a = agent ? agent.get() : GetComponent<NavMeshAgent>()) a->SetEnabled(false);
  Transform* spot = destination->GetPhotoTakingTransform();
  Transform* t = transform();
  if (spot) {
    t->SetPosition(spot->position());
    t->SetRotation(math::LookRotation(spot->forward()));
  }
  const float shift = Random::Range(-photoTakingXOffset, photoTakingXOffset);
  // Follows the rotation above, since the shift runs along the passenger's own right axis. It
  // grows with the scale: a shift of 1.5 at scale 2 moves 3 units. Without a photo spot it starts
  // from the current position.
  t->SetPosition(t->position() + t->right() * (shift * t->worldScale().x));
  if (FPCameraController* cc = CameraControllerOf(GetGameManager())) cc->TouristPhotoViewObject(gameObject());
}

void Passenger::TurnFlashOn(bool tgtstatus, float toggleDelay) {
  Transform* flash = transform()->Find("Main Camera/Flash");
  if (!flash) return;
  flash->gameObject()->SetActive(tgtstatus);
  // TurnFlashOn(true, 0.2f) lights the flash and later calls TurnFlashOn(false, 0); the zero delay
  // ends the chain there.
  if (toggleDelay > 0) StartRoutine(TimedTurnFlashOn(!tgtstatus, toggleDelay));
}

Routine Passenger::TimedTurnFlashOn(bool tgtstatus, float delay) {
  if (delay > 0) co_await WaitRealSeconds(delay);
  TurnFlashOn(tgtstatus, 0);
}

void Passenger::WalkAroundAtLocation(const Vec3& startingPosition, const Quat& startingRotation, float duration) {
  transform()->SetPositionAndRotation(startingPosition, startingRotation);
  NavMeshHit hit;
  // Moves the start onto the nearest walkable point within the sampling distance; if none is
  // found, the given position stands.
  if (NavMesh::SamplePosition(startingPosition, hit, WALKAROUNDSAMPLINGDISTANCE, NavMesh::AllAreas))
    transform()->SetPosition(hit.position);
  // Time must run while the passenger looks around; EndWalkAround sets the scale back to 0 before
  // raising WalkAroundFinished.
  Time::SetTimeScale(1);
  currentStatus = Status::LookingAround;
  StartRoutine(EndWalkAround(duration));
}

Routine Passenger::EndWalkAround(float delay) {
  co_await WaitRealSeconds(delay);
  Time::SetTimeScale(0);
  WalkAroundFinished.Invoke();
  co_await NextFrame();
}

void Passenger::OnCollisionEnter(const Collision& c) {
  // Falls back to the collider's object when the collision names none; with neither, the hit is
  // ignored.
  GameObject* other = c.gameObject ? c.gameObject : (c.collider ? c.collider->gameObject() : nullptr);
  if (!other || !other->CompareTag("Cars")) return;
  if (AudioSource* src = audsrc.get(); src && painSound) src->PlayOneShot(painSound);
}

void Passenger::WriteState(StateWriter& state) const {
  Vec3 p = transform()->position();
  StateScope s(state, "passenger");
  state.Set("name", gameObject()->name());
  state.Set("pos", p);
  state.Set("status", StatusName(currentStatus));
}

}  // namespace fw::game
