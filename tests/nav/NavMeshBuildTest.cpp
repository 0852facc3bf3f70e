// Building meshes from geometry and querying them, without a World.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/nav/NavMeshData.h"
#include "nav/NavTestUtil.h"

using namespace fw;
using namespace navtest;

namespace {

// Each test gets a mesh built afresh in SetUp from the plane, its building and a second, turned
// box. The input and settings stay as members so that the tests can measure query results against
// the very boxes and agent radius the mesh was built with.
class PlaneWithBuilding : public ::testing::Test {
 protected:
  void SetUp() override {
    input_ = PlaneWithBox();
    tilted_ = Box({20, 2, 75}, {6, 2, 2}, 35);
    // Added after the building, so the building stays at boxes[0], where the tests look for it.
    input_.AddBox(tilted_);
    // A fatal failure here makes gtest skip the test body, so no test queries a mesh that was not
    // built.
    ASSERT_TRUE(mesh_.Build(input_, settings_));
  }
  NavBuildInput input_;
  ObstacleBox tilted_;
  NavBuildSettings settings_;
  NavMeshData mesh_;
};

TEST_F(PlaneWithBuilding, SamplesLandOutsideBoxesWithTheAgentsClearance) {
  const ObstacleBox& building = input_.boxes[0];
  // The cast gives both list elements the type const ObstacleBox*; with mixed pointer types the
  // braced list would not compile.
  for (const ObstacleBox* box : {&building, static_cast<const ObstacleBox*>(&tilted_)}) {
    // From inside the box, from its faces and from just outside, all round.
    for (float ring : {0.0f, 0.5f, 0.95f, 1.02f, 1.1f})
      for (int i = 0; i < 72; ++i) {
        const float a = i * 5.0f * kDeg2Rad;
        // The ring is an ellipse in the box's own frame, at the height of its base. Only near the
        // axes does it leave the box: ring 1.1 reaches 1.1 half extents at 0 degrees, but about
        // 0.78 of each at 45 degrees, which is still inside.
        Vec3 local(box->halfExtents.x * ring * std::cos(a), -box->halfExtents.y, box->halfExtents.z * ring * std::sin(a));
        Vec3 p = box->center + box->rotation * local;
        NavMeshHit hit;
        ASSERT_TRUE(mesh_.SamplePosition(p, hit, 20)) << p.x << "," << p.z;
        EXPECT_GE(FootprintDistance(*box, hit.position), settings_.agentRadius)
            << "sampled " << hit.position.x << "," << hit.position.z << " from " << p.x << "," << p.z;
      }
  }
}

TEST_F(PlaneWithBuilding, OpenGroundSamplesStraightBelow) {
  NavMeshHit hit;
  ASSERT_TRUE(mesh_.SamplePosition({80, 0, 20}, hit, 5));
  EXPECT_NEAR(hit.position.x, 80, 1e-3);
  EXPECT_NEAR(hit.position.z, 20, 1e-3);
  EXPECT_NEAR(hit.position.y, 0, 0.5f);
  // The source is at height 0 and the hit straight above or below it, so the distance is the
  // height alone.
  EXPECT_FLOAT_EQ(hit.distance, std::fabs(hit.position.y));
  EXPECT_EQ(hit.mask, 1 << kNavWalkableArea);
  EXPECT_TRUE(hit.hit);
}

TEST_F(PlaneWithBuilding, SampleDistanceIsTheTrueDistance) {
  NavMeshHit below;
  ASSERT_TRUE(mesh_.SamplePosition({80, 0, 20}, below, 5));
  // The surface height is measured, not taken as 0, because two cases below lie only 0.01 either
  // side of the limit. With a surface at 0.1, a source at height 10 is 9.9 away: 9.89 must miss
  // and 9.91 must hit.
  const float groundY = below.position.y;

  struct Case {
    Vec3 source;
    float maxDistance;
    bool found;
  };
  // The mesh's west edge, found from outside.
  NavMeshHit edge;
  // The source is level with the surface, so the hit is the edge point directly across from it.
  // Offsets from there to the west and up or down keep that point the nearest one, which makes
  // their length the true distance: 3.8 on two axes gives 3.8 * sqrt(2) = 5.37.
  ASSERT_TRUE(mesh_.SamplePosition({-3, groundY, 30}, edge, 10));
  const Vec3 e = edge.position;
  const Case cases[] = {
      {{80, 10, 20}, 5, false},  // 10 straight up
      {{80, 10, 20}, 12, true},
      {{80, 10, 20}, 10 - groundY - 0.01f, false},
      {{80, 10, 20}, 10 - groundY + 0.01f, true},
      // Diagonal: within a 5-unit box on every axis, but 5.37 away.
      {e + Vec3(-3.8f, 3.8f, 0), 5, false},
      {e + Vec3(-3.8f, 3.8f, 0), 5.5f, true},
      {e + Vec3(-3.6f, -3.6f, 0), 5, false},  // 5.09 away, below the surface
      {e + Vec3(-3.6f, -3.6f, 0), 5.2f, true},
  };
  for (const Case& c : cases) {
    NavMeshHit hit;
    const bool found = mesh_.SamplePosition(c.source, hit, c.maxDistance);
    EXPECT_EQ(found, c.found) << "from " << c.source.x << "," << c.source.y << "," << c.source.z << " within "
                              << c.maxDistance;
    if (found) {
      EXPECT_LE(hit.distance, c.maxDistance);
      EXPECT_NEAR(hit.distance, math::Distance(hit.position, c.source), 1e-3);
    } else {
      EXPECT_FALSE(hit.hit);
    }
  }
}

TEST_F(PlaneWithBuilding, SampleFindsTheNearestPointNotJustAnyInRange) {
  // Far above the building's roof: the ground beside the building is nearer than the ground far
  // below the search box's centre would suggest; whatever is found must be the closest.
  NavMeshHit hit;
  ASSERT_TRUE(mesh_.SamplePosition({50, 8, 50}, hit, 30));
  for (float x = 35; x <= 65; x += 0.5f)
    for (float z = 35; z <= 65; z += 0.5f) {
      NavMeshHit other;
      // Grid points with no mesh within 0.5 units are skipped; each point found is on the mesh, so
      // none may be nearer than the hit beyond rounding.
      if (mesh_.SamplePosition({x, 0, z}, other, 0.5f)) {
        EXPECT_GE(math::Distance(other.position, {50, 8, 50}), hit.distance - 1e-3f);
      }
    }
}

TEST_F(PlaneWithBuilding, AreaMaskWithoutTheWalkableAreaFindsNothing) {
  NavMeshHit hit;
  EXPECT_FALSE(mesh_.SamplePosition({80, 0, 20}, hit, 5, 0));
  // Every area bit but the walkable one, so a mask that is merely non-zero is not enough.
  EXPECT_FALSE(mesh_.SamplePosition({80, 0, 20}, hit, 5, ~(1 << kNavWalkableArea)));
  EXPECT_TRUE(mesh_.SamplePosition({80, 0, 20}, hit, 5, 1 << kNavWalkableArea));
}

TEST_F(PlaneWithBuilding, PathGoesRoundTheBuilding) {
  NavMeshPath path;
  ASSERT_TRUE(mesh_.CalculatePath({30, 0, 50}, {70, 0, 50}, kNavAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // The start, the end and at least one bend between them.
  ASSERT_GE(path.corners.size(), 3u);
  float length = 0;
  for (size_t i = 1; i < path.corners.size(); ++i) {
    length += math::Distance(path.corners[i - 1], path.corners[i]);
    // No leg crosses the building.
    for (float t = 0; t <= 1; t += 0.05f) {
      Vec3 p = path.corners[i - 1] + (path.corners[i] - path.corners[i - 1]) * t;
      EXPECT_GE(FootprintDistance(input_.boxes[0], p), settings_.agentRadius - 1e-3f);
    }
  }
  // The straight line would be 40 units, so a path that ignored the building would fail here.
  EXPECT_GT(length, 41.0f);
  EXPECT_NEAR(FlatDistance(path.corners.back(), {70, 0, 50}), 0, 1e-2);
}

TEST_F(PlaneWithBuilding, RaycastStopsAtTheBuilding) {
  NavMeshHit hit;
  // True means the ray was blocked. The normal points back towards the start, and a ray that gets
  // through returns false with its end point as the position.
  EXPECT_TRUE(mesh_.Raycast({30, 0, 50}, {70, 0, 50}, hit));
  // The building's west face is at x = 45, and the mesh ends at least the agent's radius before
  // it.
  EXPECT_LT(hit.position.x, 45 - settings_.agentRadius + 1e-3f);
  EXPECT_GT(hit.position.x, 40);
  EXPECT_NEAR(hit.normal.x, -1, 1e-3);
  EXPECT_FALSE(mesh_.Raycast({30, 0, 20}, {70, 0, 20}, hit));
  EXPECT_NEAR(hit.position.x, 70, 1e-3);
}

TEST(NavMeshBuild, LowOverhangAndFloatingBoxes) {
  // A plate 1 unit above the ground leaves no room for a 2-unit agent; one 5 units up does.
  NavBuildInput in;
  in.AddGroundRect(0, 0, 60, 60);
  // The underside is the centre height less the half height: 1.25 - 0.25 = 1 here, 5.25 - 0.25 = 5
  // for the next plate.
  in.AddBox(Box({15, 1.25f, 30}, {5, 0.25f, 5}));
  in.AddBox(Box({45, 5.25f, 30}, {5, 0.25f, 5}));
  NavMeshData mesh;
  ASSERT_TRUE(mesh.Build(in, NavBuildSettings{}));
  NavMeshHit hit;
  ASSERT_TRUE(mesh.SamplePosition({15, 0, 30}, hit, 20));
  EXPECT_GE(FootprintDistance(in.boxes[0], hit.position), 0.5f);
  ASSERT_TRUE(mesh.SamplePosition({45, 0, 30}, hit, 1));
  EXPECT_NEAR(FlatDistance(hit.position, {45, 0, 30}), 0, 1e-3);
  // Nor is a roof something to stand on.
  ASSERT_TRUE(mesh.SamplePosition({45, 5.6f, 30}, hit, 20));
  // The query starts 0.1 above the plate's top at 5.5, so a walkable roof would have been the
  // nearest hit.
  EXPECT_LT(hit.position.y, 1);
}

TEST(NavMeshBuild, SteepGroundIsNotWalkable) {
  NavBuildInput in;
  in.AddGroundRect(0, 0, 40, 40);
  // A 60 degree ramp beside the plane.
  const float rise = std::tan(60 * kDeg2Rad) * 20;
  in.AddQuad({40, 0, 0}, {40, 0, 40}, {60, rise, 40}, {60, rise, 0});
  NavMeshData mesh;
  ASSERT_TRUE(mesh.Build(in, NavBuildSettings{}));
  NavMeshHit hit;
  // The source lies on the middle of the ramp, about 20 units from the plane's edge. Were the ramp
  // walkable, the hit would be near x = 50; the range of 40 lets the plane be found instead.
  ASSERT_TRUE(mesh.SamplePosition({50, rise / 2, 20}, hit, 40));
  EXPECT_LT(hit.position.x, 40.01f);
}

TEST(NavMeshBuild, TiledMeshCoversALargePlane) {
  NavBuildInput in;
  in.AddGroundRect(-150, -150, 150, 150);
  NavMeshData mesh;
  NavBuildSettings s;
  ASSERT_TRUE(mesh.Build(in, s));
  // Without several tiles the path below would cross no seams and prove nothing about them.
  EXPECT_GT(mesh.tileCount(), 16);
  // Across the tile seams the path runs straight.
  NavMeshPath path;
  ASSERT_TRUE(mesh.CalculatePath({-140, 0, -140}, {140, 0, 140}, kNavAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  float length = 0;
  for (size_t i = 1; i < path.corners.size(); ++i) length += math::Distance(path.corners[i - 1], path.corners[i]);
  // The straight diagonal is about 395.98 units; a detour at a seam would make the sum longer.
  EXPECT_NEAR(length, 280 * std::sqrt(2.0f), 0.01f);
}

TEST(NavMeshBuild, NoWalkableGroundFailsWithOneLine) {
  struct Case {
    const char* what;
    NavBuildInput input;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  {
    NavBuildInput wall;
    wall.AddQuad({0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0});
    cases.push_back({"only a wall", wall});
  }
  {
    NavBuildInput covered;
    covered.AddGroundRect(0, 0, 10, 10);
    // The box covers -3 to 13 on both axes, past the ground's 0 to 10 on every side, and stands on
    // it.
    covered.AddBox(Box({5, 2, 5}, {8, 2, 8}));
    cases.push_back({"ground all covered", covered});
  }
  {
    NavBuildInput bad;
    bad.AddGroundRect(0, 0, 10, 10);
    // The ground alone would build, so this case shows that one bad index rejects the whole input
    // instead of dropping a triangle.
    bad.tris.push_back(0);
    bad.tris.push_back(1);
    bad.tris.push_back(99);
    cases.push_back({"index out of range", bad});
  }
  for (const Case& c : cases) {
    NavMeshData mesh;
    // gtest allows one stderr capture at a time, so each case must fetch its output before the
    // next begins. Only Build runs in between, which lets the text be compared whole.
    testing::internal::CaptureStderr();
    const bool ok = mesh.Build(c.input, NavBuildSettings{});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok) << c.what;
    EXPECT_TRUE(mesh.empty()) << c.what;
    EXPECT_EQ(err, "navmesh: no walkable ground in the build input\n") << c.what;
    NavMeshHit hit;
    EXPECT_FALSE(mesh.SamplePosition({5, 0, 5}, hit, 100)) << c.what;
  }
}

TEST(NavMeshBuild, RebuildingReplacesTheMesh) {
  NavMeshData mesh;
  NavBuildInput a;
  a.AddGroundRect(0, 0, 20, 20);
  ASSERT_TRUE(mesh.Build(a, NavBuildSettings{}));
  NavBuildInput b;
  b.AddGroundRect(100, 100, 120, 120);
  ASSERT_TRUE(mesh.Build(b, NavBuildSettings{}));
  NavMeshHit hit;
  // The new ground is over 100 units away, so a hit here could only come from the first mesh.
  EXPECT_FALSE(mesh.SamplePosition({10, 0, 10}, hit, 5));
  EXPECT_TRUE(mesh.SamplePosition({110, 0, 110}, hit, 5));
}

}  // namespace
