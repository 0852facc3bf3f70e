// A collider resting on a terrain keeps the answer of its test against it while neither shape
// changes: each case changes one thing on either side (or the contact margin) after many still
// steps, and the contact must start or end at the very next step, as if tested afresh.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "engine/core/Transform.h"

using namespace fw;
using fwtest::PhysicsTest;
using fwtest::Recorder;

namespace {

// The terrain spans x and z from -300 to 300 at height 0; the spheres (radius 1) sit off its corner
// or above it, where their bounds meet it whether or not they touch it.
struct Case {
  const char* name;
  Vec3 at;      // the sphere's place under its holder at the origin
  bool before;  // touching then
  std::function<void(GameObject* sphere, GameObject* ground)> change;
  bool after;
};

SphereCollider* SphereOf(GameObject* s) { return s->GetComponent<SphereCollider>(); }
const Vec3 kNear{300.5f, 0, 300.5f}, kFar{300.8f, 0, 300.8f};  // 0.71 and 1.13 from the corner

const Case kCases[] = {
    {"sphere moved off the corner", kNear, true, [](GameObject* s, GameObject*) { s->transform()->SetPosition(kFar); },
     false},
    {"sphere moved onto the corner", kFar, false, [](GameObject* s, GameObject*) { s->transform()->SetPosition(kNear); },
     true},
    {"sphere grows", kFar, false, [](GameObject* s, GameObject*) { SphereOf(s)->radius = 1.2f; }, true},
    {"sphere shrinks", kNear, true, [](GameObject* s, GameObject*) { SphereOf(s)->radius = 0.6f; }, false},
    {"sphere centre moved", kFar, false, [](GameObject* s, GameObject*) { SphereOf(s)->center = {-0.3f, 0, -0.3f}; },
     true},
    {"sphere turned about an offset centre", {300.65f, 0, 300.65f}, false,
     [](GameObject* s, GameObject*) {
       SphereOf(s)->center = {0.15f, 0, 0.15f};  // set before the steps too
       s->transform()->SetEulerAngles({0, 180, 0});
     },
     true},
    {"sphere's parent moved", kNear, true,
     [](GameObject* s, GameObject*) { s->transform()->parent()->SetPosition({0.3f, 0, 0.3f}); }, false},
    {"terrain moved away", kNear, true,
     [](GameObject*, GameObject* g) { g->transform()->SetPosition({-300.3f, 0, -300.3f}); }, false},
    {"terrain moved closer", kFar, false,
     [](GameObject*, GameObject* g) { g->transform()->SetPosition({-299.7f, 0, -299.7f}); }, true},
    {"terrain grows", kFar, false, [](GameObject*, GameObject* g) { g->GetComponent<Terrain>()->size = {600.6f, 100, 600.6f}; },
     true},
    {"margin narrowed", {0, 1.005f, 0}, true, [](GameObject*, GameObject*) { Physics::defaultContactOffset = 0.001f; },
     false},
};

class LargeMemo : public PhysicsTest, public ::testing::WithParamInterface<Case> {
 protected:
  void TearDown() override {
    Physics::defaultContactOffset = 0.01f;
    PhysicsTest::TearDown();
  }
};

TEST_P(LargeMemo, AChangeOnEitherSideIsSeenAtTheNextStep) {
  const Case& c = GetParam();
  GameObject* ground = MakeTerrain();  // large: it covers more cells than one proxy is held in
  GameObject* holder = Make("holder", {0, 0, 0});
  GameObject* s = Make("sphere", c.at, holder->transform());
  s->AddComponent<Rigidbody>()->SetKinematic(true);
  auto* sc = s->AddComponent<SphereCollider>();
  sc->radius = 1;
  sc->isTrigger = true;
  auto* rec = s->AddComponent<Recorder>();
  if (std::string(c.name) == "sphere turned about an offset centre") sc->center = {0.15f, 0, 0.15f};
  Steps(6);  // the answer is kept for five of these
  ASSERT_EQ(rec->triggerEnter, c.before ? 1 : 0) << c.name;
  ASSERT_EQ(rec->triggerExit, 0) << c.name;
  c.change(s, ground);
  Steps(1);
  EXPECT_EQ(rec->triggerEnter - rec->triggerExit, c.after ? 1 : 0) << c.name;
  EXPECT_EQ(rec->triggerEnter, (c.before || c.after) ? 1 : 0) << c.name;
  Steps(3);  // and stays so, without further calls
  EXPECT_EQ(rec->calls(), int(c.before || c.after) + int(c.before && !c.after)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, LargeMemo, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return fwtest::CaseName(info.param.name); });

// A body resting on the terrain is pushed out and stays in contact; one dropped onto it meets
// it once, however long it then lies there, and leaves it when carried away.
TEST_F(LargeMemo, ARestingTriggerStaysInContactAndLeavesWhenCarriedAway) {
  MakeTerrain();
  GameObject* s = Make("sphere", {10, 0.5f, 10});
  s->AddComponent<Rigidbody>()->SetKinematic(true);
  auto* sc = s->AddComponent<SphereCollider>();
  sc->isTrigger = true;
  auto* rec = s->AddComponent<Recorder>();
  Steps(50);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"TriggerEnter Terrain"}));
  EXPECT_EQ(w.Ensure<PhysicsWorld>().contactCount(), 1);
  s->transform()->SetPosition({12, 0.5f, 10});  // along the surface: still touching
  Steps(5);
  EXPECT_EQ(rec->calls(), 1);
  s->transform()->SetPosition({12, 9, 10});
  Steps(1);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"TriggerEnter Terrain", "TriggerExit Terrain"}));
  EXPECT_EQ(w.Ensure<PhysicsWorld>().contactCount(), 0);
}

}  // namespace
