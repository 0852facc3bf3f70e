#pragma once
#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavTypes.h"

namespace navtest {

constexpr float kDt = 1.0f / 60.0f;

inline void Steps(fw::World& w, int n) {
  for (int i = 0; i < n; ++i) w.Step(kDt);
}

// Steps until `done` or `seconds` pass; true when done.
template <class F>
bool StepUntil(fw::World& w, float seconds, F done) {
  for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
    if (done()) return true;
    w.Step(kDt);
  }
  return done();
}

inline fw::ObstacleBox Box(fw::Vec3 center, fw::Vec3 half, float yaw = 0) {
  fw::ObstacleBox b;
  b.center = center;
  b.halfExtents = half;
  b.rotation = fw::math::Euler(0, yaw, 0);
  return b;
}

// Horizontal distance from a point to a box's footprint (0 inside).
inline float FootprintDistance(const fw::ObstacleBox& b, const fw::Vec3& p) {
  fw::Vec3 l = glm::inverse(b.rotation) * (p - b.center);
  float dx = std::max(0.0f, std::fabs(l.x) - b.halfExtents.x);
  float dz = std::max(0.0f, std::fabs(l.z) - b.halfExtents.z);
  return std::sqrt(dx * dx + dz * dz);
}

inline float Flat(const fw::Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
inline float FlatDistance(const fw::Vec3& a, const fw::Vec3& b) { return Flat(a - b); }

// A 100 x 100 plane at y = 0 with one 10 x 10 x 3 building in the middle.
inline fw::NavBuildInput PlaneWithBox() {
  fw::NavBuildInput in;
  in.AddGroundRect(0, 0, 100, 100);
  in.AddBox(Box({50, 1.5f, 50}, {5, 1.5f, 5}));
  return in;
}

// An object holding a surface built from `input`.
inline fw::NavSurface* BuildSurface(fw::Scene& s, const fw::NavBuildInput& input) {
  fw::GameObject* go = s.CreateObject("NavMesh");
  auto* surf = go->AddComponent<fw::NavSurface>();
  surf->BuildNavMesh(input);
  return surf;
}

inline fw::NavMeshAgent* MakeAgent(fw::Scene& s, fw::Vec3 pos, float speed = 8, const char* name = "Agent") {
  fw::GameObject* go = s.CreateObject(name);
  go->transform()->SetPosition(pos);
  auto* a = go->AddComponent<fw::NavMeshAgent>();
  a->speed = speed;
  a->acceleration = 16;
  a->angularSpeed = 360;
  // Enable again so the settings above are the ones the crowd starts with.
  a->SetEnabled(false);
  a->SetEnabled(true);
  return a;
}

}  // namespace navtest
