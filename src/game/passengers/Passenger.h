// A rider of the taxis: turns the player's taps into ride commands for its ticket, walks to a
// point on the navigation mesh and reports its arrival, boards and leaves cars (walking on its
// own agent or carried by the car), poses for the tourist photo and runs the walk-around.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/core/LevelManager.h"  // ManagedActor needs it complete
#include "game/core/ManagerStatus.h"
#include "game/cameras/RadarItem.h"

namespace fw {
class NavMeshAgent;
class Rigidbody;
}  // namespace fw

namespace fw::game {

class Car;
class Destination;
class Ticket;

class Passenger : public ManagedActor {
  FW_COMPONENT(Passenger)
 public:
  enum class Status : int {
    Idling = 0,
    WaitingCar = 1,
    Walking = 2,
    RidingCar = 3,
    ArrivedDestination = 4,
    WalkingAround = 5,
    LookingAround = 6
  };
  static const char* StatusName(Status s);

  static constexpr float fire1ScreenRatio = 0.6f;
  static constexpr float POSITIONMARGIN = 10.0f;
  // How far around a walk-around start point the mesh is searched.
  static constexpr float WALKAROUNDSAMPLINGDISTANCE = 50.0f;

  // --- Set on the template ---
  Ref<RadarItem> radarItem;  // marker template
  float mass = 50;
  float waitingPointSettleTime = 0.5f;
  int commandsPerSecond = 2;
  float photoTakingXOffset = 3;
  AudioClipPtr idlingSound;
  AudioClipPtr walkingStepsSound;
  AudioClipPtr painSound;

  Event ArrivedWaitingPoint{"ArrivedWaitingPoint", this};
  Event BoardedCar{"BoardedCar", this};
  Event GotOffCar{"GotOffCar", this};
  Event ArrivedDestination{"ArrivedDestination", this};
  Event WalkAroundFinished{"WalkAroundFinished", this};

  // --- Overridable, in this slot order ---
  void SwitchLights(bool tgtstatus) override { ManagedActor::SwitchLights(tgtstatus); }
  void SwitchSound(bool tgtstatus) override { ManagedActor::SwitchSound(tgtstatus); }
  virtual void ShowWaitingFlag(bool /*tgtstatus*/) {}

  // --- Ride operations (mostly from the ticket) ---
  void AssignedTicket(Ticket* val);
  void GotoLocation(const Vec3& pos, float settlingDuration, bool isDestination);
  void BoardCar(Car* cval);
  void GetOffCar();
  void TakePhotoAt(Destination* destination);
  void TurnFlashOn(bool tgtstatus, float toggleDelay);
  void WalkAroundAtLocation(const Vec3& startingPosition, const Quat& startingRotation, float duration);

  Status GetStatus() const { return currentStatus; }
  void SetStatus(Status val) { currentStatus = val; }
  Ticket* GetTicket() const;
  Car* GetCarBoarded() const;
  RadarItem* GetRadarItemObject() const { return radarItemObject.get(); }
  void SetArrivalPosition(const Vec3& val) { arrivalPosition = val; }
  Vec3 GetArrivalPosition() const { return arrivalPosition; }
  void SetArrivalRotation(const Quat& val) { arrivalRotation = val; }
  Quat GetArrivalRotation() const { return arrivalRotation; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const Collision& c) override;
  void WriteState(StateWriter& state) const override;

 protected:
  // One frame of tap handling (taps are read only at time scale 1).
  void HandleTaps();
  void SetUpComponentsForRiding();
  void SetUpComponentsAfterRiding();
  void FreezeAllRotations();
  void AllowTurningRotation();
  void PlayIdlingLoop();
  Routine WaitUntilArrivedLocation(float settlingDuration, bool isDestination);
  Routine SettleDownAtLocation(float settlingDuration, bool isDestination);
  Routine TimedTurnFlashOn(bool tgtstatus, float delay);
  Routine EndWalkAround(float delay);

  // Seconds between accepted taps (no limit when commandsPerSecond is not positive).
  float CommandInterval() const;

  Ref<Rigidbody> rigidbdy;  // none until the first ride ends
  Ref<NavMeshAgent> agent;

 private:
  Vec3 arrivalPosition{0, 0, 0};
  Quat arrivalRotation{1, 0, 0, 0};
  Status currentStatus = Status::Idling;
  Ref<Ticket> ticket;
  Ref<Car> carBoarded;
  Ref<RadarItem> radarItemObject;
  float timeSinceLastCommand = 0;
  RoutineId walkRoutine = 0;  // the arrival wait of the walk under way
};

}  // namespace fw::game
