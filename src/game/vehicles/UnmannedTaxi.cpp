#include "game/vehicles/UnmannedTaxi.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/StateWriter.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/lighting/Beamlight.h"
#include "game/passengers/Passenger.h"
#include "game/screens/LocalizationManager.h"
#include "game/cameras/CameraTravel.h"
#include "game/vehicles/Navigate.h"
#include "game/vehicles/TaxiFlag.h"

namespace fw::game {

namespace {

int LanguageIndex() {
  LocalizationManager* loc = LocalizationManager::instance.get();
  return loc ? loc->GetLanguageIndex() : 0;
}

// A stopped, disabled or missing agent means the taxi stands: nothing to animate.
bool Driving(NavMeshAgent* a) { return a && a->live() && !a->isStopped(); }

}  // namespace

void UnmannedTaxi::Awake() {
  Car::Awake();
  Transform* me = transform();
  sittingPos = me->Find(SITTINGPOSPATH);
  taxiFlag = GetComponent<TaxiFlag>();
  beamlightXform = me->Find(BEAMLIGHTPATH);
  energyIndicatorXform = me->Find(ENERGYINDICATORPATH);
  directionIndicatorXform = me->Find(DIRECTIONINDICATORPATH);
  frontAxisXform = me->Find(FRONTAXISPATH);
  // A copy of a live taxi brings its lists along; they are found anew.
  forwardWheelsXform.clear();
  backwardWheelsXform.clear();
  for (const char* path : WHEELPATHS) backwardWheelsXform.emplace_back(me->Find(path));
  suspendingStructureXform = me->Find(SUSPENDINGPATH);
  if (Transform* ind = energyIndicatorXform.get()) energyIndicatorRenderer = ind->gameObject()->GetComponent<Renderer>();
  if (Transform* body = suspendingStructureXform.get()) initialY = body->position().y;
  if (Transform* beam = beamlightXform.get()) beamlight = beam->gameObject()->GetComponent<Beamlight>();
  energyShown = nullptr;  // a copy of a live taxi finds its own parts' state
  beamModeKnown = false;
  farDetail = pausedByDistance = false;
  farLookAt = 0;
  seenWait = false;
  othersWait = false;
  soundStarted = true;  // its source is looked at in its first frame
  jitterState = static_cast<uint64_t>(Random::Range(0, 0x7fffffff)) * 2654435761u + 1;
}

void UnmannedTaxi::Start() {
  ConfigureBeamlights();
  wandering = GetComponent<Navigate>();
  Car::Start();
  if (carEnergy) AddCarEnergyChangeEventsHandlers();
  AddStatusChangeEventsHandlers();
}

void UnmannedTaxi::Update() {
  // A far taxi of a large city, still unseen and silent, between two looks: its picture and sound
  // would not change, its store gathers its drain at the rate of the last look (the crowd moves
  // it no more often either) and its marker stays put. A pending energy draw is never put off.
  // It sleeps meanwhile; whatever could end the wait wakes it, and it looks again here.
  if (farLookAt > Time::frameCount() && MayWait()) {
    SleepUntilLook();
    return;
  }
  farLookAt = 0;
  if (othersWait) EndWaits();
  Car::Update();
  LookAtCamera();
}

void UnmannedTaxi::OnDestroy() {
  if (World* w = World::TryGet())
    if (CameraTravel* travel = w->Find<CameraTravel>()) travel->Forget(this);
}

bool UnmannedTaxi::MayWait() const {
  if ((IsVisibleByAnyCamera() && !seenWait) || soundStarted || EnergyDrawPending()) return false;
  // A camera that jumped (or a new one) may have come near: the taxi looks at once. The camera's
  // place is the one read for all the taxis at the start of the frame.
  const CameraTravel* cam = World::Get().Find<CameraTravel>();
  return cam && cam->present() && math::Distance(cam->at(), lookedFrom) < farSlack;
}

bool UnmannedTaxi::SleepUntilLook() {
  const long long now = Time::frameCount();
  const int frames = static_cast<int>(farLookAt - now - 1);
  if (frames <= 0) return false;
  CameraTravel& travel = World::Get().Ensure<CameraTravel>();
  // While the camera's path since this frame's reading stays shorter than this, it cannot be as
  // far as the slack from where the taxi looked (a little kept back for rounding): the taxi could
  // only wait on.
  const double left = static_cast<double>(farSlack) - math::Distance(travel.at(), lookedFrom) - 1e-3;
  if (!travel.present() || left <= 0) return false;
  SleepFrames(frames);
  travel.WakeAfter(this, left, farLookAt);
  return true;
}

void UnmannedTaxi::EndWaits() {
  othersWait = false;
  if (Energy* e = carEnergy.get()) e->Settle();
  if (RadarItem* m = GetRadarItemObject()) m->Release();
}

void UnmannedTaxi::LookAtCamera() {
  const bool seen = IsVisibleByAnyCamera();
  Camera* cam = Camera::main();
  const Vec3 camAt = cam ? cam->transform()->position() : Vec3(0);
  const float distance = cam ? math::Distance(GetPosition(), camAt) : std::numeric_limits<float>::infinity();
  ApplyDetail(levelOfDetail && FarFromCamera(seen, distance, farDetailDistance));
  const bool near = cam && distance < closenessSeparationThreshold;
  // Seen from beyond the far distance, a taxi is drawn too small for its wheels or marker to show
  // a frame's change: where the crowds' detail acts it waits between looks as the unseen ones do,
  // its engine loop left on.
  seenWait = levelOfDetail && seen && distance > farDetailDistance;
  if ((farDetail || seenWait) && !near && cam) {
    // Only where the crowds themselves move far agents less often (a city of hundreds): the
    // level with a few dozen taxis looks every frame.
    NavSystem* nav = NavSystem::Current();
    if (nav && nav->detailActive()) {
      const int wait = std::max(1, nav->detailSettings().interval) - 1;
      // The taxi itself may drive meanwhile: what it can cover in the wait is kept back.
      NavMeshAgent* a = agent.get();
      const float own = a ? a->speed * Time::deltaTime() * (wait + 1) + 1 : 1;
      farSlack = distance - farDetailDistance - own;
      lookedFrom = camAt;
      if (farSlack > 0 && wait > 0) farLookAt = Time::frameCount() + 1 + wait;
    }
    if (farLookAt > 0) {
      const int wait = static_cast<int>(farLookAt - Time::frameCount() - 1);
      othersWait = true;
      if (Energy* e = carEnergy.get()) e->HoldFrames(wait);
      if (RadarItem* m = GetRadarItemObject()) m->HoldFrames(wait);
      // Its answer changes only when the agent moves the taxi or a new target is set: both wake
      // it, so it checks in the same frames as awake.
      if (Navigate* n = wandering.get()) n->SleepFrames(wait);
      SleepUntilLook();
    }
  }
  if (!seen && !near) {
    SetBeamlightImportance(LightRenderMode::Auto);
    return;
  }
  SetBeamlightImportance(LightRenderMode::ForcePixel);
  const float separation = CarCameraSeparation();
  if (separation >= -1 && separation < animationSeparationThreshold) {
    MovingAnimationUpdate();
    // Steering is ours to run: beside the wheels, so that taxis visibly turn into their bends.
    SteeringAnimationUpdate();
  }
}

void UnmannedTaxi::ApplyDetail(bool far) {
  // Still as far or as near as in the last frame, and no sound started since: the source is as
  // this left it, so it is not looked at (most taxis of a large city stay far for long).
  if (far == farDetail && !soundStarted) return;
  farDetail = far;
  soundStarted = false;
  AudioSource* src = audsrc.get();
  if (!src) return;
  if (far && src->isPlaying()) {
    src->Pause();
    pausedByDistance = true;
  } else if (!far && pausedByDistance) {
    src->UnPause();
    pausedByDistance = false;
  }
}

// --- Passenger ---

void UnmannedTaxi::LoadPassenger(Passenger* pval) {
  Car::LoadPassenger(pval);
  Transform* seat = sittingPos.get();
  if (!pval || !seat) return;
  Transform* pt = pval->transform();
  pt->SetParent(seat, false);
  pt->SetLocalPosition(Vec3(0));
  pt->SetLocalRotation(math::Identity());
}

void UnmannedTaxi::UnloadPassenger() {
  Passenger* p = passenger.get();
  if (!p) return;
  Transform* pt = p->transform();
  pt->SetParent(nullptr, true);
  // Along the world axes, whatever way the taxi faces.
  pt->SetPosition(GetPosition() + passengerUnloadingOffset);
  Car::UnloadPassenger();
}

// --- Lights ---

void UnmannedTaxi::SwitchLights(bool tgtstatus) {
  // Compared with the applied status: a pending opposite switch still happens.
  if (tgtstatus == lightsOn) return;
  StartRoutine(DelayedSwitchingLights(tgtstatus, Random::Range(0.0f, switchLightsDelay)));
}

Routine UnmannedTaxi::DelayedSwitchingLights(bool tgtstatus, float delay) {
  co_await WaitRealSeconds(delay);
  SwitchHeadlight(tgtstatus);
  lightsOn = tgtstatus;
  co_await NextFrame();
}

void UnmannedTaxi::SwitchHeadlight(bool tgtstatus) {
  if (Beamlight* b = beamlight.get()) b->SwitchLights(tgtstatus);
}

void UnmannedTaxi::ConfigureBeamlights() {
  Beamlight* b = beamlight.get();
  if (!b) return;
  b->SetIntensity(beamIntensity);
  b->SetRange(beamRange);
  b->SetAngle(beamAngle);
}

void UnmannedTaxi::SetBeamlightImportance(LightRenderMode mode) {
  // Known to hold already: the beam (and its bulb) are not looked at.
  if (beamModeKnown && beamModeSet == mode) return;
  Beamlight* b = beamlight.get();
  if (!b || !b->GetBulb()) return;
  b->SetRenderMode(mode);
  beamModeKnown = true;
  beamModeSet = mode;
}

// --- Energy and status ---

void UnmannedTaxi::AddCarEnergyChangeEventsHandlers() {
  Energy* e = carEnergy.get();
  e->EnergyNormal.AddListener(this, &UnmannedTaxi::RespondEnergyNormal);
  e->EnergyLow.AddListener(this, &UnmannedTaxi::RespondEnergyLow);
  e->EnergyDepleted.AddListener(this, &UnmannedTaxi::RespondEnergyDepleted);
}

void UnmannedTaxi::AddStatusChangeEventsHandlers() {
  StatusToAvailable.AddListener(this, &UnmannedTaxi::RespondStatusToAvailable);
  StatusToOccupied.AddListener(this, &UnmannedTaxi::RespondStatusToOccupied);
  StatusToOutOfService.AddListener(this, &UnmannedTaxi::RespondStatusToOutOfService);
}

void UnmannedTaxi::RespondEnergyNormal() {
  if (GetStatus() == Status::OutOfService) SetStatus(passenger ? Status::Occupied : Status::Available);
  ShowEnergyMaterial(normalEnergyColor);
}

void UnmannedTaxi::RespondEnergyLow() {
  // Also with a rider: the ride goes on, but nobody new is taken.
  SetStatus(Status::OutOfService);
  ShowEnergyMaterial(lowEnergyColor);
}

void UnmannedTaxi::RespondEnergyDepleted() {
  SetStatus(Status::OutOfService);
  NavMeshAgent* a = agent.get();
  if (a && a->live()) {
    a->SetIsStopped(true);
    // An empty wreck goes; one with a rider waits until the rider is put off. Scheduled once:
    // the store reports depletion every frame.
    if (!passenger && !removalScheduled) {
      removalScheduled = true;
      Destroy(gameObject(), deadBodyRemovalDelay);
    }
  }
  ShowEnergyMaterial(emptyEnergyColor);
}

void UnmannedTaxi::ShowEnergyMaterial(const MaterialPtr& m) {
  if (!m || m.get() == energyShown) return;  // the store reports its level every frame
  Renderer* r = energyIndicatorRenderer.get();
  if (!r) return;
  if (r->sharedMaterial() != m) r->SetSharedMaterial(m);
  energyShown = m.get();
}

void UnmannedTaxi::ShowFlag(int flagStatus) {
  if (TaxiFlag* f = taxiFlag.get()) f->SetFlag(static_cast<TaxiFlag::FlagStatus>(flagStatus), LanguageIndex());
}

void UnmannedTaxi::RespondStatusToAvailable() { ShowFlag(static_cast<int>(TaxiFlag::FlagStatus::ForHire)); }
void UnmannedTaxi::RespondStatusToOccupied() { ShowFlag(static_cast<int>(TaxiFlag::FlagStatus::Hired)); }
void UnmannedTaxi::RespondStatusToOutOfService() { ShowFlag(static_cast<int>(TaxiFlag::FlagStatus::OutOfService)); }

// --- Animation ---

float UnmannedTaxi::Jitter(float range) {
  // splitmix64: small, and the same on every platform.
  uint64_t z = (jitterState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  const float u = static_cast<float>(z >> 40) / static_cast<float>((1u << 24) - 1);  // [0, 1]
  return (2 * u - 1) * range;
}

void UnmannedTaxi::MovingAnimationUpdate() {
  if (!Driving(agent.get())) return;
  const float step = Time::deltaTime() * wheelRPM * 6;  // rpm to degrees per second
  for (const Ref<Transform>& w : forwardWheelsXform)
    if (Transform* t = w.get()) t->Rotate(math::kUp, step, Space::Self);
  for (const Ref<Transform>& w : backwardWheelsXform)
    if (Transform* t = w.get()) t->Rotate(math::kUp, -step, Space::Self);

  Transform* body = suspendingStructureXform.get();
  if (!passenger || !body) return;
  motionPhaseAngle = std::fmod(motionPhaseAngle + step, 360.0f);
  if (bobbingRange == 0) return;
  Vec3 p = body->position();
  p.y = initialY + bobbingRange * std::sin(motionPhaseAngle * kDeg2Rad) + Jitter(bobbingRandomOffset);
  body->SetPosition(p);
}

void UnmannedTaxi::SteeringAnimationUpdate() {
  NavMeshAgent* a = agent.get();
  if (!Driving(a)) return;
  const Vec3 v = transform()->InverseTransformDirection(a->desiredVelocity());
  float angle = 0;
  if (v.z != 0 && std::fabs(v.x) > steeringXVelThreshold)
    angle = std::atan2(v.x, v.z) * kRad2Deg * steeringAngleMultiplier;
  if (Transform* axis = frontAxisXform.get()) {
    Vec3 e = axis->localEulerAngles();
    e.y = angle == 0 ? 0 : math::Clamp(angle, -steeringAngleMax, steeringAngleMax);
    axis->SetLocalEulerAngles(e);
  }
  Transform* ind = directionIndicatorXform.get();
  if (!passenger || !ind) return;
  Vec3 lp = ind->localPosition();
  lp.x = angle == 0 ? 0
                    : math::Clamp(angle * directionIndicatorAngleFactor, -directionIndicatorMaxOffset,
                                  directionIndicatorMaxOffset);
  ind->SetLocalPosition(lp);
}

void UnmannedTaxi::WriteCarEntry(StateWriter& state) const {
  Car::WriteCarEntry(state);
  Beamlight* b = beamlight.get();
  state.Set("lightsOn", b ? b->IsLightsOn() : false);
}

}  // namespace fw::game
