// The driverless taxi: a car that seats its passenger, shows its status on the roof flag and its
// energy on the bonnet, turns its wheels, bobs and steers while seen, and switches its beam light.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "game/vehicles/Car.h"

namespace fw::game {

class Beamlight;
class TaxiFlag;

class UnmannedTaxi : public Car {
  FW_COMPONENT(UnmannedTaxi)
  // What the taxi last gave its parts, read every frame: first, next to the car's own per-frame
  // fields, so that a frame of a far taxi reads few memory lines.
  // The taxi alone sets its bonnet lamp's material and its beam's render mode: what it gave them
  // last is remembered, so that the per-frame responses touch neither while it stays the same.
  const Material* energyShown = nullptr;
  bool beamModeKnown = false;
  LightRenderMode beamModeSet = LightRenderMode::Auto;
  bool farDetail = false;         // the taxi is far this frame
  bool pausedByDistance = false;  // its engine loop was paused for being far
  // The frame in which a far taxi of a large city looks at the camera again; until then it, its
  // store and its radar marker sleep (woken early by whatever could end the wait). How far the camera may move meanwhile before the taxi could be near, and where the
  // camera was at the look.
  long long farLookAt = 0;
  bool othersWait = false;  // its store and marker were told to wait at the last look
  bool seenWait = false;    // it was seen from afar at the last look, and may wait all the same
  Ref<class Navigate> wandering;  // its target check sleeps through the wait too
  float farSlack = 0;
  Vec3 lookedFrom{0, 0, 0};

 public:
  // The named parts, below the taxi's own object.
  static constexpr const char* SITTINGPOSPATH = "Physical Structure/Grounded/SittingPos";
  static constexpr const char* BEAMLIGHTPATH = "Physical Structure/Suspending/Beamlight";
  static constexpr const char* ENERGYINDICATORPATH = "Physical Structure/Suspending/Bonnet/Energy Indicator";
  static constexpr const char* DIRECTIONINDICATORPATH = "Physical Structure/Suspending/Bonnet/Direction Indicator";
  static constexpr const char* FRONTAXISPATH = "Physical Structure/Grounded/Axis F";
  static constexpr const char* WHEELPATHS[4] = {
      "Physical Structure/Grounded/Axis F/Wheel LF", "Physical Structure/Grounded/Axis R/Wheel LR",
      "Physical Structure/Grounded/Axis F/Wheel RF", "Physical Structure/Grounded/Axis R/Wheel RR"};
  static constexpr const char* SUSPENDINGPATH = "Physical Structure/Suspending";

  // --- Set on the template ---
  Vec3 passengerUnloadingOffset{2.5f, 0, 0};  // along the world axes
  float wheelRPM = 25;                         // also the speed of the bobbing phase
  float bobbingRange = 0.05f;                  // 0: no bobbing
  float bobbingRandomOffset = 0.02f;
  float steeringAngleMax = 7;  // degrees
  float steeringAngleMultiplier = 5;
  float beamIntensity = 2;
  float beamRange = 200;
  float beamAngle = 35;           // degrees
  float switchLightsDelay = 1;    // real seconds, upper bound of each taxi's own delay
  float deadBodyRemovalDelay = 5;  // seconds from running dry, empty, to removal
  // Level of detail: a taxi that no camera sees and that is farther than this from the main camera
  // pauses its engine loop (out of earshot: the source fades out at 120) and is not animated
  // (the band ends at 65). What it does in the city is the same either way. In a city large
  // enough for the crowds' own detail, a far taxi looks at the camera again, and sets its store's
  // rate from its agent, drains its store and places its radar marker only as often as the
  // crowd moves it (or at once when it is seen, or the camera comes near enough).
  bool levelOfDetail = true;
  float farDetailDistance = 150;
  MaterialPtr normalEnergyColor;
  MaterialPtr lowEnergyColor;
  MaterialPtr emptyEnergyColor;

  void LoadPassenger(Passenger* pval) override;
  // Only with a passenger loaded.
  void UnloadPassenger() override;
  void SwitchLights(bool tgtstatus) override;
  void SwitchSound(bool tgtstatus) override { Car::SwitchSound(tgtstatus); }
  void SwitchHeadlight(bool tgtstatus);
  void ConfigureBeamlights();

  // Energy level responses (every frame while the store consumes).
  void RespondEnergyNormal();
  void RespondEnergyLow();
  void RespondEnergyDepleted();
  // Status responses: the flag in the current language.
  void RespondStatusToAvailable();
  void RespondStatusToOccupied();
  void RespondStatusToOutOfService();

  // Each needs the path agent present, live and not stopped.
  void MovingAnimationUpdate();
  void SteeringAnimationUpdate();

  // The level-of-detail rule: far means unseen and beyond `threshold` (no camera: infinitely far).
  static bool FarFromCamera(bool seen, float cameraDistance, float threshold) {
    return !seen && cameraDistance > threshold;
  }
  bool IsInFarDetail() const { return farDetail; }

  TaxiFlag* GetTaxiFlag() const { return taxiFlag.get(); }
  Beamlight* GetBeamlight() const { return beamlight.get(); }
  bool IsRemovalScheduled() const { return removalScheduled; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 protected:
  void WriteCarEntry(StateWriter& state) const override;

 private:
  Routine DelayedSwitchingLights(bool tgtstatus, float delay);
  void SetBeamlightImportance(LightRenderMode mode);
  void AddCarEnergyChangeEventsHandlers();
  void AddStatusChangeEventsHandlers();
  void ShowEnergyMaterial(const MaterialPtr& m);
  void ShowFlag(int flagStatus);
  // Animation jitter comes from the taxi's own stream, so that how often a taxi is drawn never
  // shifts the game's random draws.
  float Jitter(float range);

  Ref<TaxiFlag> taxiFlag;  // required
  Ref<Beamlight> beamlight;
  Ref<Transform> sittingPos;
  float motionPhaseAngle = 0;
  float initialY = 0;
  float steeringXVelThreshold = 0.01f;
  float directionIndicatorMaxOffset = 0.34f;
  float directionIndicatorAngleFactor = 0.1f;
  Ref<Transform> frontAxisXform;
  std::vector<Ref<Transform>> forwardWheelsXform;
  std::vector<Ref<Transform>> backwardWheelsXform;
  Ref<Transform> beamlightXform;
  Ref<Transform> suspendingStructureXform;
  Ref<Transform> directionIndicatorXform;
  Ref<Transform> energyIndicatorXform;
  Ref<Renderer> energyIndicatorRenderer;
  bool removalScheduled = false;
  uint64_t jitterState = 0;
  void ApplyDetail(bool far);
  void LookAtCamera();
  // Whether a far taxi between two looks may wait for this frame too.
  bool MayWait() const;
  // The waits of the store and the marker end now (the taxi looks in this frame).
  void EndWaits();
  // Sleeps until its next look; false if the camera's slack is too small to sleep on.
  bool SleepUntilLook();
};

}  // namespace fw::game
