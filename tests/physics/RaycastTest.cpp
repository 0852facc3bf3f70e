/*
 * Checks ray casts, first against single colliders and then through Physics::Raycast, which picks
 * the nearest hit in the scene. The terrain cases cover its edges, its one-sided surface, very
 * long rays and a moved terrain; the shape table compares distance and normal with values worked
 * out by hand. Rays that start inside a sphere or box, or behind a sphere, must miss. Casts are
 * made without running a step, so they have to work on freshly built or moved objects.
 */
#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"

using namespace fw;
using fwtest::PhysicsTest;

namespace {
// The shape of the camera's ray: anything with an origin and a direction can be cast.
struct TestRay {
  Vec3 origin;
  Vec3 direction;
};
}  // namespace

class TerrainRay : public PhysicsTest {
 protected:
  // The fixture's World already exists when SetUp runs, so the terrain can be made here. It covers
  // -300 to 300 in x and z at height 0.
  void SetUp() override { terrain = MakeTerrain()->GetComponent<TerrainCollider>(); }
  TerrainCollider* terrain = nullptr;
};

TEST_F(TerrainRay, HitsTheGroundFromAbove) {
  RaycastHit hit;
  ASSERT_TRUE(terrain->Raycast(TestRay{{10, 50, 20}, {0, -1, 0}}, hit, std::numeric_limits<float>::infinity()));
  EXPECT_EQ(hit.collider, terrain);
  EXPECT_NEAR(hit.point.x, 10, 1e-4);
  EXPECT_NEAR(hit.point.y, 0, 1e-4);
  EXPECT_NEAR(hit.point.z, 20, 1e-4);
  EXPECT_NEAR(hit.distance, 50, 1e-4);
  EXPECT_EQ(hit.normal, Vec3(0, 1, 0));
  EXPECT_EQ(hit.transform(), terrain->transform());
}

TEST_F(TerrainRay, HitsFromFarAwayWithoutDistanceLimit) {
  // A camera far out over the city, looking down at a slant; the direction need not be unit length.
  const Vec3 origin{-20000, 15000, 9000};
  const Vec3 target{120, 0, -75};
  RaycastHit hit;
  // The direction is three times the full way to the target, yet the distance must come out in
  // world units, about 26,690. A float near that size moves in steps of about 0.002, hence the
  // wider tolerances.
  ASSERT_TRUE(terrain->Raycast(TestRay{origin, (target - origin) * 3.0f}, hit));
  EXPECT_NEAR(hit.point.x, target.x, 0.05);
  EXPECT_NEAR(hit.point.z, target.z, 0.05);
  EXPECT_NEAR(hit.distance, glm::distance(origin, target), 1.0);
  // The limit is in world units too. Taken as a multiple of this direction, 1000 would be far more
  // than enough and the ray would hit.
  EXPECT_FALSE(terrain->Raycast(TestRay{origin, target - origin}, hit, 1000));
}

TEST_F(TerrainRay, MissesWhatIsNotOnTheGround) {
  struct Row {
    const char* what;
    Vec3 origin, direction;
  };
  // The slanting ray comes down to height 0 at (400, 400), outside the rectangle. The rows from
  // below show that the ground is met only from above, and a zero direction must give a miss, not
  // a hit with a meaningless distance.
  const Row rows[] = {
      {"beyond the +x edge", {350, 10, 0}, {0, -1, 0}},
      {"beyond the -z edge", {0, 10, -300.5f}, {0, -1, 0}},
      {"slanting past the corner", {0, 10, 0}, {400, -10, 400}},
      {"looking up", {0, 10, 0}, {0, 1, 0}},
      {"level with the ground", {0, 10, 0}, {1, 0, 0}},
      {"from below", {0, -5, 0}, {0, 1, 0}},
      {"from below looking down", {0, -5, 0}, {0, -1, 0}},
      {"no direction", {0, 10, 0}, {0, 0, 0}},
  };
  for (const Row& r : rows) {
    RaycastHit hit;
    EXPECT_FALSE(terrain->Raycast(TestRay{r.origin, r.direction}, hit)) << r.what;
  }
  RaycastHit hit;
  EXPECT_TRUE(terrain->Raycast(TestRay{{299.9f, 10, 299.9f}, {0, -1, 0}}, hit)) << "just inside the corner";
}

