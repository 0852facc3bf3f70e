// The step tests a pair again only when one side changed since the last step: these cases change
// one input of a pair that sat still for a while and expect the next step to report it, and check
// that a contact nobody touched lasts, and ends in the order contacts began.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "engine/core/Transform.h"

using namespace fw;
using fwtest::PhysicsTest;
using fwtest::Recorder;

namespace {

struct Still {
  const char* name;
  bool zoneTrigger;  // the still box at the origin
  Vec3 carAt;        // a kinematic body with a 0.5 sphere
  std::function<void(GameObject* zone, GameObject* car)> change;
  std::vector<std::string> zoneHears;  // at the step after the change
};

BoxCollider* Box(GameObject* g) { return g->GetComponent<BoxCollider>(); }
SphereCollider* Ball(GameObject* g) { return g->GetComponent<SphereCollider>(); }

const Still kStill[] = {
    {"car moved in", true, {6, 0, 0}, [](GameObject*, GameObject* c) { c->transform()->SetPosition({0, 0, 0}); },
     {"TriggerEnter Car"}},
    {"car moved out", true, {0, 0, 0}, [](GameObject*, GameObject* c) { c->transform()->SetPosition({6, 0, 0}); },
     {"TriggerExit Car"}},
    {"zone grown to the car", true, {6, 0, 0}, [](GameObject* z, GameObject*) { Box(z)->size = {14, 2, 2}; },
     {"TriggerEnter Car"}},
    {"zone center moved to the car", true, {6, 0, 0}, [](GameObject* z, GameObject*) { Box(z)->center = {6, 0, 0}; },
     {"TriggerEnter Car"}},
    {"car's sphere grown", true, {6, 0, 0}, [](GameObject*, GameObject* c) { Ball(c)->radius = 5.5f; },
     {"TriggerEnter Car"}},
    {"car's center moved", true, {6, 0, 0}, [](GameObject*, GameObject* c) { Ball(c)->center = {-6, 0, 0}; },
     {"TriggerEnter Car"}},
    {"zone stops being a trigger", true, {0, 0, 0}, [](GameObject* z, GameObject*) { Box(z)->isTrigger = false; },
     {"TriggerExit Car"}},
    {"car's sphere becomes a trigger", false, {0, 0, 0},
     [](GameObject*, GameObject* c) { Ball(c)->isTrigger = true; }, {"TriggerEnter Car"}},
    {"car becomes dynamic", false, {0, 0, 0},
     [](GameObject*, GameObject* c) { c->GetComponent<Rigidbody>()->SetKinematic(false); }, {"CollisionEnter Car"}},
    {"car loses its body", true, {0, 0, 0},
     [](GameObject*, GameObject* c) { c->GetComponent<Rigidbody>()->SetEnabled(false); }, {"TriggerExit Car"}},
    {"car moved in by its parent", true, {6, 0, 0},
     [](GameObject*, GameObject* c) { c->transform()->parent()->SetPosition({-6, 0, 0}); }, {"TriggerEnter Car"}},
    {"car moved in by its grandparent", true, {6, 0, 0},
     [](GameObject* z, GameObject* c) {
       GameObject* mount = z->scene()->CreateObject("Mount", nullptr);
       c->transform()->parent()->SetParent(mount->transform(), true);
       mount->transform()->SetPosition({-6, 0, 0});
     },
     {"TriggerEnter Car"}},
    {"car moved in by re-parenting its parent", true, {6, 0, 0},
     [](GameObject* z, GameObject* c) {
       GameObject* mount = z->scene()->CreateObject("Mount", nullptr);
       mount->transform()->SetPosition({-6, 0, 0});
       c->transform()->parent()->SetParent(mount->transform(), false);
     },
     {"TriggerEnter Car"}},
    // Something else in the car's tree moves: the car is where it was and nothing is heard.
    {"a part of the car moves", true, {0, 0, 0},
     [](GameObject* z, GameObject* c) {
       GameObject* part = z->scene()->CreateObject("Part", c->transform());
       part->transform()->SetLocalPosition({0, 3, 0});
     },
     {}},
    {"car becomes dynamic after a query", false, {0, 0, 0},
     [](GameObject*, GameObject* c) {
       c->GetComponent<Rigidbody>()->SetKinematic(false);
       Physics::SyncTransforms();
     },
     {"CollisionEnter Car"}},
    // A query synced the car while dynamic; kinematic again before the step, it meets nothing.
    {"car dynamic for a query only", false, {0, 0, 0},
     [](GameObject*, GameObject* c) {
       c->GetComponent<Rigidbody>()->SetKinematic(false);
       c->transform()->SetPosition({0.1f, 0, 0});
       Physics::SyncTransforms();
       c->GetComponent<Rigidbody>()->SetKinematic(true);
     },
     {}},
    // The sphere's edge is 0.015 from the box: inside a margin of 0.02, outside the default 0.01.
    {"contact offset raised", true, {1.515f, 0, 0}, [](GameObject*, GameObject*) { Physics::defaultContactOffset = 0.02f; },
     {"TriggerEnter Car"}},
};

}  // namespace

