/*
 * Turns the surface's settings and geometry into a mesh and offers it to NavSystem while enabled.
 * A build fills data_, and OnEnable and OnDisable add or remove the system's entry, which is keyed
 * by this object's address; the destructor must therefore remove it.
 */
#include "engine/nav/NavSurface.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavSystem.h"

namespace fw {

NavSurface::~NavSurface() {
  if (NavSystem* sys = NavSystem::Current()) sys->RemoveData(this);
}

NavBuildSettings NavSurface::BuildSettings() const {
  NavBuildSettings s;
  s.agentTypeID = agentTypeID;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.agentClimb = agentClimb;
  s.agentSlope = agentSlope;
  s.voxelSize = voxelSize;
  s.tileSize = tileSize;
  s.partition = partition;
  s.minRegionArea = minRegionArea;
  s.buildHeightMesh = buildHeightMesh;
  s.threads = buildThreads;
  return s;
}

NavBuildInput NavSurface::CollectInput() const {
  NavCollectContext ctx;
  ctx.scene = gameObject() ? gameObject()->scene() : nullptr;
  ctx.surfaceObject = gameObject();
  ctx.collectObjects = collectObjects;
  ctx.layerMask = layerMask;
  NavBuildInput input;
  NavGeometry::Collect(ctx, input);
  return input;
}

bool NavSurface::BuildNavMesh() { return BuildNavMesh(CollectInput()); }

bool NavSurface::BuildNavMesh(const NavBuildInput& input) {
  // Builds into a fresh object, since crowds may still be using the published mesh.
  auto data = std::make_shared<NavMeshData>();
  const bool ok = data->Build(input, BuildSettings());
  if (!ok) {
    RemoveData();
    return false;
  }
  data_ = std::move(data);
  if (live())
    if (NavSystem* sys = NavSystem::Ensure()) sys->AddData(this, data_);
  // AddData has replaced this owner's earlier entry and rebound the crowds of that agent type.
  return true;
}

void NavSurface::RemoveData() {
  data_.reset();
  if (NavSystem* sys = NavSystem::Current()) sys->RemoveData(this);
}

void NavSurface::OnEnable() {
  // Enabling appends the entry last, and the system searches from the back, so the surface enabled
  // latest wins for its agent type.
  if (data_)
    if (NavSystem* sys = NavSystem::Ensure()) sys->AddData(this, data_);
}

void NavSurface::OnDisable() {
  if (NavSystem* sys = NavSystem::Current()) sys->RemoveData(this);
}

}  // namespace fw
