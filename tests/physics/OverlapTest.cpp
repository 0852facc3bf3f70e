/*
 * Checks which colliders Physics::OverlapSphere returns, in what order, and how soon it notices a
 * change. The table-driven part builds one shape per case and asks with a sphere placed just
 * within or just out of reach, so an answer based on bounds alone would fail. The remaining cases
 * cover the trigger flag, the layer mask, moved or switched colliders, and a grid spread over many
 * cells. Moves reach the queries through a step, SyncTransforms or autoSyncTransforms, while
 * enabling and disabling count at once.
 */
#include <functional>

#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "engine/core/Math.h"

using namespace fw;
using fwtest::PhysicsTest;

namespace {

// One query against one shape: center and radius describe the asking sphere, not the collider.
// Size and pose of the collider come from build.
struct ShapeCase {
  const char* name;
  std::function<void(GameObject*)> build;  // adds the collider (and pose) to an object at the origin
  Vec3 center;
  float radius;
  bool hit;
};

// Reach is the sum of the radii: with a query radius of 1.5 it is 2.5, so a centre at 2.4 hits and
// one at 2.6 misses.
void Sphere1(GameObject* g) { g->AddComponent<SphereCollider>()->radius = 1; }
// Faces lie at 1 from the centre. A query at (1.6, 1.6) is 0.6 x 1.414 = 0.85 from the edge and
// misses with radius 0.8, though it overlaps the box's bounds; at (1.5, 1.5) the gap is 0.71 and
// it hits.
void Box2(GameObject* g) { g->AddComponent<BoxCollider>()->size = {2, 2, 2}; }
// Turned by 45 degrees, the box reaches 1.414 along x, so a query at 2.3 is only 0.89 away. Its
// face now looks along the diagonal at distance 1: (1.2, 1.2) is 1.70 out, a gap of 0.70 that
// radius 0.5 cannot close, while (1, 1) leaves 0.41.
void Box2Yaw45(GameObject* g) {
  g->transform()->SetEulerAngles({0, 45, 0});
  Box2(g);
}
// The default box is 1 wide, so a scale of 4 puts its face at x = 2: the query of radius 1 reaches
// it from 2.9 but not from 3.1.
void BoxScaledX4(GameObject* g) {
  g->transform()->SetLocalScale({4, 1, 1});
  g->AddComponent<BoxCollider>();
}
void BoxUnderScaledParent(GameObject* g) {
  // the parent doubles everything; the child box of size 1 is 2 wide in the world
  g->transform()->SetLocalScale({2, 2, 2});
  // The collider sits on the child, so the scale has to come down from the parent. The faces end
  // up at 1, and the cases at 1.9 and 2.1 would both miss if only the child's own scale were used.
  GameObject* child = g->scene()->CreateObject("child", g->transform());
  child->transform()->SetLocalPosition({0, 0, 0});
  child->AddComponent<BoxCollider>();
}
// The height of 4 includes the round caps: the ends are at y = 2 and -2 and the straight part runs
// from -1.5 to 1.5. Beside the straight part only the radius counts, so a query at x = 1.2 has a
// gap of 0.7.
void CapsuleY(GameObject* g) {
  auto* c = g->AddComponent<CapsuleCollider>();
  c->radius = 0.5f;
  c->height = 4;
}
void CapsuleX(GameObject* g) {
  CapsuleY(g);
  g->GetComponent<CapsuleCollider>()->direction = 0;
}
// Direction 2 lays the capsule along its local z, and the turn of 90 degrees brings that onto
// world x. The direction must be applied before the rotation, or the pair of cases on x and z
// would swap.
void CapsuleZYaw90(GameObject* g) {
  g->transform()->SetEulerAngles({0, 90, 0});
  CapsuleY(g);
  g->GetComponent<CapsuleCollider>()->direction = 2;
}
// The radius becomes 1.5 on all axes, even on x where the scale is 1: a sphere stays a sphere.
// That is why a query at x = 2.4 with radius 1 hits.
void SphereScaledY3(GameObject* g) {
  g->transform()->SetLocalScale({1, 3, 1});
  g->AddComponent<SphereCollider>();  // radius 0.5 x largest scale 3
}
void SphereOffsetCenter(GameObject* g) {
  auto* s = g->AddComponent<SphereCollider>();
  s->radius = 1;
  s->center = {0, 5, 0};
}
// The terrain's position is its corner, not its middle, hence -300 for a size of 600. The 100 in y
// does not make it a solid block: the surface is at height 0, and a query of radius 1 at 1.1 above
// it misses.
void TerrainAround(GameObject* g) {
  g->transform()->SetPosition({-300, 0, -300});
  g->AddComponent<Terrain>()->size = {600, 100, 600};
  g->AddComponent<TerrainCollider>();
}

}  // namespace