TEST_F(TerrainRay, FollowsTheTerrainObject) {
  // The terrain now covers 1000 to 1600 in x and z at height 5, so z = 1599 is just inside and the
  // ray from 50 travels 45. No step follows the move: the cast uses the transform as it is.
  terrain->transform()->SetPosition({1000, 5, 1000});
  RaycastHit hit;
  EXPECT_FALSE(terrain->Raycast(TestRay{{0, 50, 0}, {0, -1, 0}}, hit));
  ASSERT_TRUE(terrain->Raycast(TestRay{{1100, 50, 1599}, {0, -1, 0}}, hit));
  EXPECT_NEAR(hit.point.y, 5, 1e-4);
  EXPECT_NEAR(hit.distance, 45, 1e-4);
  // The Terrain describes the same ground.
  Terrain* t = Terrain::activeTerrain();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->gameObject(), terrain->gameObject());
  EXPECT_EQ(t->GetPosition(), Vec3(1000, 5, 1000));
  // The sampled height is measured from the terrain's own position, so it is 0 although the ground
  // lies at y = 5 in the world.
  EXPECT_EQ(t->SampleHeight({1100, 0, 1100}), 0);
}

TEST_F(PhysicsTest, ActiveTerrainIsTheFirstEnabledOne) {
  EXPECT_EQ(Terrain::activeTerrain(), nullptr);
  GameObject* a = MakeTerrain();
  GameObject* b = MakeTerrain(1000, 0);
  EXPECT_EQ(Terrain::activeTerrain(), a->GetComponent<Terrain>());
  a->SetActive(false);
  EXPECT_EQ(Terrain::activeTerrain(), b->GetComponent<Terrain>());
  // An explicit collider size wins over the terrain's.
  auto* tc = b->GetComponent<TerrainCollider>();
  EXPECT_EQ(tc->effectiveSize(), Vec3(600, 100, 600));
  // Up to here the size came from the Terrain on the same object. With its own size the collider
  // covers x from 1000 to 1010 and z from 0 to 20, so 1015 is off it and 1005 is on it.
  tc->size = {10, 0, 20};
  RaycastHit hit;
  EXPECT_FALSE(tc->Raycast(TestRay{{1015, 5, 10}, {0, -1, 0}}, hit));
  EXPECT_TRUE(tc->Raycast(TestRay{{1005, 5, 10}, {0, -1, 0}}, hit));
}

namespace {
// A ray and what it should meet on a shape centred at (0, 0, 10). For a miss, distance and normal
// are not compared and may stay empty.
struct ShapeRay {
  const char* name;
  void (*build)(GameObject*);
  Vec3 origin, direction;
  bool hit;
  float distance;
  Vec3 normal;
};
void UnitSphere(GameObject* g) { g->AddComponent<SphereCollider>()->radius = 1; }
// The caps are half spheres around y = 1.5 and -1.5. A ray at y = 1.8 is 0.3 above the upper
// centre and meets the cap sqrt(0.25 - 0.09) = 0.4 in front of it: distance 9.6, normal (0, 0.3,
// -0.4) / 0.5 = (0, 0.6, -0.8).
void TallCapsule(GameObject* g) {
  auto* c = g->AddComponent<CapsuleCollider>();
  c->radius = 0.5f;
  c->height = 4;
}
// An edge faces the ray at x = 0, where two faces meet and the normal would be ambiguous, so the
// case aims at x = -0.1. There the face is at z = 10 - (1.414 - 0.1), the 10.1 - sqrt(2) of the
// table. The box is 1.414 wide to each side, so x = 1.5 passes it.
void TurnedBox(GameObject* g) {
  g->transform()->SetEulerAngles({0, 45, 0});
  g->AddComponent<BoxCollider>()->size = {2, 2, 2};
}
void PlainBox(GameObject* g) { g->AddComponent<BoxCollider>()->size = {2, 2, 2}; }
}  // namespace

class ShapeRays : public PhysicsTest, public ::testing::WithParamInterface<ShapeRay> {};

