// Agents and bodies together: agents move before physics looks, whichever of the two a World made
// first; a walker with a body gets round a solid post that the mesh was built without.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/nav/NavSystem.h"
#include "nav/NavTestUtil.h"

using namespace fw;
using namespace navtest;

namespace {

// Notes the frame its object is first seen past the zone's face, and the frame of the trigger.
class ZoneWatch : public Component {
  FW_COMPONENT(ZoneWatch)
 public:
  float face = 0;
  long long seenPast = -1, entered = -1;
  void LateUpdate() override {
    if (seenPast < 0 && transform()->position().x + 0.5f >= face) seenPast = Time::frameCount();
  }
  void OnTriggerEnter(Collider&) override {
    if (entered < 0) entered = Time::frameCount();
  }
};

TEST(NavThenPhysics, PhysicsSeesWhereTheAgentsWentInTheSameFrame) {
  for (bool physicsFirst : {true, false}) {
    SCOPED_TRACE(physicsFirst ? "physics made first" : "navigation made first");
    World w;
    Scene& s = w.CreateEmptyScene();
    auto makeZone = [&] {
      GameObject* zone = s.CreateObject("Zone");
      zone->transform()->SetPosition({50, 0, 20});
      auto* box = zone->AddComponent<BoxCollider>();
      box->isTrigger = true;
      box->size = {10, 10, 100};
    };
    if (physicsFirst) makeZone();
    NavBuildInput in;
    in.AddGroundRect(0, 0, 100, 100);
    BuildSurface(s, in);
    NavMeshAgent* a = MakeAgent(s, {10, 0, 20}, 8);
    if (!physicsFirst) makeZone();
    ASSERT_NE(w.Find<PhysicsWorld>(), nullptr);
    ASSERT_NE(w.Find<NavSystem>(), nullptr);
    a->gameObject()->AddComponent<SphereCollider>()->radius = 0.5f;
    a->gameObject()->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* watch = a->gameObject()->AddComponent<ZoneWatch>();
    watch->face = 45;
    ASSERT_TRUE(a->SetDestination({90, 0, 20}));
    ASSERT_TRUE(StepUntil(w, 10, [&] { return watch->entered >= 0; }));
    EXPECT_EQ(watch->entered, watch->seenPast);
  }
}

// A street lamp put up after the mesh was built stands on the walker's straight line. The walker
// has a body, so physics holds it back at the post every frame; it must still get round and arrive,
// whether it meets the post's face head-on or a little to one side, or only grazes its edge.
TEST(NavThenPhysics, AWalkerWithABodyGetsRoundAPostTheMeshDoesNotKnow) {
  for (float side : {0.0f, 0.25f, -0.25f, 0.6f}) {
    SCOPED_TRACE(testing::Message() << "post " << side << " to the side of the line");
    World w;
    Scene& s = w.CreateEmptyScene();
    NavBuildInput in;
    in.AddGroundRect(0, 0, 100, 100);
    BuildSurface(s, in);
    GameObject* ground = s.CreateObject("Ground");
    ground->transform()->SetPosition({50, -0.5f, 50});
    ground->AddComponent<BoxCollider>()->size = {100, 1, 100};
    GameObject* post = s.CreateObject("Post");
    post->transform()->SetPosition({50, 0, 20 + side});
    auto* pole = post->AddComponent<BoxCollider>();
    pole->size = {0.6f, 8, 0.6f};
    pole->center = {0, 4, 0};

    NavMeshAgent* a = MakeAgent(s, {10, 0, 20}, 3.5f);
    a->acceleration = 8;
    auto* capsule = a->gameObject()->AddComponent<CapsuleCollider>();
    capsule->radius = 0.35f;
    capsule->height = 1.8f;
    capsule->center = {0, 0.9f, 0};
    auto* body = a->gameObject()->AddComponent<Rigidbody>();
    body->mass = 50;
    body->constraints = RigidbodyConstraints::FreezeRotation;
    ASSERT_TRUE(a->SetDestination({90, 0, 20}));

    const bool past = StepUntil(w, 30, [&] { return a->transform()->position().x > 51; });
    EXPECT_TRUE(past) << "held at the post, at x = " << a->transform()->position().x;
    if (!past) continue;
    EXPECT_TRUE(StepUntil(w, 30, [&] { return FlatDistance(a->transform()->position(), {90, 0, 20}) < 0.5f; }));
  }
}

}  // namespace
