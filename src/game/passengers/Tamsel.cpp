/*
 * Animates the player's body and turns input into walking and looking about. Awake finds the
 * limbs, torch and flag by path, and a part that is not found is skipped wherever it would be
 * used. Each frame the base class updates first, then the resulting status selects the limb pose
 * and decides whether gestures are read. Gestures do not move the view directly: they add degrees
 * to tiltTargetOffset and turnTargetOffset, which ApplyTiltAndTurn works off over the following
 * frames. A tap or click becomes a walk, and movingToLocation blocks further ones until the
 * arrival event clears it.
 */
#include "game/passengers/Tamsel.h"

#include <cmath>

#include "engine/core/StateWriter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Terrain.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"

namespace fw::game {

namespace {

Transform* PartOf(Transform* root, const char* path) { return root->Find(path); }

// Keeps a limb's yaw and roll and sets its swing angle.
void SwingLimb(Transform* limb, float x) {
  if (!limb) return;
  Vec3 e = limb->localEulerAngles();
  limb->SetLocalEulerAngles(Vec3{x, e.y, e.z});
}

// The share of the remaining angle applied in this frame.
float SmoothingShare(float timeFactor) {
  // A factor of zero or less applies the whole angle at once. Otherwise a 0.02 s frame with factor
  // 0.5 takes 0.04 of the rest, so 10 degrees left gives 0.4 now and leaves 9.6. The clamp keeps a
  // long frame from overshooting.
  if (timeFactor <= 0) return 1;
  return math::Clamp01(Time::deltaTime() / timeFactor);
}

// Pitch of a view below the horizon in degrees (positive looking down).
float PitchOf(const Transform* t) {
  // Rounding can push a unit vector's component slightly past 1, where asin gives NaN, hence the
  // clamp. A forward y of -0.5 gives a pitch of 30 degrees.
  const float down = math::Clamp(-t->forward().y, -1.0f, 1.0f);
  return std::asin(down) * kRad2Deg;
}

}  // namespace

// --- Creation and start ---

void Tamsel::Awake() {
  Passenger::Awake();
  Transform* root = transform();
  leftShoulderXform = PartOf(root, LEFTSHOULDERPATH);
  rightShoulderXform = PartOf(root, RIGHTSHOULDERPATH);
  leftHipXform = PartOf(root, LEFTHIPPATH);
  rightHipXform = PartOf(root, RIGHTHIPPATH);
  torchXform = PartOf(root, TORCHPATH);
  waitingFlagXform = PartOf(root, WAITINGFLAGPATH);
  // The tilt replaces only the x angle, so the yaw and roll set on the template stay. The Torch
  // component is looked for on this same object.
  if (Transform* t = torchXform.get()) {
    Vec3 e = t->localEulerAngles();
    t->SetLocalEulerAngles(Vec3{torchTilt, e.y, e.z});
    torch = t->gameObject()->GetComponent<Torch>();
  }
}

void Tamsel::Start() {
  ConfigureTorch();
  Passenger::Start();
  BoardedCar.AddListener(this, &Tamsel::TorchOffOnBoarding);
  GotOffCar.AddListener(this, &Tamsel::TorchBackAfterRiding);
}

void Tamsel::ConfigureTorch() {
  Torch* t = torch.get();
  if (!t) return;
  t->SetIntensity(torchIntensity);
  t->SetRange(torchRange);
  t->SetAngle(torchAngle);
}

// --- Lights, torch and flag ---

void Tamsel::SwitchLights(bool tgtstatus) {
  if (tgtstatus == lightsOn) return;
  // The wish is recorded even when the torch may not follow it yet. If the lights come on during a
  // ride, the torch stays dark and TorchBackAfterRiding lights it from this value; a request to
  // switch off goes through at once.
  targetedTorchStatus = tgtstatus;
  if (Torch* t = torch.get()) {
    const bool keptOffInCar = tgtstatus && noTorchWhenBoarded && GetCarBoarded() != nullptr;
    if (!keptOffInCar) t->SwitchLights(tgtstatus);
  }
  lightsOn = tgtstatus;
}

// Leaves targetedTorchStatus alone, because that is what the torch returns to after the ride.
void Tamsel::TorchOffOnBoarding() {
  if (Torch* t = torch.get()) t->SwitchLights(false);
}

void Tamsel::TorchBackAfterRiding() {
  if (Torch* t = torch.get()) t->SwitchLights(targetedTorchStatus);
}

void Tamsel::ShowWaitingFlag(bool tgtstatus) {
  if (Transform* f = waitingFlagXform.get()) f->gameObject()->SetActive(tgtstatus);
}

// --- The frame ---

void Tamsel::Update() {
  stepTime += Time::deltaTime();
  Passenger::Update();

  // Read after the base update, so a status changed there already counts in this frame.
  const Status s = GetStatus();
  if (s == Status::Walking || s == Status::WalkingAround) {
    // At stepFreq 4 the pose flips once more than 0.25 s has built up. The time also runs while
    // standing, so after a longer stop the first walking frame swings the limbs at once.
    if (stepFreq > 0 && stepTime > 1.0f / stepFreq) {
      WalkingMotion(leftLimbsUp);
      stepTime = 0;
      leftLimbsUp = !leftLimbsUp;
    }
  } else {
    StandingMotion();
  }

  if (TakesGestures(s)) {
    WalkAroundTiltAndTurnUserGesture();
    ApplyTiltAndTurn();
  } else {
    // A touch under way when the gestures resume began outside them.
    touchBeganSeen = false;
  }
}

// With the default levels, true puts the left arm at 9 degrees, the right at -3, the left leg at
// -30 and the right at 3; false gives -9, 3, 3 and -30. The right arm swings a third as far as the
// left, and the torch hangs from it.
void Tamsel::WalkingMotion(bool tgtstatus) {
  const float A = handUpLevel, L = legUpLevel;
  SwingLimb(leftShoulderXform.get(), tgtstatus ? -A * 3 : A * 3);
  SwingLimb(rightShoulderXform.get(), tgtstatus ? A : -A);
  SwingLimb(leftHipXform.get(), tgtstatus ? L : L / -10);
  SwingLimb(rightHipXform.get(), tgtstatus ? L / -10 : L);
}

void Tamsel::StandingMotion() {
  for (Transform* limb : {leftShoulderXform.get(), rightShoulderXform.get(), leftHipXform.get(), rightHipXform.get()})
    if (limb) limb->SetLocalRotation(math::Identity());
}

void Tamsel::ApplyTiltAndTurn() {
  const float a = tiltTargetOffset * SmoothingShare(tiltTimeFactor);
  tiltTargetOffset -= a;
  Camera* cam = GetGameManager() ? GetGameManager()->mainCamera.get() : nullptr;
  if (!cam) {
    tiltTargetOffset = 0;  // nothing to tilt: do not store it up
  } else if (a != 0) {
    // Hold the pitch within the limit; a view already beyond it may only come back.
    Transform* ct = cam->transform();
    const float pitch = PitchOf(ct);
    // With a limit of 85, a view at 80 asked for 10 more gets 5. A view already at 88 has hi = 88,
    // so it can't go further down but can still come back up.
    const float lo = std::min(-maxTiltAngle, pitch), hi = std::max(maxTiltAngle, pitch);
    float applied = a;
    if (pitch + a > hi || pitch + a < lo) {
      applied = (pitch + a > hi ? hi : lo) - pitch;
      tiltTargetOffset = 0;  // pushing against the limit stores nothing up
    }
    if (applied != 0) ct->Rotate(math::kRight, applied, Space::Self);
  } else {
    // The share is zero when nothing is left or the frame has no length; dropping the rest keeps
    // tilt from piling up while time stands still.
    tiltTargetOffset = 0;
  }

  const float b = turnTargetOffset * SmoothingShare(turnTimeFactor);
  turnTargetOffset -= b;
  if (b != 0) transform()->Rotate(math::kUp, b, Space::Self);
}

// --- Walk-around gestures ---

void Tamsel::WalkAroundTiltAndTurnUserGesture() {
  switch (Application::platform()) {
    case PlatformKind::DevelopmentEditor:
      EditorGestures();
      break;
    case PlatformKind::TouchDevice:
      TouchGestures();
      break;
    default:
      break;
  }
}

void Tamsel::EditorGestures() {
  if (Input::GetMouseButtonDown(0) && !movingToLocation && !EventSystem::PointerOverWidget()) {
    const Vec3 m = Input::mousePosition();
    WalkToScreenPoint(Vec2{m.x, m.y});
  }
  // A held key adds its angle every frame. Positive tilt looks down and positive turn goes right.
  if (Input::GetKey(KeyCode::S)) tiltTargetOffset += smallTiltAngle;
  if (Input::GetKey(KeyCode::W)) tiltTargetOffset -= smallTiltAngle;
  if (Input::GetKey(KeyCode::A)) turnTargetOffset -= smallTurnAngle;
  if (Input::GetKey(KeyCode::D)) turnTargetOffset += smallTurnAngle;
}

void Tamsel::TouchGestures() {
  // Counted before the early return, so the time between two touches is included.
  timeSinceLastTouchEnd += Time::deltaTime();
  if (Input::touchCount() == 0) return;
  const Touch touch = Input::GetTouch(0);
  switch (touch.phase) {
    case TouchPhase::Began:
      touchOnEventSystemObject = EventSystem::PointerOverWidget(touch.fingerId);
      touchBeganSeen = true;
      touchFingerId = touch.fingerId;
      break;
    case TouchPhase::Ended: {
      const bool seen = touchBeganSeen && touchFingerId == touch.fingerId;
      // A double tap is measured from one touch end to the next: ends at 1.0 s and 1.4 s are 0.4 s
      // apart, under the 0.5 s threshold, so the second one starts the walk.
      if (seen && !touchOnEventSystemObject && timeSinceLastTouchEnd < doubleTapTimeThreshold && !movingToLocation)
        WalkToScreenPoint(touch.position);
      timeSinceLastTouchEnd = 0;
      touchBeganSeen = false;
      break;
    }
    case TouchPhase::Moved: {
      // The axes are handled separately, so a diagonal swipe both tilts and turns. With the
      // default thresholds, moving up 4 pixels in a frame does nothing, 20 looks up by 1 degree
      // and 60 by 10.
      const float dx = touch.deltaPosition.x, dy = touch.deltaPosition.y;
      if (dy > touchSwipeSmallThreshold)
        tiltTargetOffset -= dy > touchSwipeLargeThreshold ? largeTiltAngle : smallTiltAngle;
      else if (dy < -touchSwipeSmallThreshold)
        tiltTargetOffset += dy < -touchSwipeLargeThreshold ? largeTiltAngle : smallTiltAngle;
      if (dx > touchSwipeSmallThreshold)
        turnTargetOffset += dx > touchSwipeLargeThreshold ? largeTurnAngle : smallTurnAngle;
      else if (dx < -touchSwipeSmallThreshold)
        turnTargetOffset -= dx < -touchSwipeLargeThreshold ? largeTurnAngle : smallTurnAngle;
      break;
    }
    case TouchPhase::Stationary:
    case TouchPhase::Canceled:
      break;
  }
}

void Tamsel::WalkToScreenPoint(const Vec2& screenPoint) {
  Camera* cam = Camera::main();
  if (!cam && GetGameManager()) cam = GetGameManager()->mainCamera.get();
  Terrain* terrain = Terrain::activeTerrain();
  TerrainCollider* ground = terrain ? terrain->GetComponent<TerrainCollider>() : nullptr;
  if (!cam || !ground) return;
  const Ray ray = cam->ScreenPointToRay(screenPoint, Screen::width(), Screen::height());
  RaycastHit hit;
  // Only the terrain's collider is tested, so objects standing in front of the ground do not stop
  // the ray.
  if (ground->Raycast(ray, hit)) WalkToLocation(hit.point);
}

void Tamsel::WalkToLocation(const Vec3& point) {
  // Clearing first keeps repeated walks from stacking up the same listener, but it also drops any
  // other listener of this event. The new one is added before the walk begins so that the arrival
  // can't be missed.
  ArrivedWaitingPoint.RemoveAllListeners();
  ArrivedWaitingPoint.AddListener(this, &Tamsel::LookAroundAfterWalking);
  movingToLocation = true;
  GotoLocation(point, 0, false);
}

void Tamsel::LookAroundAfterWalking() {
  SetStatus(Status::LookingAround);
  movingToLocation = false;
}

void Tamsel::WriteState(StateWriter& state) const {
  Passenger::WriteState(state);
  StateScope p(state, "passenger");
  state.Set("torchOn", torch ? torch->IsLightsOn() : false);
  if (Transform* f = waitingFlagXform.get()) state.Set("waitingFlag", f->gameObject()->activeSelf());
}

}  // namespace fw::game
