/*
 * Builds a navigation mesh from collected or supplied geometry and publishes it to NavSystem under
 * this component's address. The mesh is held in data_ whether or not the component is enabled;
 * enabling publishes it and disabling only withdraws it, so no rebuild is needed in between.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavSystem.h"

namespace fw {

NavMeshSurface::~NavMeshSurface() {
  if (NavSystem* sys = NavSystem::Current()) sys->RemoveData(this);
}

NavBuildSettings NavMeshSurface::BuildSettings() const {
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

NavBuildInput NavMeshSurface::CollectInput() const {
  NavCollectContext ctx;
  ctx.scene = gameObject() ? gameObject()->scene() : nullptr;
  ctx.surfaceObject = gameObject();
  ctx.collectObjects = collectObjects;
  ctx.layerMask = layerMask;
  NavBuildInput input;
  NavGeometry::Collect(ctx, input);
  return input;
}

bool NavMeshSurface::BuildNavMesh() { return BuildNavMesh(CollectInput()); }

bool NavMeshSurface::BuildNavMesh(const NavBuildInput& input) {
  auto data = std::make_shared<NavMeshData>();
  const bool ok = data->Build(input, BuildSettings());
  if (!ok) {
    // A failed build also drops the earlier mesh, so agents don't keep walking on outdated ground.
    RemoveData();
    return false;
  }
  data_ = std::move(data);
  // While inactive the mesh just waits in data_ until OnEnable publishes it.
  if (isActiveAndEnabled())
    if (NavSystem* sys = NavSystem::Ensure()) sys->AddData(this, data_);
  return true;
}

void NavMeshSurface::RemoveData() {
  // The system's entry holds its own reference, so the mesh outlives this reset until the crowds
  // have been rebound.
  data_.reset();
  if (NavSystem* sys = NavSystem::Current()) sys->RemoveData(this);
}

void NavMeshSurface::OnEnable() {
  if (data_)
    if (NavSystem* sys = NavSystem::Ensure()) sys->AddData(this, data_);
}

void NavMeshSurface::OnDisable() {
  if (NavSystem* sys = NavSystem::Current()) sys->RemoveData(this);
}

}  // namespace fw
