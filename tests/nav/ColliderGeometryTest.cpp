// The build input taken from the collision layer's colliders.
#include <gtest/gtest.h>

#include "engine/nav/ColliderGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/Terrain.h"
#include "engine/physics/TerrainCollider.h"
#include "nav/NavTestUtil.h"

using namespace fw;
using namespace navtest;

namespace {

// Builds one mesh from a small city in which each object stands for one rule of collection:
// ground, solid obstacle, moving body, trigger, path agent and disabled collider. The tests then
// ask where the mesh is open.
class ColliderCity : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before BuildNavMesh, which gets its input from the registered collectors.
    RegisterColliderGeometry();
    Scene& s = w_.CreateEmptyScene();
    GameObject* ground = s.CreateObject("Terrain");
    ground->SetTag("Terrain");
    // The terrain extends from its corner, so with a size of 100 this offset makes it cover -50 to
    // 50 on x and z.
    ground->transform()->SetPosition({-50, 0, -50});
    ground->AddComponent<Terrain>()->size = {100, 50, 100};
    ground->AddComponent<TerrainCollider>();

    GameObject* house = s.CreateObject("House");
    house->transform()->SetPosition({10, 0, 10});
    house->transform()->SetRotation(math::Euler(0, 30, 0));
    auto* walls = house->AddComponent<BoxCollider>();
    walls->size = {8, 4, 6};
    walls->center = {0, 2, 0};
    // The same house as a reference shape for measuring. The collider holds full sizes and this
    // box half sizes, so 8, 4, 6 becomes 4, 2, 3, and the centre is raised by 2.
    houseBox_ = Box({10, 2, 10}, {4, 2, 3}, 30);

    GameObject* post = s.CreateObject("Lamp post");
    post->transform()->SetPosition({-20, 0, 20});
    auto* pole = post->AddComponent<CapsuleCollider>();
    pole->radius = 0.3f;
    pole->height = 6;
    // Half the height, so the capsule stands on the ground and not halfway in it.
    pole->center = {0, 3, 0};

    GameObject* crate = s.CreateObject("Crate");  // moves: a rigid body
    crate->transform()->SetPosition({-20, 1, -20});
    crate->AddComponent<BoxCollider>()->size = {4, 2, 4};
    crate->AddComponent<Rigidbody>()->SetKinematic(true);

    GameObject* zone = s.CreateObject("Pick-up zone");  // a trigger carves nothing
    zone->transform()->SetPosition({20, 0, -20});
    auto* sphere = zone->AddComponent<SphereCollider>();
    sphere->radius = 6;
    sphere->isTrigger = true;

    GameObject* walker = s.CreateObject("Walker");  // a path agent with a body collider
    walker->transform()->SetPosition({30, 0, 30});
    walker->AddComponent<NavMeshAgent>();
    // The collider sits on a child and the agent on its parent, so leaving it out takes a look up
    // the hierarchy.
    GameObject* body = s.CreateObject("Body", walker->transform());
    body->AddComponent<CapsuleCollider>()->center = {0, 1, 0};

    GameObject* plinth = s.CreateObject("Plinth");  // a disabled collider carves nothing
    plinth->transform()->SetPosition({-30, 0, 0});
    auto* pb = plinth->AddComponent<BoxCollider>();
    pb->size = {6, 2, 6};
    pb->SetEnabled(false);

    surface_ = s.CreateObject("NavMesh")->AddComponent<NavSurface>();
    ASSERT_TRUE(surface_->BuildNavMesh());
  }
  // The collector is registered by name outside the world, so it would outlive this fixture if it
  // were not removed.
  void TearDown() override { NavGeometry::UnregisterCollector("colliders"); }

  // True when the mesh lies right below the point.
  bool OpenAt(Vec3 p) {
    NavMeshHit hit;
    return NavMesh::SamplePosition(p, hit, 1) && FlatDistance(hit.position, p) < 1e-3f;
  }

  World w_;
  ObstacleBox houseBox_;
  NavSurface* surface_ = nullptr;
};

TEST_F(ColliderCity, TerrainIsGroundAndStaticCollidersAreObstacles) {
  EXPECT_TRUE(OpenAt({0, 0, -30}));
  EXPECT_FALSE(OpenAt({10, 0, 10})) << "inside the house";
  NavMeshHit hit;
  // From the middle of the house a reach of 20 finds the nearest open point, which must keep the
  // agent's radius from the walls.
  ASSERT_TRUE(NavMesh::SamplePosition({10, 0, 10}, hit, 20));
  EXPECT_GE(FootprintDistance(houseBox_, hit.position), surface_->agentRadius);
  EXPECT_FALSE(OpenAt({-20, 0, 20})) << "the lamp post";
  ASSERT_TRUE(NavMesh::SamplePosition({-20, 0, 20}, hit, 10));
  EXPECT_GE(FlatDistance(hit.position, {-20, 0, 20}), 0.3f + surface_->agentRadius);
  // The terrain's edge bounds the mesh.
  EXPECT_FALSE(NavMesh::SamplePosition({80, 0, 0}, hit, 10));
}

TEST_F(ColliderCity, MovingThingsTriggersAndDisabledCollidersCarveNothing) {
  EXPECT_TRUE(OpenAt({-20, 0, -20})) << "the crate has a rigid body";
  EXPECT_TRUE(OpenAt({20, 0, -20})) << "the zone is a trigger";
  EXPECT_TRUE(OpenAt({30, 0, 30})) << "the walker is a path agent";
  EXPECT_TRUE(OpenAt({-30, 0, 0})) << "the plinth's collider is disabled";
}

TEST_F(ColliderCity, AFloorBoxTaggedTerrainIsWalkableOnTop) {
  GameObject* deck = w_.activeScene()->CreateObject("Deck");
  deck->SetTag("Terrain");
  // The box is 0.5 thick and centred at 0.25, so its top is at 0.5. It lies far beyond the
  // terrain, so a hit here can only come from the deck.
  deck->transform()->SetPosition({200, 0.25f, 0});
  deck->AddComponent<BoxCollider>()->size = {20, 0.5f, 20};
  ASSERT_TRUE(surface_->BuildNavMesh());
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({200, 0.5f, 0}, hit, 1));
  // The tolerance allows for a coarse mesh height yet still rejects the underside, which is 0.5
  // away.
  EXPECT_NEAR(hit.position.y, 0.5f, 0.3f);
}

}  // namespace
