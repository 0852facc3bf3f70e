// The step keeps each collider's shape, and the grid, from one frame to the next while nothing they
// were made from changed: these cases change one input at a time and look for the collider where
// it now is, and not where it was.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

using namespace fw;
using fwtest::PhysicsTest;

namespace {

struct Change {
  const char* name;
  std::function<void(GameObject*)> build;   // a collider on an object at the origin
  std::function<void(GameObject*)> change;  // after a step: grows, moves or turns it
  Vec3 before;                              // a point the old shape reaches
  bool leaves;                              // ... and the new one does not
  Vec3 after;                               // a point only the new one reaches
};

BoxCollider* Box(GameObject* g) { return g->GetComponent<BoxCollider>(); }

const Change kChanges[] = {
    {"box size", [](GameObject* g) { g->AddComponent<BoxCollider>(); },
     [](GameObject* g) { Box(g)->size = {40, 0.2f, 1}; }, {0, 0.4f, 0}, true, {19, 0, 0}},
    {"box center", [](GameObject* g) { g->AddComponent<BoxCollider>(); },
     [](GameObject* g) { Box(g)->center = {30, 0, 0}; }, {0, 0, 0}, true, {30, 0, 0}},
    {"sphere radius", [](GameObject* g) { g->AddComponent<SphereCollider>()->radius = 1; },
     [](GameObject* g) { g->GetComponent<SphereCollider>()->radius = 25; }, {0, 0, 0}, false, {24, 0, 0}},
    {"capsule height", [](GameObject* g) { g->AddComponent<CapsuleCollider>(); },
     [](GameObject* g) { g->GetComponent<CapsuleCollider>()->height = 60; }, {0, 0, 0}, false, {0, 29, 0}},
    {"capsule direction",
     [](GameObject* g) {
       auto* c = g->AddComponent<CapsuleCollider>();
       c->height = 60;
     },
     [](GameObject* g) { g->GetComponent<CapsuleCollider>()->direction = 0; }, {0, 29, 0}, true, {29, 0, 0}},
    {"terrain size",
     [](GameObject* g) {
       g->AddComponent<Terrain>()->size = {10, 10, 10};
       g->AddComponent<TerrainCollider>();
     },
     [](GameObject* g) { g->GetComponent<Terrain>()->size = {100, 10, 100}; }, {5, -1, 5}, false, {90, -1, 90}},
    {"moved to another cell", [](GameObject* g) { g->AddComponent<BoxCollider>(); },
     [](GameObject* g) { g->transform()->SetPosition({50, 0, 0}); }, {0, 0, 0}, true, {50, 0, 0}},
    {"moved by its parent",
     [](GameObject* g) {
       GameObject* child = g->scene()->CreateObject("child", g->transform());
       child->AddComponent<BoxCollider>();
     },
     [](GameObject* g) { g->transform()->SetPosition({0, 0, -45}); }, {0, 0, 0}, true, {0, 0, -45}},
    {"turned", [](GameObject* g) { g->AddComponent<BoxCollider>()->size = {40, 1, 1}; },
     [](GameObject* g) { g->transform()->SetEulerAngles({0, 90, 0}); }, {19, 0, 0}, true, {0, 0, 19}},
    {"scaled", [](GameObject* g) { g->AddComponent<BoxCollider>(); },
     [](GameObject* g) { g->transform()->SetLocalScale({1, 0.2f, 40}); }, {0, 0.4f, 0}, true, {0, 0, 19}},
};

}  // namespace

class KeptShapes : public PhysicsTest, public ::testing::WithParamInterface<Change> {};

TEST_P(KeptShapes, AChangeAfterTheGridWasBuiltIsSeenAtTheNextStep) {
  const Change& c = GetParam();
  GameObject* g = Make("target", {0, 0, 0});
  c.build(g);
  Steps(2);  // shapes and grid made, then kept
  ASSERT_EQ(Physics::OverlapSphere(c.before, 0.05f).size(), 1u) << c.name;
  ASSERT_TRUE(Physics::OverlapSphere(c.after, 0.05f).empty()) << c.name;
  c.change(g);
  Steps(1);
  EXPECT_EQ(Physics::OverlapSphere(c.before, 0.05f).empty(), c.leaves) << c.name;
  EXPECT_EQ(Physics::OverlapSphere(c.after, 0.05f).size(), 1u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, KeptShapes, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return fwtest::CaseName(info.param.name); });

