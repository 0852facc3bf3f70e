// Plain data of the navigation layer: query results and filters, and the geometry and settings a
// navigation mesh is built from. No Recast or Detour types leak out of here.
#pragma once
#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace fw {

// Area masks: bit i stands for area i. The builder marks all ground as area 0 ("Walkable").
constexpr int kNavAllAreas = -1;
constexpr int kNavWalkableArea = 0;

struct NavMeshHit {
  Vec3 position{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = std::numeric_limits<float>::infinity();
  int mask = 0;  // area mask of the polygon hit
  bool hit = false;
};

// Which mesh (agent type) and which areas a query may use.
struct NavMeshQueryFilter {
  int agentTypeID = 0;
  int areaMask = kNavAllAreas;
};

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

struct NavMeshPath {
  std::vector<Vec3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  void ClearCorners() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
};

// An axis-aligned box in world space; empty while min > max.
struct NavBounds {
  Vec3 min{std::numeric_limits<float>::max()};
  Vec3 max{-std::numeric_limits<float>::max()};
  bool valid() const { return min.x <= max.x && min.y <= max.y && min.z <= max.z; }
  void Encapsulate(const Vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
};

// A solid box that agents keep clear of (a building, a kiosk). Oriented by `rotation`.
struct ObstacleBox {
  Vec3 center{0, 0, 0};
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};
  Quat rotation{1, 0, 0, 0};
  // The eight corners, bottom face first.
  void Corners(Vec3 out[8]) const;
};

// What a surface is built from: walkable ground as triangles (steep ones are left out by the
// slope limit) and solid obstacle boxes carved out with the agent's clearance.
struct NavBuildInput {
  std::vector<float> verts;  // x, y, z per vertex
  std::vector<int> tris;     // three vertex indices per triangle
  std::vector<ObstacleBox> boxes;
  // Horizontal extent of the build; when left empty it is taken from the ground triangles.
  NavBounds bounds;

  int vertexCount() const { return static_cast<int>(verts.size() / 3); }
  int triangleCount() const { return static_cast<int>(tris.size() / 3); }
  // Helpers for collectors.
  int AddVertex(const Vec3& v);
  void AddTriangle(int a, int b, int c);
  // A flat or tilted rectangle of ground given by its four corners in order.
  void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);
  // A level rectangle [x0, x1] x [z0, z1] at height y.
  void AddGroundRect(float x0, float z0, float x1, float z1, float y = 0);
  void AddBox(const ObstacleBox& b) { boxes.push_back(b); }
};

// How walkable ground is split into regions before polygons are made: watershed gives the
// best-shaped polygons and is slowest, monotone is fastest with long thin polygons, layers sits
// between.
enum class NavPartition { Watershed = 0, Monotone = 1, Layers = 2 };

// The agent a mesh is built for and the voxel resolution of the build.
struct NavBuildSettings {
  int agentTypeID = 0;
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;   // largest step up or down
  float agentSlope = 45.0f;  // steepest walkable slope, degrees
  // Horizontal cell size. The build costs about 0.25 us per cell on one core here: a 600 x 600
  // city takes ~290 ms at 0.75 and ~200 ms at 1.0 (bench_nav). Clearance around obstacles is
  // the agent's radius rounded up to whole cells, plus one cell.
  float voxelSize = 0.75f;
  float voxelHeight = 0.2f;  // vertical cell size
  int tileSize = 64;         // cells along a tile's side
  NavPartition partition = NavPartition::Layers;
  float minRegionArea = 2.0f;  // islands smaller than this (square units) are dropped
  bool buildHeightMesh = true; // sample heights inside polygons (uneven ground)
  int threads = 1;             // tiles built at once; 0 = one per hardware thread
};

}  // namespace fw
