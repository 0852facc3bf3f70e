#include "engine/nav/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/nav/NavDetour.h"
#include "engine/nav/NavMeshData.h"

namespace fw {

using namespace navdetail;

namespace {
// Velocities below this are a standing agent.
constexpr float kStandSpeed = 1e-3f;
// An agent this close to the end of its path has arrived (with no stopping distance).
constexpr float kArriveDistance = 0.05f;
constexpr int kMaxCapacity = 65535;  // the proximity grid indexes agents with 16 bits
// A horizontal push shorter than this is no contact.
constexpr float kMinPush = 1e-4f;
// Pushed back with less than this share of its speed left along what pushed it, an agent is held.
constexpr float kHeld = 0.1f;

// A push straight against a walking agent's motion is something solid the mesh was built without
// (a post put up later, a prop) holding its body back. An agent that meets it at an angle slides
// past it by itself; one that meets it head-on would walk on into it for good, so it turns aside
// at its speed: the way it already drifts, or to its right.
void TurnAsideWhenHeld(dtCrowdAgent& ag, float pushX, float pushZ) {
  const float len = std::sqrt(pushX * pushX + pushZ * pushZ);
  if (len < kMinPush) return;
  const float nx = pushX / len, nz = pushZ / len;
  const float into = ag.vel[0] * nx + ag.vel[2] * nz;
  if (into >= 0) return;
  const float speed = std::sqrt(ag.vel[0] * ag.vel[0] + ag.vel[2] * ag.vel[2]);
  float tx = ag.vel[0] - into * nx, tz = ag.vel[2] - into * nz;
  const float along = std::sqrt(tx * tx + tz * tz);
  if (along >= kHeld * speed) return;
  if (along > 0) {
    tx /= along;
    tz /= along;
  } else {
    tx = -nz;  // the right of a heading against the push
    tz = nx;
  }
  ag.vel[0] = tx * speed;
  ag.vel[2] = tz * speed;
}
}  // namespace

struct NavCrowd::Impl {
  dtCrowd* crowd = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter = MakeFilter(kNavAllAreas);
  ~Impl() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
  }
};

struct NavCrowd::Slot {
  bool used = false;
  int idx = -1;  // index in the dtCrowd; -1 while off the mesh
  NavAgentParams params;
  Vec3 pos{0, 0, 0};
  Vec3 vel{0, 0, 0};
  bool stopped = false;
  bool hasDest = false;
  bool arrived = false;
  Vec3 dest{0, 0, 0};
  // Level of detail: a far agent moves at its turn only, by the time gathered since it last moved.
  bool far = false;
  bool due = false;    // far, and its turn in this update
  bool moved = false;  // in the last update
  bool invalid = false;  // the crowd lost it (as of its last step)
  float pending = 0;
  float stepped = 0;
};

NavCrowd::NavCrowd(int capacity) : impl_(std::make_unique<Impl>()), capacity_(std::clamp(capacity, 1, kMaxCapacity)) {}

NavCrowd::~NavCrowd() = default;

const NavCrowd::Slot* NavCrowd::Get(AgentId id) const {
  if (id < 0 || id >= static_cast<int>(slots_.size()) || !slots_[id].used) return nullptr;
  return &slots_[id];
}
NavCrowd::Slot* NavCrowd::Get(AgentId id) {
  return const_cast<Slot*>(static_cast<const NavCrowd*>(this)->Get(id));
}

void NavCrowd::Look(const Slot& s) {
  const size_t id = static_cast<size_t>(&s - slots_.data());
  if (looks_.size() < slots_.size()) looks_.resize(slots_.size(), 0);
  if (!s.used) {
    looks_[id] = 0;
    return;
  }
  uint8_t b = looks_[id] & (kLookPlaced | kLookPlacedBefore);
  if (s.idx >= 0) {
    if (s.far) b |= kLookFar;
    if (!s.invalid && !s.moved) b |= kLookStill;
  }
  looks_[id] = b;
}

void NavCrowd::SetMesh(const NavMeshData* mesh) {
  mesh_ = mesh && !mesh->empty() ? mesh : nullptr;
  Reinit(capacity_, kReattachRange);
}

