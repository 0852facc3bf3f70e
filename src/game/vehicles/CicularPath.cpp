/*
 * Places the rig's own transform afresh each frame from the running time, in one of three
 * branches: a turn at the start point, the orbit, then a turn at the last orbit point. Start() has
 * to run first, as it works out the start point and the facing the first turn ends in. Both turns
 * share one timer and one pair of rotations, and the orbit between them zeroes that timer.
 */
#include "game/vehicles/CicularPath.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"

namespace fw::game {

namespace {
constexpr float kTwoPi = 6.28318531f;

// Normalised linear blend along the shorter way round.
Quat Blend(const Quat& a, Quat b, float t) {
  // q and -q are the same rotation; a negative dot product means the blend would take the long
  // way.
  if (glm::dot(a, b) < 0) b = -b;
  Quat q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
  return glm::normalize(q);
}

// Progress through a turn; a turn of no length is done at once.
float TurnProgress(float timer, float duration) { return duration > 0 ? math::Clamp01(timer / duration) : 1.0f; }

// One axis of the orbit; an axis with no period stays at its phase.
float OrbitAxis(float radius, float t, float period, float phaseDeg, float centre) {
  // With phase 90, period 10 and radius 30, t = 0 gives centre + 30, and t = 2.5 gives 180
  // degrees, which is the centre.
  float angle = phaseDeg * kDeg2Rad + (period != 0 ? kTwoPi * t / period : 0.0f);
  return radius * std::sin(angle) + centre;
}
}  // namespace

void CicularPath::Start() {
  for (Transform* x = transform(); x; x = x->parent()) {
    if (auto* a = x->gameObject()->GetComponent<NavMeshAgent>()) {
      agent = a;
      break;
    }
  }
  if (Transform* camXform = transform()->Find("Main Camera"))
    if (auto* cam = camXform->gameObject()->GetComponent<Camera>()) cam->fieldOfView = FOV;
  startX = OrbitAxis(xRadius, 0, xPeriod, phase.x, offset.x);
  startY = OrbitAxis(yRadius, 0, yPeriod, phase.y, offset.y);
  startZ = OrbitAxis(zRadius, 0, zPeriod, phase.z, offset.z);
  transform()->SetLocalPosition({startX, startY, startZ});
  LookAtTarget();
}

void CicularPath::LookAtTarget() {
  if (GameObject* t = target.get()) transform()->LookAt(t->transform()->position() + targetOffset);
}

void CicularPath::Update() {
  const double T = Time::time();  // since the application started, not since this rig did
  const float dt = Time::deltaTime();
  Transform* self = transform();
  if (T < panInDuration) {
    panTimer += dt;
    // Both ends are captured once: read again later, the end would be the half-turned rotation
    // itself.
    if (!panningIn) {
      fromDirection = math::Euler(panInDirection);
      toDirection = self->rotation();
      panningIn = true;
    }
    self->SetLocalPosition({startX, startY, startZ});
    self->SetLocalRotation(Blend(fromDirection, toDirection, TurnProgress(panTimer, panInDuration)));
    circularTimer = 0;
  } else if (T < static_cast<double>(panInDuration) + circularDuration) {
    circularTimer += dt;
    lastX = OrbitAxis(xRadius, circularTimer, xPeriod, phase.x, offset.x);
    lastY = OrbitAxis(yRadius, circularTimer, yPeriod, phase.y, offset.y);
    lastZ = OrbitAxis(zRadius, circularTimer, zPeriod, phase.z, offset.z);
    self->SetLocalPosition({lastX, lastY, lastZ});
    LookAtTarget();
    panTimer = 0;
  } else {
    if (NavMeshAgent* a = agent.get()) a->SetEnabled(false);
    panTimer += dt;
    if (!panningOut) {
      fromDirection = self->localRotation();
      toDirection = math::Euler(panOutDirection);
      panningOut = true;
    }
    // This branch has no end: past the turn's duration the progress stays at 1, so the rig keeps
    // its final pose.
    self->SetLocalPosition({lastX, lastY, lastZ});
    self->SetLocalRotation(Blend(fromDirection, toDirection, TurnProgress(panTimer, panOutDuration)));
  }
}

}  // namespace fw::game
