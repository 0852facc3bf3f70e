// A navigation surface: builds the mesh one agent type walks on from the geometry the registered
// collectors find (or from geometry handed in), and provides it while enabled. Rebuilding keeps
// the agents walking: they are put back on the new mesh where they stand.
#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshData.h"

namespace fw {

class NavSurface : public Component {
  FW_COMPONENT(NavSurface)
 public:
  // --- Settings ---
  int agentTypeID = 0;
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;
  float agentSlope = 45.0f;
  float voxelSize = 0.75f;  // see NavBuildSettings for the cost
  int tileSize = 64;
  NavPartition partition = NavPartition::Layers;
  float minRegionArea = 2.0f;
  bool buildHeightMesh = true;
  int buildThreads = 1;
  CollectObjects collectObjects = CollectObjects::All;
  int layerMask = -1;

  NavSurface() = default;
  NavSurface(const NavSurface&) = default;
  ~NavSurface() override;

  // Gathers the input from the registered collectors and builds. False, with no mesh, when there
  // is no walkable ground.
  bool BuildNavMesh();
  bool BuildNavMesh(const NavBuildInput& input);
  // Drops the built mesh.
  void RemoveData();
  const std::shared_ptr<const NavMeshData>& navMeshData() const { return data_; }
  NavBuildSettings BuildSettings() const;
  NavBuildInput CollectInput() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<const NavMeshData> data_;
};

}  // namespace fw