void NavCrowd::Reinit(int capacity, float reattachRange) {
  ReplaceCrowd(capacity, reattachRange);
  for (const Slot& s : slots_) Look(s);
}

void NavCrowd::ReplaceCrowd(int capacity, float reattachRange) {
  // Keep what the old crowd knew of each agent.
  if (impl_->crowd) {
    for (Slot& s : slots_) {
      if (!s.used || s.idx < 0) continue;
      const dtCrowdAgent* ag = impl_->crowd->getAgent(s.idx);
      s.pos = FromDt(ag->npos);
      s.vel = FromDt(ag->vel);
      s.idx = -1;
    }
  }
  capacity_ = std::clamp(capacity, 1, kMaxCapacity);
  dtFreeCrowd(impl_->crowd);
  impl_->crowd = nullptr;
  parked_ = false;
  dtFreeNavMeshQuery(impl_->query);
  impl_->query = nullptr;
  for (Slot& s : slots_)
    if (s.used) s.idx = -1;
  if (!mesh_) return;

  for (const Slot& s : slots_)
    if (s.used) maxRadius_ = std::max(maxRadius_, s.params.radius);
  dtNavMesh* nav = mesh_->detourMesh();
  impl_->crowd = dtAllocCrowd();
  impl_->query = dtAllocNavMeshQuery();
  if (!impl_->crowd || !impl_->crowd->init(capacity_, maxRadius_, nav) || !impl_->query ||
      dtStatusFailed(impl_->query->init(nav, 2048))) {
    dtFreeCrowd(impl_->crowd);
    impl_->crowd = nullptr;
    return;
  }
  // Low, medium, good and high quality avoidance.
  const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
  for (int i = 0; i < 4; ++i) {
    dtObstacleAvoidanceParams p = *impl_->crowd->getObstacleAvoidanceParams(0);
    p.velBias = 0.5f;
    p.adaptiveDivs = divs[i];
    p.adaptiveRings = rings[i];
    p.adaptiveDepth = depth[i];
    impl_->crowd->setObstacleAvoidanceParams(i, &p);
  }
  for (Slot& s : slots_) {
    if (!s.used) continue;
    const Vec3 vel = s.vel;
    if (!Place(s, s.pos, std::max(reattachRange, s.params.PlacementRange()))) continue;
    impl_->crowd->getEditableAgent(s.idx)->vel[0] = vel.x;
    impl_->crowd->getEditableAgent(s.idx)->vel[1] = vel.y;
    impl_->crowd->getEditableAgent(s.idx)->vel[2] = vel.z;
    s.vel = vel;
  }
}

bool NavCrowd::Place(Slot& s, const Vec3& pos, float range) {
  if (!impl_->crowd) return false;
  float p[3], nearest[3];
  ToDt(pos, p);
  dtPolyRef ref = 0;
  if (!NearestPoint(*impl_->query, impl_->filter, p, range, &ref, nearest, nullptr)) return false;
  dtCrowdAgentParams dp;
  std::memset(&dp, 0, sizeof(dp));
  // The crowd fills the first switched-off place: far agents must be on again.
  if (parked_) Unpark();
  int idx = impl_->crowd->addAgent(nearest, &dp);
  if (idx < 0) return false;
  s.idx = idx;
  looks_[static_cast<size_t>(&s - slots_.data())] |= kLookPlaced;
  const dtCrowdAgent* ag = impl_->crowd->getAgent(idx);
  s.invalid = ag->state == DT_CROWDAGENT_STATE_INVALID;
  s.pos = FromDt(ag->npos);
  s.vel = Vec3(0);
  ApplyParams(s);
  if (s.stopped || s.arrived) Brake(s);
  else RequestMove(s);
  Look(s);
  return true;
}

