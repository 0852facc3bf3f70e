// Agents move before physics looks, whichever of the two a World made first.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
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
    a->gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
    auto* watch = a->gameObject()->AddComponent<ZoneWatch>();
    watch->face = 45;
    ASSERT_TRUE(a->SetDestination({90, 0, 20}));
    ASSERT_TRUE(StepUntil(w, 10, [&] { return watch->entered >= 0; }));
    EXPECT_EQ(watch->entered, watch->seenPast);
  }
}

}  // namespace
