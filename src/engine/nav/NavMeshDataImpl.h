// The built mesh's Detour objects, shared by the builder (NavMeshBuild.cpp) and the queries
// (NavMeshData.cpp). Internal to the navigation layer.
#pragma once
#include "engine/nav/NavDetour.h"
#include "engine/nav/NavMeshData.h"

namespace fw {

// Search nodes of the mesh's query object.
constexpr int kNavMaxQueryNodes = 4096;

struct NavMeshData::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  int tiles = 0;
  int polys = 0;
  ~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
};

}  // namespace fw
