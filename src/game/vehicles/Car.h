// A vehicle of the city: keeps its service status, answers a ticket's pick-up, pull-up and
// drop-down requests, seats and unseats a passenger, stops and releases its path agent (it
// never picks a destination itself), plays its engine and horn sounds and drives its energy
// store's consumption from whether the agent moves.
#pragma once
#include <mutex>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/core/LevelManager.h"  // ManagedActor needs it complete
#include "game/core/ManagerStatus.h"
#include "game/cameras/RadarItem.h"
#include "game/vehicles/Energy.h"

namespace fw {
class Camera;
class NavMeshAgent;
class Renderer;
}  // namespace fw

namespace fw::game {

class Passenger;

class Car : public ManagedActor {
  FW_COMPONENT(Car)
 public:
  enum class Status : int { Available = 0, Occupied = 1, OutOfService = 2 };
  static const char* StatusName(Status s);

  // --- Set on the template ---
  Ref<RadarItem> radarItem;  // marker template
  AudioClipPtr carAccelerateSound;
  AudioClipPtr carAlertingSound;
  AudioClipPtr carRunningSound;
  AudioClipPtr carBrakingSound;
  AudioClipPtr availableCarHornSound;
  AudioClipPtr occupiedCarHornSound;
  AudioClipPtr outOfServiceCarHornSound;
  float animationSeparationThreshold = 65;
  float closenessSeparationThreshold = 20;

  Event PulledUp{"PulledUp", this};
  Event PassengerLoaded{"PassengerLoaded", this};
  Event PassengerUnloaded{"PassengerUnloaded", this};
  Event StatusToAvailable{"StatusToAvailable", this};
  Event StatusToOccupied{"StatusToOccupied", this};
  Event StatusToOutOfService{"StatusToOutOfService", this};

  // --- Ride requests (from the ticket), in this slot order ---
  virtual Status PickUpRequest(Passenger* pval);
  virtual void LoadPassenger(Passenger* pval);
  virtual void StartOffLoaded();
  virtual bool DropdownRequest();
  virtual void UnloadPassenger();
  virtual bool PullUpRequest();
  void SwitchLights(bool tgtstatus) override { ManagedActor::SwitchLights(tgtstatus); }
  void SwitchSound(bool tgtstatus) override { ManagedActor::SwitchSound(tgtstatus); }

  void StartOffUnloaded();
  Vec3 GetPosition() const;
  Passenger* GetPassenger() const;

  // --- Status, energy, camera ---
  Status GetStatus() const { return status; }
  Energy* GetEnergy() const { return carEnergy.get(); }
  // -1 without an energy store.
  float GetEnergyValue() const;
  float GetMaxEnergyValue() const;
  float GetPowerUsage() const;
  // Drawn on the next frame: maximum in [lbme, ubme], initial fraction in [lbie, ubie].
  void RandomizeEnergySettings(float lbme, float ubme, float lbie, float ubie, float ecr);
  // Signed distance ahead of the shared main camera; 0 without one.
  float CarCameraSeparation() const;
  bool IsNearCamera(float margin) const;
  bool IsVisibleByAnyCamera() const { return visibleByAnyCamera; }
  RadarItem* GetRadarItemObject() const { return radarItemObject.get(); }
  NavMeshAgent* GetAgent() const;

  // --- Sounds ---
  void RunningSound();
  void AcceleratingSound();
  void BrakingSound();
  void AlertingSound();
  void AvailableCarHornSound();
  void OccupiedCarHornSound();
  void OutOfServiceCarHornSound();

  void CheckVisibility();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnBecameVisible() override;
  void OnBecameInvisible() override;
  void WriteState(StateWriter& state) const override;

 protected:
  // The keys of this car's entry in the trace's state line.
  virtual void WriteCarEntry(StateWriter& state) const;
  void SetStatus(Status val);
  Routine WaitForCompleteStop();
  // RandomizeEnergySettings was called and the draw waits for the next frame.
  bool EnergyDrawPending() const { return randomizeEnergySettings; }

  // Shared by all cars; taken by the first car that starts.
  static Ref<Camera> mainCamera;
  Ref<Energy> carEnergy;  // required
  Ref<NavMeshAgent> agent;
  Ref<Passenger> passenger;
  // Set whenever the car starts a sound on its source (the clip or a one-shot): until then the
  // source stays as the taxi's level of detail last left it.
  bool soundStarted = false;

 private:
  void OneShot(const AudioClipPtr& clip);

  // A lock of its own per car; a copied car gets a fresh one.
  struct Token {
    std::mutex m;
    Token() = default;
    Token(const Token&) {}
  };

  Ref<Renderer> dummyRenderer;
  bool visibleByAnyCamera = false;
  Token visibilityToken;
  Status status = Status::Available;
  Ref<RadarItem> radarItemObject;
  bool randomizeEnergySettings = false;
  float loweBoundMaxEnergy = 0, upperBoundMaxEnergy = 0;
  float lowerBoundInitialEnergyPercent = 0, upperBoundInitialEnergyPercent = 0;
  float energyConsumptionRate = 0;
};

}  // namespace fw::game
