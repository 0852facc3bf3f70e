// One built navigation mesh: tiled Detour data made by Recast from a NavBuildInput, with the
// nearest-point, path and ray queries on it. Immutable once built, so crowds on other threads may
// share it; the query methods here use one scratch query and belong to the main thread.
#pragma once
#include <memory>
#include <string>

#include "engine/nav/NavTypes.h"

class dtNavMesh;

namespace fw {

class NavMeshData {
 public:
  NavMeshData();
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  // Builds from scratch. False (and one line on stderr) when the input yields no walkable ground;
  // the data is then empty.
  bool Build(const NavBuildInput& input, const NavBuildSettings& settings);

  bool empty() const;
  const NavBuildSettings& settings() const { return settings_; }
  const NavBounds& bounds() const { return bounds_; }
  int tileCount() const;
  int polygonCount() const;
  // Milliseconds the last Build took.
  double buildMilliseconds() const { return buildMs_; }

  // Nearest point of the mesh within a true (Euclidean) distance of `source`.
  bool SamplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance, int areaMask = kNavAllAreas) const;
  bool CalculatePath(const Vec3& source, const Vec3& target, int areaMask, NavMeshPath& path) const;
  // Walks the surface from source towards target; `hit` tells where a boundary stopped it. True
  // when a boundary was hit.
  bool Raycast(const Vec3& source, const Vec3& target, NavMeshHit& hit, int areaMask = kNavAllAreas) const;

  // For crowds and tools inside the navigation layer.
  dtNavMesh* detourMesh() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  NavBuildSettings settings_;
  NavBounds bounds_;
  double buildMs_ = 0;
};

}  // namespace fw
