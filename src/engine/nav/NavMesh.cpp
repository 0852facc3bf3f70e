/*
 * Forwards static queries to a mesh of the current navigation system. The overloads with a plain
 * area mask use the default mesh, those with a filter the mesh of its agent type. The system and
 * the mesh are looked up again on each call, so no pointer is kept across a rebuild.
 */
#include "engine/nav/NavMesh.h"

#include "engine/nav/NavSystem.h"

namespace fw {

namespace {
const NavMeshData* DefaultMesh() {
  NavSystem* s = NavSystem::Current();
  return s ? s->DefaultData() : nullptr;
}
const NavMeshData* MeshOf(int agentTypeID) {
  NavSystem* s = NavSystem::Current();
  return s ? s->Data(agentTypeID) : nullptr;
}
}  // namespace

bool NavMesh::SamplePosition(const Vec3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
  // Reset before the lookup, so a query that fails for want of a mesh leaves no earlier hit
  // behind.
  hit = NavMeshHit{};
  const NavMeshData* d = DefaultMesh();
  return d && d->SamplePosition(sourcePosition, hit, maxDistance, areaMask);
}

bool NavMesh::SamplePosition(const Vec3& sourcePosition, NavMeshHit& hit, float maxDistance,
                             const NavMeshQueryFilter& filter) {
  hit = NavMeshHit{};
  const NavMeshData* d = MeshOf(filter.agentTypeID);
  return d && d->SamplePosition(sourcePosition, hit, maxDistance, filter.areaMask);
}

bool NavMesh::CalculatePath(const Vec3& source, const Vec3& target, int areaMask, NavMeshPath& path) {
  // Cleared first for the same reason: a reused path must not keep old corners.
  path.ClearCorners();
  const NavMeshData* d = DefaultMesh();
  return d && d->CalculatePath(source, target, areaMask, path);
}

bool NavMesh::CalculatePath(const Vec3& source, const Vec3& target, const NavMeshQueryFilter& filter,
                            NavMeshPath& path) {
  path.ClearCorners();
  const NavMeshData* d = MeshOf(filter.agentTypeID);
  return d && d->CalculatePath(source, target, filter.areaMask, path);
}

bool NavMesh::Raycast(const Vec3& source, const Vec3& target, NavMeshHit& hit, int areaMask) {
  hit = NavMeshHit{};
  const NavMeshData* d = DefaultMesh();
  return d && d->Raycast(source, target, hit, areaMask);
}

void NavMesh::RemoveAllNavMeshData() {
  if (NavSystem* s = NavSystem::Current()) s->RemoveAllData();
}

}  // namespace fw