void NavCrowd::ApplyParams(Slot& s) {
  if (s.idx < 0) return;
  const NavAgentParams& a = s.params;
  dtCrowdAgentParams p;
  std::memset(&p, 0, sizeof(p));
  p.radius = a.radius;
  p.height = a.height;
  p.maxAcceleration = std::max(0.0f, a.acceleration);
  p.maxSpeed = std::max(0.0f, a.speed);
  // Neighbours and walls within four radii; wider ranges cost more in dense crowds than they
  // gain (only the six nearest neighbours are avoided anyway).
  p.collisionQueryRange = std::max(a.radius * 4.0f, 2.0f);
  p.pathOptimizationRange = a.radius * 30.0f;
  p.separationWeight = 0;
  // No per-frame visibility shortcuts: the corridor's corners are string-pulled already, and the
  // raycasts were a fifth of the update.
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
  // A standing agent plans no velocity of its own: it brakes straight to zero.
  // Far agents do without: nobody sees them swerve, and the sampling is a third of the update.
  const int quality = static_cast<int>(a.avoidance);
  if (quality > 0 && !s.stopped && !s.arrived && !s.far) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(quality - 1, 0, 3));
  p.queryFilterType = 0;
  impl_->crowd->updateAgentParameters(s.idx, &p);
}

void NavCrowd::RequestMove(Slot& s) {
  if (s.idx < 0 || !s.hasDest || s.stopped || s.arrived) return;
  float p[3], nearest[3];
  ToDt(s.dest, p);
  dtPolyRef ref = 0;
  if (!NearestPoint(*impl_->query, impl_->filter, p, 1.0f, &ref, nearest, nullptr)) {
    const float range = std::max(kDestinationRange, 4 * s.params.PlacementRange());
    if (!NearestPoint(*impl_->query, impl_->filter, p, range, &ref, nearest, nullptr)) return;
  }
  s.dest = FromDt(nearest);
  impl_->crowd->requestMoveTarget(s.idx, ref, nearest);
}

