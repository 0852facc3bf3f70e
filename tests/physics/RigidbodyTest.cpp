/*
 * Steps small scenes and checks where bodies end up and what the contact callbacks report. Each
 * test builds its objects, advances the world by a number of steps, then reads transforms,
 * velocities or a Recorder's log. Colliders without a Rigidbody and kinematic bodies act as
 * immovable, while dynamic bodies fall, spin and are pushed out of overlaps. The expected values
 * are worked out by hand for steps of 1/60 second, so 60 steps are one second. Several tests set
 * the global gravity to zero so that nothing but the push, spin or force under test can move a
 * body.
 */
#include <cmath>
#include <functional>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "engine/core/Math.h"

using namespace fw;
using fwtest::PhysicsTest;
using fwtest::Recorder;

namespace {

// One shape for the resting test. The builder runs before the Rigidbody is added, and may scale or
// turn the object as well as add its collider.
struct RestCase {
  const char* name;
  std::function<void(GameObject*)> build;
  float restY;  // height of the body's object when resting on the ground
};

const RestCase kRest[] = {
    {"sphere", [](GameObject* g) { g->AddComponent<SphereCollider>()->radius = 0.5f; }, 0.5f},
    {"box", [](GameObject* g) { g->AddComponent<BoxCollider>(); }, 0.5f},
    {"capsule", [](GameObject* g) { g->AddComponent<CapsuleCollider>(); }, 1.0f},
    {"scaled box",
     [](GameObject* g) {
       // Doubling the scale doubles the default box from 1 to 2 high, so its centre rests at 1.
       g->transform()->SetLocalScale({2, 2, 2});
       g->AddComponent<BoxCollider>();
     },
     1.0f},
    {"box turned about y", [](GameObject* g) {
       g->transform()->SetEulerAngles({0, 30, 0});
       // Half of the height 3 gives 1.5; a turn about y leaves the height as it was.
       g->AddComponent<BoxCollider>()->size = {1, 3, 1};
     },
     1.5f},
    {"capsule with its centre raised", [](GameObject* g) {
       auto* c = g->AddComponent<CapsuleCollider>();
       // The plain capsule rests with its centre 1 above the ground. Raising the centre by 1
       // within the object puts the lowest point at the object's origin, hence a rest height of 0.
       c->center = {0, 1, 0};
     },
     0.0f},
};

}  // namespace