TEST_F(PhysicsTest, AStaticColliderRemovedIsNoLongerMetNorFound) {
  GameObject* wall = Make("wall", {20, 0, 0});
  auto* box = wall->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {2, 4, 2};
  GameObject* other = Make("other", {-20, 0, 0});
  other->AddComponent<BoxCollider>();
  Steps(3);  // the grid holds both, unchanged since
  box->SetEnabled(false);
  EXPECT_TRUE(Physics::OverlapSphere({20, 0, 0}, 0.5f).empty());
  EXPECT_EQ(Physics::OverlapSphere({-20, 0, 0}, 0.5f).size(), 1u);
  // A body passing through where the wall stood meets nothing there.
  GameObject* car = Make("car", {14, 0, 0});
  auto* rec = car->AddComponent<fwtest::Recorder>();
  car->AddComponent<SphereCollider>();
  car->AddComponent<Rigidbody>()->SetKinematic(true);
  for (int i = 0; i < 60; ++i) {
    car->transform()->SetPosition({14 + i * 0.2f, 0, 0});
    Steps(1);
  }
  EXPECT_EQ(rec->calls(), 0);
  Component::Destroy(wall);
  Steps(1);
  EXPECT_TRUE(Physics::OverlapSphere({20, 0, 0}, 0.5f).empty());
}

TEST_F(PhysicsTest, AStillColliderJoinsABodyAddedAboveIt) {
  // A trigger standing still beside a static box: no contact until a body above the trigger
  // makes it someone's, then the enter comes once and the contact holds while nothing moves.
  GameObject* holder = Make("holder", {0, 0, 0});
  GameObject* sensor = Make("sensor", {0, 0, 0}, holder->transform());
  sensor->AddComponent<SphereCollider>()->isTrigger = true;
  Make("box", {0.8f, 0, 0})->AddComponent<BoxCollider>();
  auto* rec = sensor->AddComponent<fwtest::Recorder>();  // the holder hears only while it has the body
  Steps(3);
  EXPECT_EQ(rec->calls(), 0);
  auto* body = holder->AddComponent<Rigidbody>();
  body->SetKinematic(true);
  Steps(5);
  EXPECT_EQ(rec->triggerEnter, 1);
  EXPECT_EQ(rec->triggerExit, 0);
  body->SetEnabled(false);
  Steps(1);
  EXPECT_EQ(rec->triggerExit, 1);
}

TEST(TransformVersion, SettingWhatIsThereKeepsTheMatrixAndItsVersion) {
  World w;
  Scene& scene = w.CreateEmptyScene();
  GameObject* parent = scene.CreateObject("parent");
  parent->transform()->SetPosition({1, 2, 3});
  parent->transform()->SetEulerAngles({0, 30, 0});
  GameObject* child = scene.CreateObject("child", parent->transform());
  Transform* t = child->transform();
  t->SetPosition({4, 5, 6});
  t->SetEulerAngles({0, 10, 0});
  t->SetLocalScale({2, 2, 2});
  const uint64_t v = t->worldVersion();
  const Vec3 local = t->localPosition();
  t->SetLocalPosition(local);
  t->SetLocalRotation(t->localRotation());
  t->SetLocalScale({2, 2, 2});
  EXPECT_EQ(t->worldVersion(), v);
  t->SetLocalPosition(local + Vec3(0, 0, 1));
  EXPECT_NE(t->worldVersion(), v);
  // Zero's sign is a change: the matrix is made again from the new value.
  Transform* root = parent->transform();
  root->SetLocalPosition({0, 0, 0});
  const uint64_t rv = root->worldVersion();
  root->SetLocalPosition({-0.0f, 0, 0});
  EXPECT_NE(root->worldVersion(), rv);
  EXPECT_TRUE(std::signbit(root->localToWorldMatrix()[3].x));
  // A parent moved is a change below it even when the child's own values are set again unchanged.
  const uint64_t cv = t->worldVersion();
  root->SetLocalPosition({5, 0, 0});
  t->SetLocalPosition(t->localPosition());
  EXPECT_NE(t->worldVersion(), cv);
}
