// Queries on the live World's navigation meshes: nearest point within a true distance, paths and
// rays over the surface. Without a mesh every query fails.
#pragma once
#include "engine/nav/NavTypes.h"

namespace fw {

class NavMesh {
 public:
  static constexpr int AllAreas = kNavAllAreas;

  // The default query: agent type 0's mesh, or the first mesh built when there is none for type 0.
  static bool SamplePosition(const Vec3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask = AllAreas);
  // On the mesh of the filter's agent type.
  static bool SamplePosition(const Vec3& sourcePosition, NavMeshHit& hit, float maxDistance,
                             const NavMeshQueryFilter& filter);
  static bool CalculatePath(const Vec3& source, const Vec3& target, int areaMask, NavMeshPath& path);
  static bool CalculatePath(const Vec3& source, const Vec3& target, const NavMeshQueryFilter& filter, NavMeshPath& path);
  static bool Raycast(const Vec3& source, const Vec3& target, NavMeshHit& hit, int areaMask = AllAreas);

  // Drops every mesh (agents stay enabled, off the mesh, until one is built again).
  static void RemoveAllNavMeshData();
};

}  // namespace fw