class RestOnTerrain : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestOnTerrain, FallsAndRests) {
  MakeTerrain();
  GameObject* g = Make("Body", {20, 5, -10});
  GetParam().build(g);
  auto* rb = g->AddComponent<Rigidbody>();
  auto* rec = g->AddComponent<Recorder>();
  // Falling 5 units takes about 1 second, so 2.5 seconds leave time to settle.
  Steps(150);
  EXPECT_NEAR(g->transform()->position().y, GetParam().restY, 0.02f) << GetParam().name;
  EXPECT_NEAR(rb->velocity.y, 0, 0.2f);
  // A flat ground must push straight up; any sideways part in the contact would show up as drift
  // here.
  EXPECT_NEAR(g->transform()->position().x, 20, 1e-4);
  EXPECT_NEAR(g->transform()->position().z, -10, 1e-4);
  // A single entry also proves that the contact holds: a body that lost the ground and landed
  // again would log a second CollisionEnter.
  EXPECT_EQ(rec->log, (std::vector<std::string>{"CollisionEnter Terrain"}));
  EXPECT_EQ(rec->lastCollision.gameObject->tag(), "Terrain");
  EXPECT_NEAR(rec->lastCollision.normal.y, 1, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RestOnTerrain, ::testing::ValuesIn(kRest),
    [](const auto& info) { return fwtest::CaseName(info.param.name); });

TEST_F(PhysicsTest, FreeFallFollowsGravity) {
  GameObject* g = Make("Body", {0, 100, 0});
  g->AddComponent<SphereCollider>();
  auto* rb = g->AddComponent<Rigidbody>();
  const int n = 60;
  const float dt = 1 / 60.f;
  Steps(n);
  // Velocity first, then position, every step.
  const float expected = 100 - 9.81f * dt * dt * n * (n + 1) / 2;
  // Step k adds k * g * dt * dt, which sums to g * dt * dt * n * (n + 1) / 2. For 60 steps that is
  // a fall of about 4.987, against 4.905 for the exact parabola, so the tolerance tells the two
  // apart.
  EXPECT_NEAR(g->transform()->position().y, expected, 1e-3);
  EXPECT_NEAR(rb->velocity.y, -9.81f, 1e-3);
  Physics::gravity = {0, 0, 0};
  // Overwriting the velocity discards the speed of the fall, leaving 1 unit per second along x for
  // one second.
  rb->velocity = {1, 0, 0};
  Steps(60);
  EXPECT_NEAR(g->transform()->position().x, 1, 1e-3);
}

TEST_F(PhysicsTest, OffTheTerrainABodyFallsOn) {
  MakeTerrain(0, 0, 100);
  GameObject* g = Make("Body", {-5, 2, 50});
  g->AddComponent<SphereCollider>();
  g->AddComponent<Rigidbody>();
  // Two seconds of free fall lead from 2 to about -17.8, well below the limit, while a body held
  // by the ground would stay near 0.5.
  Steps(120);
  EXPECT_LT(g->transform()->position().y, -10);
}

TEST_F(PhysicsTest, KinematicBodiesNeitherFallNorYield) {
  MakeTerrain();
  GameObject* g = Make("Car", {0, 0.2f, 0});
  g->AddComponent<BoxCollider>();  // sunk into the ground
  auto* rb = g->AddComponent<Rigidbody>();
  rb->SetKinematic(true);
  Steps(30);
  // Compared exactly, because neither gravity nor the overlap of 0.3 with the ground may write to
  // a kinematic body's position.
  EXPECT_EQ(g->transform()->position(), Vec3(0, 0.2f, 0));
}

TEST_F(PhysicsTest, DynamicBodyIsPushedOutOfStaticAndKinematicColliders) {
  Physics::gravity = {0, 0, 0};
  GameObject* wall = Make("Wall", {0, 0, 0});
  wall->AddComponent<BoxCollider>()->size = {2, 4, 4};
  GameObject* car = Make("Car", {0, 0, 6});
  car->AddComponent<BoxCollider>()->size = {2, 2, 2};
  car->AddComponent<Rigidbody>()->SetKinematic(true);
  GameObject* ball = Make("Ball", {1.2f, 0, 0});  // 0.3 deep into the wall's +x face
  ball->AddComponent<SphereCollider>();
  auto* rb = ball->AddComponent<Rigidbody>();
  rb->velocity = {-1, 0, 0};
  Steps(1);
  // The wall's face is at x = 1 and the radius is 0.5, so a single step has to resolve the whole
  // depth. The speed into the wall is removed too, or the ball would sink in again.
  EXPECT_NEAR(ball->transform()->position().x, 1.5f, 1e-4);
  EXPECT_NEAR(rb->velocity.x, 0, 1e-5);
  // Into the kinematic car from the -z side.
  ball->transform()->SetPosition({0, 0, 4.7f});
  rb->velocity = {0, 0, 2};
  Steps(1);
  // The car's near face is at z = 5. The ball reached 5.2 and is set back until its centre is one
  // radius away, at 4.5.
  EXPECT_NEAR(ball->transform()->position().z, 4.5f, 1e-4);
  EXPECT_EQ(car->transform()->position(), Vec3(0, 0, 6));
}

TEST_F(PhysicsTest, OverlappingDynamicBodiesShareThePushByMass) {
  Physics::gravity = {0, 0, 0};
  GameObject* a = Make("A", {0, 0, 0});
  a->AddComponent<SphereCollider>();
  a->AddComponent<Rigidbody>()->mass = 3;
  GameObject* b = Make("B", {0.6f, 0, 0});  // 0.4 overlap
  b->AddComponent<SphereCollider>();
  b->AddComponent<Rigidbody>()->mass = 1;
  Steps(1);
  // The lighter body moves further: of the 0.4 overlap, mass 3 takes 1/4 (0.1) and mass 1 takes
  // 3/4 (0.3). The centres end 1.0 apart, which is the sum of the radii.
  EXPECT_NEAR(a->transform()->position().x, -0.1f, 1e-4);
  EXPECT_NEAR(b->transform()->position().x, 0.9f, 1e-4);
}

TEST_F(PhysicsTest, FrozenRotationsKeepTheirAngles) {
  Physics::gravity = {0, 0, 0};
  struct Row {
    RigidbodyConstraints c;
    Vec3 spin;  // degrees per second
    Vec3 expectedEuler;
  };
  const Row rows[] = {
      {RigidbodyConstraints::None, {0, 90, 0}, {0, 90, 0}},
      {RigidbodyConstraints::FreezeRotation, {30, 90, 45}, {0, 0, 0}},
      {RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ, {30, 90, 45}, {0, 90, 0}},
      {RigidbodyConstraints::FreezeRotationY, {0, 90, 0}, {0, 0, 0}},
      {RigidbodyConstraints::FreezeAll, {0, 90, 0}, {0, 0, 0}},
  };
  for (const Row& r : rows) {
    GameObject* g = Make("Spinner", {0, 0, 0});
    g->AddComponent<CapsuleCollider>();
    auto* rb = g->AddComponent<Rigidbody>();
    // With drag the spin would slow down and one second at 90 degrees per second would fall short
    // of 90 degrees.
    rb->angularDrag = 0;
    rb->constraints = r.c;
    rb->angularVelocity = r.spin;
    Steps(60);
    Quat want = math::Euler(r.expectedEuler);
    // A quaternion and its negative are the same rotation, hence the absolute value. A dot product
    // of 0.9999 allows an error of about 1.6 degrees.
    EXPECT_GT(std::fabs(glm::dot(g->transform()->rotation(), want)), 0.9999f) << int(r.c);
    // The next row builds its spinner at the same spot, so this one must be gone first or the two
    // capsules would push each other.
    Component::Destroy(g);
    Steps(1);
  }
}

TEST_F(PhysicsTest, FrozenPositionAndForces) {
  GameObject* g = Make("Body", {0, 10, 0});
  g->AddComponent<SphereCollider>();
  auto* rb = g->AddComponent<Rigidbody>();
  // Gravity stays on in this test, so the constraint alone holds the height at 10.
  rb->constraints = RigidbodyConstraints::FreezePositionY;
  rb->mass = 2;
  rb->AddForce({4, 0, 0}, ForceMode::Impulse);  // 2 units per second
  Steps(30);
  EXPECT_FLOAT_EQ(g->transform()->position().y, 10);
  EXPECT_NEAR(rb->velocity.x, 2, 1e-5);
  EXPECT_NEAR(g->transform()->position().x, 1, 1e-3);
}

// A kinematic body's forces are dropped by the next step; given after a step and made dynamic
// before the next one, they move it.
TEST_F(PhysicsTest, ForcesOnAKinematicBodyLastOnlyUntilTheNextStep) {
  Physics::gravity = {0, 0, 0};
  GameObject* dropped = Make("Dropped", {0, 0, 0});
  GameObject* kept = Make("Kept", {10, 0, 0});
  Rigidbody* bodies[2];
  for (int i = 0; i < 2; ++i) {
    GameObject* g = i ? kept : dropped;
    g->AddComponent<SphereCollider>();
    bodies[i] = g->AddComponent<Rigidbody>();
    bodies[i]->SetKinematic(true);
  }
  Steps(1);
  // As a velocity change, 60 units per second moves a body by 1 in one step. Had this first force
  // survived the kinematic step, the bodies would end at 1 and 2 instead of 0 and 1.
  for (Rigidbody* rb : bodies) rb->AddForce({0, 0, 60}, ForceMode::VelocityChange);
  Steps(1);
  bodies[1]->AddForce({0, 0, 60}, ForceMode::VelocityChange);
  for (Rigidbody* rb : bodies) rb->SetKinematic(false);
  Steps(1);
  EXPECT_FLOAT_EQ(dropped->transform()->position().z, 0);
  EXPECT_NEAR(kept->transform()->position().z, 1, 1e-4);
}

TEST_F(PhysicsTest, WalkerGetsABodyAfterItsRideAndFeelsCars) {
  // Moved by code without a body first, then a body of mass 50 with rotations frozen.
  MakeTerrain();
  GameObject* walker = Make("Walker", {0, 0, 0});
  walker->SetTag("Passengers");
  auto* cap = walker->AddComponent<CapsuleCollider>();
  cap->center = {0, 1, 0};
  auto* rec = walker->AddComponent<Recorder>();
  GameObject* car = Make("Car", {3, 0, 0});
  car->SetTag("Cars");
  car->AddComponent<BoxCollider>()->center = {0, 0.5f, 0};
  car->AddComponent<Rigidbody>()->SetKinematic(true);
  Steps(5);
  // Without a body the walker is static, and neither the terrain nor a kinematic car reports
  // contact with it.
  EXPECT_EQ(rec->calls(), 0);
  auto* rb = walker->AddComponent<Rigidbody>();
  rb->mass = 50;
  rb->constraints = RigidbodyConstraints::FreezeRotation;
  Steps(5);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"CollisionEnter Terrain"}));
  EXPECT_NEAR(walker->transform()->position().y, 0, 0.02f);
  // The car drives into the walker.
  for (int i = 0; i < 15; ++i) {
    // The car goes from x = 3 to 0.2 in steps of 0.2. Its leading face ends at -0.3, past the
    // place where the walker stood.
    car->transform()->SetPosition({3 - i * 0.2f, 0, 0});
    Steps(1);
  }
  // One entry for the ground and one for the car: the lasting ground contact must not be reported
  // again during the shove.
  ASSERT_EQ(rec->collisionEnter, 2);
  EXPECT_EQ(rec->lastCollision.gameObject->tag(), "Cars");
  EXPECT_LT(walker->transform()->position().x, -0.4f);  // shoved aside
  EXPECT_GT(std::fabs(glm::dot(walker->transform()->rotation(), math::Identity())), 0.9999f);
}
