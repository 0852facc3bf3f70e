/*
 * Ties an object's transform to an agent in a NavCrowd. Bind adds the agent and records the pose;
 * around each step SyncBeforeStep passes outside moves and changed settings to the crowd, and
 * ApplyAfterStep writes the result back to the transform. Both rely on the pose record that Wrote
 * takes, so a write to the transform made here must be followed by Wrote, or the next step takes
 * it for someone else's move.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/nav/NavSystem.h"

namespace fw {

namespace {
// Below this horizontal speed the agent keeps its heading.
constexpr float kTurnSpeed = 0.1f;
// A transform moved by more than this since the agent wrote it was moved by someone else.
constexpr float kMovedEpsilon = 1e-3f;

// Signed shortest turn in degrees. From 170 to -170 the difference is -340, which becomes 20: on
// through 180 instead of back through 0.
float DeltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}
}  // namespace

NavMeshAgent::~NavMeshAgent() {
  if (binding_.crowd)
    if (NavSystem* sys = NavSystem::Current()) sys->Unregister(this);
}

NavAgentParams NavMeshAgent::Params() const {
  NavAgentParams p;
  p.radius = radius;
  p.height = height;
  p.speed = speed;
  p.acceleration = acceleration;
  p.stoppingDistance = stoppingDistance;
  p.avoidance = obstacleAvoidanceType;
  return p;
}

Vec3 NavMeshAgent::AgentPointOfObject() const { return transform()->position() - math::kUp * baseOffset; }

void NavMeshAgent::OnEnable() {
  if (NavSystem* sys = NavSystem::Ensure()) sys->Register(this);
}

void NavMeshAgent::OnDisable() {
  if (NavSystem* sys = NavSystem::Current()) sys->Unregister(this);
}

void NavMeshAgent::Bind(NavSystem& sys) {
  NavCrowd& crowd = sys.CrowdForNewAgent(agentTypeID);
  binding_ = Binding{};
  binding_.crowd = &crowd;
  binding_.type = agentTypeID;
  binding_.params = Params();
  binding_.xf = transform();
  binding_.id = crowd.Add(AgentPointOfObject(), binding_.params);
  // The stopped flag outlives the binding, so a freshly added crowd agent has to be told of it.
  if (stopped_) crowd.SetStopped(binding_.id, true);
  // A move of the object before the first step (enable, then place) still reaches the agent.
  binding_.slot = binding_.xf->treeSlot();
  Wrote();
}

void NavMeshAgent::Wrote() {
  if (Component* c = moveWaker_.get()) c->Wake();
  Transform* t = binding_.xf;
  // Read back rather than taken from the caller, so later comparisons use what the transform
  // really reports. The stamps below must also be taken after the write.
  binding_.written = t->position();
  binding_.hasWritten = true;
  binding_.stamp = Transform::PoseStamp(binding_.slot);
  binding_.parent = t->parent();
  binding_.parentVersion = binding_.parent ? binding_.parent->worldVersion() : 0;
}

void NavMeshAgent::Unbind() {
  if (binding_.crowd) binding_.crowd->Remove(binding_.id);
  binding_ = Binding{};
}

void NavMeshAgent::SyncBeforeStep() {
  NavCrowd& crowd = *binding_.crowd;
  const NavAgentParams p = Params();
  // Compared with the copy in the binding, so the crowd hears of settings only when one has
  // changed.
  if (!(p == binding_.params)) {
    crowd.SetParams(binding_.id, p);
    binding_.params = p;
  }
  // Someone moved the object (code, a push, a rigid body settling): the agent follows along the
  // surface, or jumps there when it is far; it stays when the new place is off the mesh.
  if (binding_.hasWritten && Transform::PoseStamp(binding_.slot) == binding_.stamp &&
      (!binding_.parent || binding_.parent->worldVersion() == binding_.parentVersion))
    return;
  const Vec3 at = binding_.xf->position();
  // A changed stamp only hints at a move; the distance decides. Small shifts add up, because
  // `written` stays as it was until the next write.
  if (binding_.hasWritten && math::Distance(at, binding_.written) > kMovedEpsilon) {
    crowd.Move(binding_.id, at - math::kUp * baseOffset);
    // Keeps ApplyAfterStep from returning early for an agent that did not move, so the object is
    // set back onto the agent's point.
    binding_.hasWritten = false;
  }
}

void NavMeshAgent::ApplyAfterStep() {
  const NavAgentStep step = binding_.crowd->LastStep(binding_.id);
  if (!step.onMesh) {
    // Off the mesh the object is left alone, and with no valid record SyncBeforeStep forwards no
    // moves until the next write.
    binding_.hasWritten = false;
    return;
  }
  // Left out by the level of detail: the object stays where the agent stands, unless someone
  // else moved it.
  if (!step.moved && binding_.hasWritten) return;
  Transform* t = binding_.xf;
  t->SetPosition(step.position + math::kUp * baseOffset);
  if (updateRotation && step.time > 0) {
    const Vec3 v = step.velocity;
    if (v.x * v.x + v.z * v.z > kTurnSpeed * kTurnSpeed) {
      const Vec3 f = t->forward();
      // Yaw is measured from +z towards +x: facing +z gives 0, facing +x gives 90.
      const float current = std::atan2(f.x, f.z) * kRad2Deg;
      const float wanted = std::atan2(v.x, v.z) * kRad2Deg;
      // Uses the time the agent advanced by, which for a far agent spans several updates. At 120
      // degrees per second and 0.1 s, a wanted turn of 90 is cut to 12.
      const float turnStep = std::max(0.0f, angularSpeed) * step.time;
      const float turn = math::Clamp(DeltaAngle(current, wanted), -turnStep, turnStep);
      if (turn != 0) t->SetRotation(glm::normalize(math::AngleAxis(turn, math::kUp) * t->rotation()));
    }
  }
  Wrote();
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
  return binding_.crowd && binding_.crowd->SetDestination(binding_.id, target);
}

Vec3 NavMeshAgent::destination() const {
  return binding_.crowd ? binding_.crowd->Destination(binding_.id) : AgentPointOfObject();
}

void NavMeshAgent::ResetPath() {
  if (binding_.crowd) binding_.crowd->ResetPath(binding_.id);
}

bool NavMeshAgent::hasPath() const { return binding_.crowd && binding_.crowd->HasPath(binding_.id); }
bool NavMeshAgent::pathPending() const { return binding_.crowd && binding_.crowd->PathPending(binding_.id); }
float NavMeshAgent::remainingDistance() const {
  return binding_.crowd ? binding_.crowd->RemainingDistance(binding_.id) : 0.0f;
}

void NavMeshAgent::SetIsStopped(bool stopped) {
  if (!binding_.crowd || !binding_.crowd->IsOnMesh(binding_.id)) return;
  // The flag follows the crowd's answer, so the two cannot disagree after a refusal.
  if (binding_.crowd->SetStopped(binding_.id, stopped)) stopped_ = stopped;
}

Vec3 NavMeshAgent::velocity() const { return binding_.crowd ? binding_.crowd->Velocity(binding_.id) : Vec3(0); }

void NavMeshAgent::SetVelocity(const Vec3& v) {
  if (binding_.crowd) binding_.crowd->SetVelocity(binding_.id, v);
}

Vec3 NavMeshAgent::desiredVelocity() const {
  return binding_.crowd ? binding_.crowd->DesiredVelocity(binding_.id) : Vec3(0);
}

bool NavMeshAgent::isOnNavMesh() const { return binding_.crowd && binding_.crowd->IsOnMesh(binding_.id); }
bool NavMeshAgent::isFarDetail() const { return binding_.crowd && binding_.crowd->IsFar(binding_.id); }

bool NavMeshAgent::Warp(const Vec3& position) {
  if (!binding_.crowd) return false;
  if (!binding_.crowd->Warp(binding_.id, position)) return false;
  // The object goes to the point the crowd chose on the mesh, which may differ from the one asked
  // for.
  transform()->SetPosition(binding_.crowd->Position(binding_.id) + math::kUp * baseOffset);
  Wrote();
  return true;
}

Vec3 NavMeshAgent::nextPosition() const {
  return binding_.crowd ? binding_.crowd->Position(binding_.id) : AgentPointOfObject();
}

}  // namespace fw