TEST_P(ShapeRays, EntersAtTheSurface) {
  const ShapeRay& r = GetParam();
  GameObject* g = Make("target", {0, 0, 10});
  r.build(g);
  RaycastHit hit;
  bool got = g->GetComponent<Collider>()->Raycast(r.origin, r.direction, hit);
  ASSERT_EQ(got, r.hit) << r.name;
  // After a miss, hit holds nothing to compare.
  if (!got) return;
  EXPECT_NEAR(hit.distance, r.distance, 1e-3) << r.name;
  EXPECT_NEAR(glm::distance(hit.normal, r.normal), 0, 1e-3) << r.name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeRays,
    ::testing::Values(ShapeRay{"sphere head on", UnitSphere, {0, 0, 0}, {0, 0, 1}, true, 9, {0, 0, -1}},
                      ShapeRay{"sphere grazed", UnitSphere, {0, 1.01f, 0}, {0, 0, 1}, false, 0, {}},
                      ShapeRay{"sphere behind", UnitSphere, {0, 0, 20}, {0, 0, 1}, false, 0, {}},
                      ShapeRay{"from inside the sphere", UnitSphere, {0, 0, 10}, {0, 0, 1}, false, 0, {}},
                      ShapeRay{"capsule side", TallCapsule, {0, 1.2f, 0}, {0, 0, 1}, true, 9.5f, {0, 0, -1}},
                      ShapeRay{"capsule cap", TallCapsule, {0, 1.8f, 0}, {0, 0, 1}, true, 9.6f, {0, 0.6f, -0.8f}},
                      ShapeRay{"capsule from above", TallCapsule, {0, 10, 10}, {0, -1, 0}, true, 8, {0, 1, 0}},
                      ShapeRay{"over the capsule", TallCapsule, {0, 2.1f, 0}, {0, 0, 1}, false, 0, {}},
                      ShapeRay{"box face", PlainBox, {0, 0.5f, 0}, {0, 0, 1}, true, 9, {0, 0, -1}},
                      ShapeRay{"box from the side", PlainBox, {-5, 0, 10.5f}, {1, 0, 0}, true, 4, {-1, 0, 0}},
                      ShapeRay{"turned box face", TurnedBox, {-0.1f, 0, 0}, {0, 0, 1}, true, 10.1f - std::sqrt(2.0f),
                               {-0.70710678f, 0, -0.70710678f}},
                      ShapeRay{"past the turned box", TurnedBox, {1.5f, 0, 0}, {0, 0, 1}, false, 0, {}},
                      ShapeRay{"from inside the box", PlainBox, {0, 0, 10}, {0, 0, 1}, false, 0, {}}),
    [](const auto& info) { return fwtest::CaseName(info.param.name); });

TEST_F(PhysicsTest, RaycastFindsTheNearestAcrossColliders) {
  MakeTerrain();
  GameObject* crate = Make("Crate", {0, 1, 0});
  crate->AddComponent<BoxCollider>()->size = {2, 2, 2};
  GameObject* bubble = Make("Bubble", {0, 5, 0});
  auto* t = bubble->AddComponent<SphereCollider>();
  t->isTrigger = true;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3{0, 20, 0}, Vec3{0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, t);
  // The bubble has the default radius 0.5 and its top is at 5.5, so the ray from 20 travels 14.5.
  // It is a trigger and is hit because queriesHitTriggers is on.
  EXPECT_NEAR(hit.distance, 14.5f, 1e-4);
  ASSERT_TRUE(Physics::Raycast(TestRay{{0, 20, 0}, {0, -1, 0}}, hit, 100, Physics::RaycastLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->gameObject(), crate);
  EXPECT_NEAR(hit.point.y, 2, 1e-4);
  // The crate's new layer takes it out of a default cast, and the global flag does the same for
  // the bubble. Only the ground is left, 20 below the origin, so the limit of 19.5 in the last
  // cast ends just short of it.
  crate->SetLayer(kLayerNoRaycast);
  Physics::queriesHitTriggers = false;
  ASSERT_TRUE(Physics::Raycast(Vec3{0, 20, 0}, Vec3{0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject()->tag(), "Terrain");
  EXPECT_FALSE(Physics::Raycast(Vec3{0, 20, 0}, Vec3{0, -1, 0}, hit, 19.5f));
}