class UntouchedPairs : public PhysicsTest, public ::testing::WithParamInterface<Still> {
 protected:
  void TearDown() override {
    Physics::defaultContactOffset = 0.01f;
    PhysicsTest::TearDown();
  }
};

TEST_P(UntouchedPairs, AChangeToAStillPairIsReportedAtTheNextStep) {
  const Still& s = GetParam();
  Physics::gravity = {0, 0, 0};
  GameObject* zone = Make("Zone", {0, 0, 0});
  zone->AddComponent<BoxCollider>()->size = {2, 2, 2};
  Box(zone)->isTrigger = s.zoneTrigger;
  auto* zr = zone->AddComponent<Recorder>();
  GameObject* holder = Make("Holder", {0, 0, 0});
  GameObject* car = Make("Car", s.carAt, holder->transform());
  car->AddComponent<SphereCollider>()->radius = 0.5f;
  car->AddComponent<Rigidbody>()->SetKinematic(true);
  Steps(5);
  const std::vector<std::string> before = zr->log;
  s.change(zone, car);
  Steps(1);
  std::vector<std::string> heard(zr->log.begin() + static_cast<long>(before.size()), zr->log.end());
  if (!heard.empty() && !s.zoneHears.empty()) heard.resize(s.zoneHears.size());
  EXPECT_EQ(heard, s.zoneHears) << s.name;
}

INSTANTIATE_TEST_SUITE_P(Changes, UntouchedPairs, ::testing::ValuesIn(kStill),
                         [](const auto& info) { return fwtest::CaseName(info.param.name); });

TEST_F(PhysicsTest, UntouchedContactsLastAndEndInTheOrderTheyBegan) {
  GameObject* zone = Make("Zone", {0, 0, 0});
  zone->AddComponent<BoxCollider>()->size = {20, 2, 20};
  Box(zone)->isTrigger = true;
  auto* zr = zone->AddComponent<Recorder>();
  // A is enabled first (the lower pair key) but enters last.
  GameObject* a = Make("A", {40, 0, 0});
  GameObject* b = Make("B", {0, 0, 0});
  for (GameObject* g : {a, b}) {
    g->AddComponent<SphereCollider>()->radius = 0.5f;
    g->AddComponent<Rigidbody>()->SetKinematic(true);
  }
  Steps(3);
  a->transform()->SetPosition({4, 0, 0});
  Steps(60);  // both sit still inside
  EXPECT_EQ(zr->log, (std::vector<std::string>{"TriggerEnter B", "TriggerEnter A"}));
  EXPECT_EQ(World::FindInLive<PhysicsWorld>()->contactCount(), 2);
  a->transform()->SetPosition({40, 0, 0});
  b->transform()->SetPosition({-40, 0, 0});
  Steps(1);
  EXPECT_EQ(zr->log, (std::vector<std::string>{"TriggerEnter B", "TriggerEnter A", "TriggerExit B", "TriggerExit A"}));
  EXPECT_EQ(World::FindInLive<PhysicsWorld>()->contactCount(), 0);
}
