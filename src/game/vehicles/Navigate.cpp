#include "game/vehicles/Navigate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Terrain.h"

namespace fw::game {

namespace {
// Folds t back into [0, L] like a ball off two walls.
float Fold(float t, float L) {
  float u = std::fmod(t, 2 * L);
  if (u < 0) u += 2 * L;
  return L - std::fabs(u - L);
}

// One axis of the terrain's inner area [lo, hi]. An area too narrow to hold anything gives its middle.
float Bound(float v, float lo, float hi, Navigate::BoundaryStyle style) {
  switch (style) {
    case Navigate::BoundaryStyle::Bounce:
      return hi > lo ? lo + Fold(v - lo, hi - lo) : (lo + hi) / 2;
    case Navigate::BoundaryStyle::Clamp:
      return hi >= lo ? std::clamp(v, lo, hi) : (lo + hi) / 2;
    default:
      return v;
  }
}
}  // namespace

void Navigate::Awake() {
  Terrain* t = Terrain::activeTerrain();
  if (!t) return;
  hasTerrain = true;
  Vec3 p = t->transform()->localPosition();
  terrainMinX = p.x;
  terrainMinZ = p.z;
  terrainMaxX = terrainMinX + t->size.x;
  terrainMaxZ = terrainMinZ + t->size.z;
}

void Navigate::Start() {
  agent = GetComponent<NavMeshAgent>();
  if (NavMeshAgent* a = agent.get()) {
    originalSpeed = a->speed;
    // Asleep, the target check is woken by the agent moving the object (or a new target).
    a->WakeOnMove(this);
  }
  RandomDirectionalTarget();
  RepeatEvery([this] { RandomDirectionalTarget(); }, timeTargetChange, timeTargetChange,
                  "RandomDirectionalTarget");
}

void Navigate::Update() {
  if (math::Distance(transform()->position(), currentTarget) <= POSITIONMARGIN) RandomDirectionalTarget();
}

bool Navigate::AgentUsable() const {
  NavMeshAgent* a = agent.get();
  return a && a->live();
}

void Navigate::RandomDirectionalTarget() {
  if (!AgentUsable()) return;
  Transform* self = transform();
  const Vec3 position = self->position();
  const Quat heading = self->rotation();
  // The search is bounded: with no mesh near the terrain's inner area (or no mesh at all) the
  // object keeps its current target and tries again at the next call instead of hanging.
  for (int attempt = 0; attempt < MAXTARGETSEARCHES; ++attempt) {
    // The turned heading is computed, not applied, so the object's own heading never changes.
    float turn = Random::Range(-targetAngleVariance, targetAngleVariance);
    Vec3 forward = heading * math::AngleAxis(turn, math::kUp) * math::kForward;
    Vec3 sample = TerrainClamp(position + forward * targetForwardOffset, BoundaryStyle::Bounce, 0);
    NavMeshHit hit;
    if (!NavMesh::SamplePosition(sample, hit, maxNavMeshSearchDist, NavMesh::AllAreas)) continue;
    AddSpeedVariation(speedFractionalVariation);
    SetTarget(hit.position);
    return;
  }
}

Vec3 Navigate::TerrainClamp(const Vec3& pos, BoundaryStyle style, float defaultY) const {
  // Without a terrain there are no bounds to hold the point in.
  if (!hasTerrain) return {pos.x, defaultY, pos.z};
  const float a = terrainMinX + FIELDMARGINNAVMESHSAMPLING, b = terrainMaxX - FIELDMARGINNAVMESHSAMPLING;
  const float c = terrainMinZ + FIELDMARGINNAVMESHSAMPLING, d = terrainMaxZ - FIELDMARGINNAVMESHSAMPLING;
  return {Bound(pos.x, a, b, style), defaultY, Bound(pos.z, c, d, style)};
}

void Navigate::AddSpeedVariation(float fraction) {
  if (!AgentUsable() || !(fraction > 0)) return;
  // Always from the template speed, so variations never accumulate.
  agent->speed = originalSpeed * (1 + Random::Range(-fraction, fraction));
}

void Navigate::SetTarget(const Vec3& newTarget) {
  if (!AgentUsable()) return;
  currentTarget = newTarget;
  Wake();
  agent->SetDestination(newTarget);
}

}  // namespace fw::game