class OverlapShapes : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(OverlapShapes, MeetsExactly) {
  const ShapeCase& c = GetParam();
  GameObject* g = Make("target", {0, 0, 0});
  c.build(g);
  // No step is run first: a collider just added, with its pose and sizes set by build, must be
  // found straight away.
  std::vector<Collider*> hits = Physics::OverlapSphere(c.center, c.radius);
  EXPECT_EQ(!hits.empty(), c.hit) << c.name;
}

// The texts also become the test names through CaseName, and gtest needs those to be unique, so
// two cases must not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(
    Shapes, OverlapShapes,
    ::testing::Values(
        ShapeCase{"sphere reaches", Sphere1, {2.4f, 0, 0}, 1.5f, true},
        ShapeCase{"sphere apart", Sphere1, {2.6f, 0, 0}, 1.5f, false},
        ShapeCase{"sphere inside query", Sphere1, {0, 0, 0}, 5, true},
        ShapeCase{"box face reaches", Box2, {1.9f, 0, 0}, 1, true},
        ShapeCase{"box face apart", Box2, {2.1f, 0, 0}, 1, false},
        ShapeCase{"box edge: inside its bounds, outside the box", Box2, {1.6f, 1.6f, 0}, 0.8f, false},
        ShapeCase{"box edge reaches", Box2, {1.5f, 1.5f, 0}, 0.8f, true},
        ShapeCase{"turned box: its edge reaches along x", Box2Yaw45, {2.3f, 0, 0}, 1, true},
        ShapeCase{"turned box: diagonal point is off its face", Box2Yaw45, {1.2f, 0, 1.2f}, 0.5f, false},
        ShapeCase{"turned box: face along the diagonal", Box2Yaw45, {1.0f, 0, 1.0f}, 0.5f, true},
        ShapeCase{"scaled box reaches", BoxScaledX4, {2.9f, 0, 0}, 1, true},
        ShapeCase{"scaled box apart", BoxScaledX4, {3.1f, 0, 0}, 1, false},
        ShapeCase{"box under scaled parent reaches", BoxUnderScaledParent, {1.9f, 0, 0}, 1, true},
        ShapeCase{"box under scaled parent apart", BoxUnderScaledParent, {2.1f, 0, 0}, 1, false},
        ShapeCase{"capsule end reaches", CapsuleY, {0, 2.4f, 0}, 0.5f, true},
        ShapeCase{"capsule end apart", CapsuleY, {0, 2.6f, 0}, 0.5f, false},
        ShapeCase{"capsule side reaches", CapsuleY, {1.2f, 1.0f, 0}, 0.75f, true},
        ShapeCase{"capsule side apart", CapsuleY, {1.3f, 1.0f, 0}, 0.75f, false},
        ShapeCase{"capsule along x reaches", CapsuleX, {2.4f, 0, 0}, 0.5f, true},
        ShapeCase{"capsule along x is thin in y", CapsuleX, {0, 1.2f, 0}, 0.5f, false},
        ShapeCase{"capsule along z turned to x", CapsuleZYaw90, {2.4f, 0, 0}, 0.5f, true},
        ShapeCase{"capsule along z turned away from z", CapsuleZYaw90, {0, 0, 2.4f}, 0.5f, false},
        ShapeCase{"sphere scaled by its largest axis", SphereScaledY3, {2.4f, 0, 0}, 1, true},
        ShapeCase{"sphere scaled apart", SphereScaledY3, {2.6f, 0, 0}, 1, false},
        ShapeCase{"sphere centre offset", SphereOffsetCenter, {0, 6.5f, 0}, 1, true},
        ShapeCase{"sphere centre offset: origin is empty", SphereOffsetCenter, {0, 0, 0}, 1, false},
        ShapeCase{"terrain at ground level", TerrainAround, {10, 0, 20}, 1, true},
        ShapeCase{"terrain reached from just above", TerrainAround, {10, 0.9f, 20}, 1, true},
        ShapeCase{"terrain out of reach above", TerrainAround, {10, 1.1f, 20}, 1, false},
        ShapeCase{"terrain edge reached from outside", TerrainAround, {300.5f, 0, 0}, 1, true},
        ShapeCase{"outside the terrain rectangle", TerrainAround, {302, 0, 0}, 1, false},
        ShapeCase{"outside the terrain near its corner", TerrainAround, {300.8f, 0, 300.8f}, 1, false}),
    [](const auto& info) { return fwtest::CaseName(info.param.name); });

