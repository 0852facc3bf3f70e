// The passenger the player plays: a body whose arms and legs swing while it walks, a waiting flag
// raised while a car is called, a hand torch that follows the level's lights (out while riding),
// and the walk-around controls (swipes or keys to look about, a double tap or click to walk).
#pragma once
#include "game/passengers/Passenger.h"
#include "game/passengers/Torch.h"

namespace fw::game {

class Tamsel : public Passenger {
  FW_COMPONENT(Tamsel)
 public:
  static constexpr const char* LEFTSHOULDERPATH = "Physical Structure/Body/Left Shoulder";
  static constexpr const char* RIGHTSHOULDERPATH = "Physical Structure/Body/Right Shoulder";
  static constexpr const char* LEFTHIPPATH = "Physical Structure/Body/Left Hip";
  static constexpr const char* RIGHTHIPPATH = "Physical Structure/Body/Right Hip";
  static constexpr const char* TORCHPATH = "Physical Structure/Body/Right Shoulder/Right Hand/Torch";
  static constexpr const char* WAITINGFLAGPATH = "Physical Structure/Accessories/Waiting Flag";

  // --- Set on the template ---
  float stepFreq = 4;  // limb pose changes per second while walking
  float torchIntensity = 1.5f;
  float torchRange = 100;
  float torchAngle = 30;
  float torchTilt = 3;  // degrees about the torch's local x axis
  bool noTorchWhenBoarded = true;

  void SwitchLights(bool tgtstatus) override;
  void ShowWaitingFlag(bool tgtstatus) override;

  Torch* GetTorch() const { return torch.get(); }
  bool GetTargetedTorchStatus() const { return targetedTorchStatus; }
  bool IsMovingToLocation() const { return movingToLocation; }
  bool IsLeftLimbsUp() const { return leftLimbsUp; }
  float GetTiltTargetOffset() const { return tiltTargetOffset; }
  float GetTurnTargetOffset() const { return turnTargetOffset; }
  float GetMaxTiltAngle() const { return maxTiltAngle; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void WriteState(StateWriter& state) const override;

 protected:
  void ConfigureTorch();
  void WalkingMotion(bool tgtstatus);
  void StandingMotion();
  void WalkAroundTiltAndTurnUserGesture();
  // Tilt and turn by a share of what is still to be applied.
  void ApplyTiltAndTurn();
  // Walks to the ground point under a screen point (pixels, bottom-left); nothing on a miss.
  void WalkToScreenPoint(const Vec2& screenPoint);
  void WalkToLocation(const Vec3& point);

 private:
  void TorchOffOnBoarding();
  void TorchBackAfterRiding();
  void LookAroundAfterWalking();
  void EditorGestures();
  void TouchGestures();
  static bool TakesGestures(Status s) { return s == Status::WalkingAround || s == Status::LookingAround; }

  Ref<Torch> torch;
  bool targetedTorchStatus = false;
  Ref<Transform> torchXform, waitingFlagXform, leftShoulderXform, rightShoulderXform, leftHipXform, rightHipXform;
  bool leftLimbsUp = false;
  float handUpLevel = -3;
  float legUpLevel = -30;
  float stepTime = 0;
  float timeSinceLastTouchEnd = 0;
  float doubleTapTimeThreshold = 0.5f;
  float touchSwipeSmallThreshold = 5;   // pixels per frame
  float touchSwipeLargeThreshold = 50;  // pixels per frame
  float smallTurnAngle = 1, largeTurnAngle = 10;
  float smallTiltAngle = 1, largeTiltAngle = 10;
  bool movingToLocation = false;
  float tiltTargetOffset = 0;
  float turnTargetOffset = 0;
  float tiltTimeFactor = 0.5f, turnTimeFactor = 0.5f;
  float maxTiltAngle = 85;  // the camera's pitch is held within this many degrees of level
  bool touchOnEventSystemObject = false;
  // Whether the gestures saw the current first touch begin, and its finger: a touch that began
  // before the walk-around (the button that starts it) must not count as a tap.
  bool touchBeganSeen = false;
  int touchFingerId = -1;
};

}  // namespace fw::game