void NavCrowd::Brake(Slot& s) {
  if (s.idx < 0) return;
  impl_->crowd->resetMoveTarget(s.idx);
  dtCrowdAgent* ag = impl_->crowd->getEditableAgent(s.idx);
  dtVset(ag->dvel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  ApplyParams(s);
}

NavCrowd::AgentId NavCrowd::Add(const Vec3& position, const NavAgentParams& params) {
  AgentId id;
  if (!free_.empty()) {
    id = free_.back();
    free_.pop_back();
  } else {
    id = static_cast<AgentId>(slots_.size());
    slots_.emplace_back();
    looks_.push_back(0);
  }
  Slot& s = slots_[id];
  s = Slot{};
  s.used = true;
  s.params = params;
  s.pos = position;
  looks_[id] = 0;
  ++count_;
  if (mesh_) {
    if (params.radius > maxRadius_ || count_ > capacity_) {
      maxRadius_ = std::max(maxRadius_, params.radius);
      int cap = capacity_;
      while (cap < count_) cap *= 2;
      slots_[id].used = false;  // placed below, not by the re-add
      Reinit(cap, 0);
      slots_[id].used = true;
    }
    Place(slots_[id], position, params.PlacementRange());
  }
  Look(slots_[id]);
  return id;
}

void NavCrowd::Remove(AgentId id) {
  Slot* s = Get(id);
  if (!s) return;
  if (s->idx >= 0 && impl_->crowd) impl_->crowd->removeAgent(s->idx);
  if (s->far) --farCount_;
  *s = Slot{};
  Look(*s);
  free_.push_back(id);
  --count_;
}

void NavCrowd::SetParams(AgentId id, const NavAgentParams& params) {
  Slot* s = Get(id);
  if (!s || s->params == params) return;
  s->params = params;
  if (s->idx >= 0 && params.radius > maxRadius_) {
    maxRadius_ = params.radius;
    Reinit(capacity_, 0);
    return;
  }
  ApplyParams(*s);
}

const NavAgentParams& NavCrowd::params(AgentId id) const {
  static const NavAgentParams kNone;
  const Slot* s = Get(id);
  return s ? s->params : kNone;
}

bool NavCrowd::Warp(AgentId id, const Vec3& position) {
  Slot* s = Get(id);
  if (!s || !impl_->crowd) return false;
  float p[3];
  ToDt(position, p);
  dtPolyRef ref = 0;
  if (!NearestPoint(*impl_->query, impl_->filter, p, s->params.PlacementRange(), &ref, nullptr, nullptr)) return false;
  if (s->idx >= 0) impl_->crowd->removeAgent(s->idx);
  s->idx = -1;
  const bool placed = Place(*s, position, s->params.PlacementRange());
  Look(*s);
  return placed;
}

bool NavCrowd::Move(AgentId id, const Vec3& position) {
  Slot* s = Get(id);
  if (!s || !impl_->crowd) return false;
  if (s->idx < 0) return Warp(id, position);
  dtCrowdAgent* ag = impl_->crowd->getEditableAgent(s->idx);
  float p[3];
  ToDt(position, p);
  if (ag->state != DT_CROWDAGENT_STATE_WALKING || dtVdist(p, ag->npos) > s->params.PlacementRange())
    return Warp(id, position);
  if (s->hasDest && !s->stopped && !s->arrived) TurnAsideWhenHeld(*ag, p[0] - ag->npos[0], p[2] - ag->npos[2]);
  ag->corridor.movePosition(p, impl_->query, &impl_->filter);
  dtVcopy(ag->npos, ag->corridor.getPos());
  s->pos = FromDt(ag->npos);
  s->vel = FromDt(ag->vel);
  return true;
}

bool NavCrowd::SetDestination(AgentId id, const Vec3& target) {
  Slot* s = Get(id);
  if (!s || s->idx < 0) return false;
  float p[3], nearest[3];
  ToDt(target, p);
  dtPolyRef ref = 0;
  const float range = std::max(kDestinationRange, 4 * s->params.PlacementRange());
  if (!NearestPoint(*impl_->query, impl_->filter, p, range, &ref, nearest, nullptr)) return false;
  s->dest = FromDt(nearest);
  s->hasDest = true;
  const bool wasArrived = s->arrived;
  s->arrived = false;
  if (!s->stopped) {
    impl_->crowd->requestMoveTarget(s->idx, ref, nearest);
    if (wasArrived) ApplyParams(*s);
  }
  return true;
}

void NavCrowd::ResetPath(AgentId id) {
  Slot* s = Get(id);
  if (!s) return;
  s->hasDest = false;
  s->arrived = false;
  if (s->idx >= 0) Brake(*s);
}

bool NavCrowd::SetStopped(AgentId id, bool stopped) {
  Slot* s = Get(id);
  if (!s || s->idx < 0) return false;
  if (s->stopped == stopped) return true;
  s->stopped = stopped;
  if (stopped) {
    Brake(*s);
  } else {
    ApplyParams(*s);
    RequestMove(*s);
  }
  return true;
}

void NavCrowd::SetVelocity(AgentId id, const Vec3& v) {
  Slot* s = Get(id);
  if (!s || s->idx < 0) return;
  dtCrowdAgent* ag = impl_->crowd->getEditableAgent(s->idx);
  ToDt(v, ag->vel);
  s->vel = v;
}

// Path length from the agent along its corners; negative while the end is not among them.
static float PathLeft(const dtCrowdAgent* ag) {
  if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) return -1;
  float left = 0;
  const float* prev = ag->npos;
  for (int i = 0; i < ag->ncorners; ++i) {
    left += dtVdist(prev, &ag->cornerVerts[i * 3]);
    prev = &ag->cornerVerts[i * 3];
  }
  return left;
}

void NavCrowd::LimitSpeed(Slot& s) {
  // Brake for the end of the path (at half the acceleration, to keep a margin) so as to stand at
  // the stopping distance, not beyond it. The crowd also slows agents within two radii of the
  // end; its factor is taken out again here.
  dtCrowdAgent* ag = impl_->crowd->getEditableAgent(s.idx);
  float maxSpeed = std::max(0.0f, s.params.speed);
  if (s.hasDest && !s.stopped && !s.arrived && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
    const float left = PathLeft(ag);
    if (left >= 0) {
      const float brake = std::sqrt(std::max(0.0f, s.params.acceleration) *
                                    std::max(0.0f, left - s.params.stoppingDistance));
      const float slowRadius = std::max(1e-3f, s.params.radius * 2);
      const float toEnd = dtVdist2D(ag->npos, &ag->cornerVerts[(ag->ncorners - 1) * 3]);
      const float crowdScale = std::clamp(toEnd / slowRadius, 1e-3f, 1.0f);
      maxSpeed = std::min(maxSpeed, brake / crowdScale);
    }
  }
  ag->params.maxSpeed = maxSpeed;
}