TEST_F(PhysicsTest, OverlapTriggersFollowTheQueryFlag) {
  Make("trigger", {0, 0, 0})->AddComponent<SphereCollider>()->isTrigger = true;
  Make("solid", {1, 0, 0})->AddComponent<BoxCollider>();
  using Q = QueryTriggerInteraction;
  struct Row {
    bool global;
    Q q;
    std::vector<std::string> expected;
  };
  // Only UseGlobal looks at queriesHitTriggers. Ignore and Collide give the same answer in both of
  // their rows, whatever the global says.
  const Row rows[] = {
      {true, Q::UseGlobal, {"trigger", "solid"}}, {false, Q::UseGlobal, {"solid"}},
      {true, Q::Ignore, {"solid"}},               {false, Q::Ignore, {"solid"}},
      {true, Q::Collide, {"trigger", "solid"}},   {false, Q::Collide, {"trigger", "solid"}},
  };
  for (const Row& r : rows) {
    Physics::queriesHitTriggers = r.global;
    EXPECT_EQ(Names(Physics::OverlapSphere({0.5f, 0, 0}, 2, Physics::AllLayers, r.q)), r.expected)
        << "global " << r.global << " mode " << int(r.q);
  }
}

TEST_F(PhysicsTest, OverlapHonoursLayerMask) {
  Make("default", {0, 0, 0})->AddComponent<SphereCollider>();
  GameObject* radar = Make("radar", {0, 0, 0});
  radar->SetLayer(kLayerRadar);
  radar->AddComponent<SphereCollider>();
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1)), (std::vector<std::string>{"default", "radar"}));
  // The mask holds one bit per layer, so the inverted bit means all layers but the radar's, and
  // the bit alone means just the radar's.
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1, ~(1 << kLayerRadar))), (std::vector<std::string>{"default"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1, 1 << kLayerRadar)), (std::vector<std::string>{"radar"}));
}

TEST_F(PhysicsTest, OverlapSeesMovesAfterTheStepAndSwitchedCollidersAtOnce) {
  GameObject* g = Make("mover", {0, 0, 0});
  auto* s = g->AddComponent<SphereCollider>();
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1).size(), 1u);
  Steps(1);
  // A move is followed by a step before it is asked about; the SetEnabled and SetActive calls
  // further down are asked about with no step between.
  g->transform()->SetPosition({100, 0, 0});
  Steps(1);
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1).empty());
  EXPECT_EQ(Physics::OverlapSphere({100, 0, 0}, 1).size(), 1u);
  s->SetEnabled(false);
  EXPECT_TRUE(Physics::OverlapSphere({100, 0, 0}, 1).empty());
  s->SetEnabled(true);
  EXPECT_EQ(Physics::OverlapSphere({100, 0, 0}, 1).size(), 1u);
  g->SetActive(false);
  EXPECT_TRUE(Physics::OverlapSphere({100, 0, 0}, 1).empty());
}

TEST_F(PhysicsTest, OverlapWithinAFrameAfterSyncTransforms) {
  GameObject* g = Make("mover", {0, 0, 0});
  g->AddComponent<BoxCollider>();
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1).size(), 1u);
  g->transform()->SetPosition({50, 0, 0});
  Physics::SyncTransforms();
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1).empty());
  g->transform()->SetPosition({0, 0, 0});
  // Switched on after the move and before the query, so it is the query itself that has to pick up
  // the new place. The fixture's TearDown switches it off again.
  Physics::autoSyncTransforms = true;
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1).size(), 1u);
}

TEST_F(PhysicsTest, OverlapFindsManyAcrossCellsOnceEachInEnableOrder) {
  // A grid of small spheres spread over many broadphase cells, plus a terrain covering them all.
  MakeTerrain();
  // Results come in the order the colliders were enabled: the terrain first, then the spheres in
  // loop order. The list is compared as it stands, so creation order here matters.
  std::vector<std::string> expected{"Terrain"};
  for (int x = -5; x <= 5; ++x)
    for (int z = -5; z <= 5; ++z) {
      std::string name = "s" + std::to_string(x) + "_" + std::to_string(z);
      Make(name, {x * 10.0f, 1, z * 10.0f})->AddComponent<SphereCollider>();
      if (x * x + z * z <= 16) expected.push_back(name);  // centres within 40 of the origin, radius 0.5
    }
  Steps(1);
  // Spheres centred 40 away reach in to 39.5 and are found with 39.6; the next ones out, at 41.2,
  // reach only 40.7. The terrain and many spheres span several cells, and each must still be
  // listed once.
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 1, 0}, 39.6f)), expected);
  // A huge query falls back to looking at everything and finds the same set.
  auto all = Physics::OverlapSphere({0, 1, 0}, 1000);
  // The terrain and the full 11 x 11 grid.
  EXPECT_EQ(all.size(), 1u + 121u);
}
