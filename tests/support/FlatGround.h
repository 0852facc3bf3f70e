// Flat ground for scene tests: a terrain tagged "Terrain" (with its collider if asked) and a
// navigation mesh built on the same rectangle. Header only: it uses the engine libraries that
// the including suite already links.
#pragma once
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/Terrain.h"
#include "engine/physics/TerrainCollider.h"

namespace fwtest {

struct GroundSpec {
  float x0 = -150, z0 = -150, x1 = 150, z1 = 150;
  float y = 0;                 // height of the walkable mesh
  bool terrain = true;         // a Terrain object over the rectangle
  bool collider = true;        // ... with a TerrainCollider
  float terrainHeight = 100;   // the terrain's size in y
  float voxelSize = 0;         // 0 keeps the surface's own
};

struct FlatGround {
  fw::GameObject* terrain = nullptr;
  fw::NavSurface* surface = nullptr;
  bool built = false;
};

inline FlatGround MakeFlatGround(fw::Scene& s, const GroundSpec& g = {}) {
  FlatGround out;
  if (g.terrain) {
    out.terrain = s.CreateObject("Terrain");
    out.terrain->SetTag("Terrain");
    out.terrain->transform()->SetPosition({g.x0, 0, g.z0});
    out.terrain->AddComponent<fw::Terrain>()->size = {g.x1 - g.x0, g.terrainHeight, g.z1 - g.z0};
    if (g.collider) out.terrain->AddComponent<fw::TerrainCollider>();
  }
  fw::NavBuildInput in;
  in.AddGroundRect(g.x0, g.z0, g.x1, g.z1, g.y);
  out.surface = s.CreateObject("NavMesh")->AddComponent<fw::NavSurface>();
  if (g.voxelSize > 0) out.surface->voxelSize = g.voxelSize;
  out.built = out.surface->BuildNavMesh(in);
  EXPECT_TRUE(out.built) << "the flat ground's navigation mesh did not build";
  return out;
}

}  // namespace fwtest