void NavCrowd::AfterStep(Slot& s, float time) {
  s.moved = true;
  looks_[static_cast<size_t>(&s - slots_.data())] &= ~kLookStill;
  s.stepped = time;
  dtCrowdAgent* ag = impl_->crowd->getEditableAgent(s.idx);
  s.invalid = ag->state == DT_CROWDAGENT_STATE_INVALID;
  if (s.invalid) {
    s.pos = FromDt(ag->npos);
    return;
  }
  if (s.stopped || s.arrived) {
    if (dtVlen(ag->vel) < kStandSpeed) dtVset(ag->vel, 0, 0, 0);
  } else if (s.hasDest && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
    const float left = PathLeft(ag);
    if (left >= 0 && left <= std::max(s.params.stoppingDistance, kArriveDistance)) {
      s.arrived = true;
      Brake(s);
    }
  }
  s.pos = FromDt(ag->npos);
  s.vel = FromDt(ag->vel);
}

bool NavCrowd::WantsFar(const Slot& s) const {
  if (!detail_.active) return false;
  const dtCrowdAgent* ag = impl_->crowd->getAgent(s.idx);
  // An agent waiting for its path stays near until it has it: the crowd's path queue keeps a
  // finished search for two updates only.
  if (ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
  const unsigned char t = ag->targetState;
  if (t == DT_CROWDAGENT_TARGET_REQUESTING || t == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
      t == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
    return false;
  const float dx = ag->npos[0] - detail_.focus.x, dz = ag->npos[2] - detail_.focus.z;
  return dx * dx + dz * dz > detail_.nearDistance * detail_.nearDistance;
}

void NavCrowd::Update(float dt) {
  if (!impl_->crowd || count_ == 0) return;
  dtCrowd& crowd = *impl_->crowd;
  ++updates_;
  const int interval = std::max(1, detail_.interval);
  const int turn = static_cast<int>(updates_ % static_cast<uint64_t>(interval));
  const int n = static_cast<int>(slots_.size());
  for (uint8_t& b : looks_)
    b = (b & ~(kLookPlaced | kLookPlacedBefore)) | ((b & kLookPlaced) ? kLookPlacedBefore : 0);
  bool anyNear = false;
  for (int id = 0; id < n; ++id) {
    Slot& s = slots_[id];
    if (!s.used || s.idx < 0) continue;
    s.moved = false;
    s.due = false;
    looks_[id] = (looks_[id] & ~kLookStill) | (s.invalid ? 0 : kLookStill);
    if (s.far) {
      s.pending += dt;
      s.due = id % interval == turn;
      if (!s.due) continue;
    } else {
      anyNear = true;
    }
    LimitSpeed(s);
  }
  if (farCount_ == 0) {
    if (parked_) Unpark();
    crowd.update(dt, nullptr);
  } else {
    // The near agents step together, then the far ones whose turn it is, each group alone in the
    // crowd: the others are switched off meanwhile and keep their state untouched. Far agents
    // stay switched off between their turns, so that only those stepped are touched.
    auto active = [&](const Slot& s, bool on) { crowd.getEditableAgent(s.idx)->active = on; };
    if (!parked_) {
      for (const Slot& s : slots_)
        if (s.used && s.idx >= 0) active(s, !s.far);
      parked_ = true;
    }
    if (anyNear) crowd.update(dt, nullptr);
    bool nearOff = false;
    // By the time gathered: the same for all of them unless the interval changed on the way.
    for (;;) {
      float next = -1;
      for (const Slot& s : slots_)
        if (s.used && s.idx >= 0 && s.due && !s.moved && (next < 0 || s.pending < next)) next = s.pending;
      if (next < 0) break;
      if (anyNear && !nearOff) {
        for (const Slot& s : slots_)
          if (s.used && s.idx >= 0 && !s.far) active(s, false);
        nearOff = true;
      }
      for (const Slot& s : slots_)
        if (s.used && s.idx >= 0 && s.due && !s.moved && s.pending == next) active(s, true);
      crowd.update(next, nullptr);
      for (Slot& s : slots_)
        if (s.used && s.idx >= 0 && s.due && !s.moved && s.pending == next) {
          s.moved = true;
          active(s, false);
        }
    }
    if (nearOff)
      for (const Slot& s : slots_)
        if (s.used && s.idx >= 0 && !s.far) active(s, true);
    for (Slot& s : slots_) s.moved = false;
  }
  for (int id = 0; id < n; ++id) {
    Slot& s = slots_[id];
    if (!s.used || s.idx < 0) continue;
    if (!s.far) {
      AfterStep(s, dt);
    } else if (s.due) {
      AfterStep(s, s.pending);
      s.pending = 0;
    }
  }
  // Those whose turn it was are placed near or far again.
  if (detail_.active || farCount_ > 0) {
    for (int id = turn; id < n; id += interval) {
      Slot& s = slots_[id];
      if (!s.used || s.idx < 0) continue;
      const bool far = WantsFar(s);
      if (far == s.far) continue;
      s.far = far;
      s.pending = 0;
      farCount_ += far ? 1 : -1;
      looks_[id] = (looks_[id] & ~kLookFar) | (far ? kLookFar : 0);
      if (parked_) crowd.getEditableAgent(s.idx)->active = !far;
      ApplyParams(s);
    }
  }
}

void NavCrowd::Unpark() {
  for (const Slot& s : slots_)
    if (s.used && s.idx >= 0) impl_->crowd->getEditableAgent(s.idx)->active = true;
  parked_ = false;
}

NavAgentStep NavCrowd::LastStep(AgentId id) const {
  NavAgentStep out;
  const Slot* s = Get(id);
  if (!s || s->idx < 0) return out;
  // From the slot, which every step, move and warp keep up to date: the crowd's own agents are
  // large, and most of them were not touched.
  out.onMesh = !s->invalid;
  out.moved = s->moved;
  out.time = s->stepped;
  out.position = s->pos;
  out.velocity = s->vel;
  return out;
}

bool NavCrowd::IsFar(AgentId id) const {
  const Slot* s = Get(id);
  return s && s->far;
}

bool NavCrowd::IsOnMesh(AgentId id) const {
  const Slot* s = Get(id);
  return s && s->idx >= 0 && impl_->crowd && impl_->crowd->getAgent(s->idx)->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavCrowd::IsStopped(AgentId id) const {
  const Slot* s = Get(id);
  return s && s->stopped;
}

Vec3 NavCrowd::Position(AgentId id) const {
  const Slot* s = Get(id);
  if (!s) return Vec3(0);
  if (s->idx >= 0) return FromDt(impl_->crowd->getAgent(s->idx)->npos);
  return s->pos;
}

Vec3 NavCrowd::Velocity(AgentId id) const {
  const Slot* s = Get(id);
  if (!s || s->idx < 0) return Vec3(0);
  return FromDt(impl_->crowd->getAgent(s->idx)->vel);
}

Vec3 NavCrowd::DesiredVelocity(AgentId id) const {
  const Slot* s = Get(id);
  if (!s || s->idx < 0) return Vec3(0);
  return FromDt(impl_->crowd->getAgent(s->idx)->dvel);
}

Vec3 NavCrowd::Destination(AgentId id) const {
  const Slot* s = Get(id);
  return s && s->hasDest ? s->dest : Position(id);
}

bool NavCrowd::HasPath(AgentId id) const {
  const Slot* s = Get(id);
  return s && s->idx >= 0 && s->hasDest;
}

bool NavCrowd::PathPending(AgentId id) const {
  const Slot* s = Get(id);
  if (!s || s->idx < 0 || !s->hasDest || s->stopped || s->arrived) return false;
  const unsigned char st = impl_->crowd->getAgent(s->idx)->targetState;
  return st == DT_CROWDAGENT_TARGET_REQUESTING || st == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         st == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavCrowd::RemainingDistance(AgentId id) const {
  const Slot* s = Get(id);
  if (!s || s->idx < 0 || !s->hasDest) return 0;
  const dtCrowdAgent* ag = impl_->crowd->getAgent(s->idx);
  if (s->arrived || s->stopped) return math::Distance(FromDt(ag->npos), s->dest);
  const float left = PathLeft(ag);
  if (PathPending(id) || left < 0) return std::numeric_limits<float>::infinity();
  return left;
}

}  // namespace fw
