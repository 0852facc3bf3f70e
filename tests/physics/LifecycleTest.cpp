/*
 * Checks that trigger contacts follow what happens to the objects behind them: moves through a
 * parent, destruction, disabling, a body gained or lost, a scene unloaded or a World replaced.
 * Several cases share one setup, a static trigger zone and a kinematic car; they change an object
 * between steps and then read the Recorders. Contact calls are delivered by World::Step, not by
 * the call that made the change, so a step has to run before a log is read. Collider and body
 * counts and overlap queries also show what the physics holds, and some are read straight after a
 * change, with no step between.
 */
#include <memory>

#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"

using namespace fw;
using fwtest::PhysicsTest;
using fwtest::Recorder;

namespace {

// A static trigger zone and a kinematic car inside it.
struct ZoneAndCar {
  GameObject* zone;
  Recorder* zoneRec;
  GameObject* car;
  Recorder* carRec;
};

}  // namespace

class PhysicsLifecycle : public PhysicsTest {
 protected:
  // The zone has no body, so the car's Rigidbody is what lets the pair report: two static
  // colliders give no calls. At the default place the box lies well inside the radius of 2 and the
  // enter comes at the first step. Pass a distant place such as x = 10 to install handlers before
  // the two touch.
  ZoneAndCar MakeZoneAndCar(const Vec3& carAt = {0, 0, 0}) {
    ZoneAndCar z;
    z.zone = Make("Zone", {0, 0, 0});
    auto* s = z.zone->AddComponent<SphereCollider>();
    s->radius = 2;
    s->isTrigger = true;
    z.zoneRec = z.zone->AddComponent<Recorder>();
    z.car = Make("Car", carAt);
    z.car->AddComponent<BoxCollider>();
    z.car->AddComponent<Rigidbody>()->SetKinematic(true);
    z.carRec = z.car->AddComponent<Recorder>();
    return z;
  }
};

TEST_F(PhysicsLifecycle, ObjectsMovedByTheirParentAreTracked) {
  GameObject* zone = Make("Zone", {10, 0, 0});
  auto* s = zone->AddComponent<SphereCollider>();
  s->isTrigger = true;
  auto* zr = zone->AddComponent<Recorder>();
  // The body and its collider sit two levels below the object that is moved.
  GameObject* rig = Make("Rig", {0, 0, 0});
  GameObject* car = Make("Car", {0, 0, 0}, rig->transform());
  car->AddComponent<Rigidbody>()->SetKinematic(true);
  GameObject* shell = Make("Shell", {0, 0, 0}, car->transform());
  shell->AddComponent<SphereCollider>();
  int enteredAtStep = -1;
  // The rig advances 1 per step, so at i = 8 the centres are still 2 apart and at i = 9 they are
  // exactly 0.5 + 0.5 = 1 apart, which already counts as touching. The loop stops there, leaving
  // the rig at x = 9 for the turn below.
  for (int i = 1; i <= 20 && enteredAtStep < 0; ++i) {
    rig->transform()->SetPosition({i * 1.0f, 0, 0});
    Steps(1);
    if (zr->triggerEnter > 0) enteredAtStep = i;
  }
  EXPECT_EQ(enteredAtStep, 9);  // the spheres (0.5 each) touch at x = 9
  // Turning the rig moves the child collider out along its arm.
  shell->transform()->SetLocalPosition({0, 0, 5});
  // The zone is at x = 10, so the shell at 14 is 4 away against a reach of 1. The rig itself has
  // not moved, so the exit can only come from its rotation being carried down two levels.
  rig->transform()->SetEulerAngles({0, 90, 0});  // local +z now points along +x: shell at x = 14
  Steps(1);
  EXPECT_EQ(zr->triggerExit, 1);
  rig->transform()->SetEulerAngles({0, 0, 0});
  rig->transform()->SetPosition({10, 0, -5});  // shell back at the zone's centre
  Steps(1);
  EXPECT_EQ(zr->triggerEnter, 2);
}

TEST_F(PhysicsLifecycle, DestroyedObjectInsideATriggerGivesExitWhileItStillExists) {
  ZoneAndCar z = MakeZoneAndCar();
  Steps(2);
  ASSERT_EQ(z.zoneRec->triggerEnter, 1);
  std::string exitName;
  // The handler reads the name through the collider, so the car's object must outlive Destroy
  // until the exit has been delivered. That is the order this case holds in place.
  z.zoneRec->onTriggerExit = [&](Collider& other) { exitName = other.gameObject()->name(); };
  Component::Destroy(z.car);
  Steps(1);
  EXPECT_EQ(z.zoneRec->triggerExit, 1);
  EXPECT_EQ(exitName, "Car");
  // Further steps must not repeat the exit: the contact is dropped together with the call that
  // reports its end.
  Steps(3);
  EXPECT_EQ(z.zoneRec->triggerExit, 1);
  EXPECT_EQ(World::Get().Ensure<PhysicsWorld>().contactCount(), 0);
}

TEST_F(PhysicsLifecycle, DestroyedTriggerTellsWhoWasInside) {
  ZoneAndCar z = MakeZoneAndCar();
  Steps(1);
  // Only the collider goes. The zone's object and its Recorder stay, so both sides can still be
  // told, and the car's log can name the zone.
  Component::Destroy(z.zone->GetComponent<SphereCollider>());
  Steps(1);
  EXPECT_EQ(z.carRec->log, (std::vector<std::string>{"TriggerEnter Zone", "TriggerExit Zone"}));
  EXPECT_EQ(z.zoneRec->triggerExit, 1);  // the zone object itself lives on
}

TEST_F(PhysicsLifecycle, DisabledColliderExitsAtTheNextStepAndReentersWhenEnabled) {
  ZoneAndCar z = MakeZoneAndCar();
  Steps(1);
  auto* box = z.car->GetComponent<BoxCollider>();
  box->SetEnabled(false);
  EXPECT_EQ(z.zoneRec->triggerExit, 0);  // not from inside the caller
  Steps(1);
  EXPECT_EQ(z.zoneRec->triggerExit, 1);
  // Staying disabled gives no new calls. The enter count is still 1 here, so the 2 after enabling
  // is a real second enter.
  Steps(2);
  EXPECT_EQ(z.zoneRec->triggerEnter, 1);
  box->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(z.zoneRec->triggerEnter, 2);
  // Switching off the whole object ends the contact in the same way as disabling its collider,
  // again at the next step.
  z.car->SetActive(false);
  Steps(1);
  EXPECT_EQ(z.zoneRec->triggerExit, 2);
}

TEST_F(PhysicsLifecycle, TriggerSwitchedOffInItsEnterHearsNoMoreEnters) {
  // Two cars arrive in the same step; the zone takes the first and switches itself off.
  ZoneAndCar z = MakeZoneAndCar({10, 0, 0});
  GameObject* car2 = Make("Car2", {10, 0, 0});
  car2->AddComponent<BoxCollider>();
  car2->AddComponent<Rigidbody>()->SetKinematic(true);
  auto* car2Rec = car2->AddComponent<Recorder>();
  // This step runs with both cars 10 away, so neither has touched the zone when the handler is
  // installed. Both then arrive within the one step below.
  Steps(1);
  auto* trigger = z.zone->GetComponent<SphereCollider>();
  // The zone switches itself off while the step is still handing out calls. The pair already
  // announced gets its exit in that same step, and the pair with Car2 is dropped without an enter,
  // so no side sees an exit without its enter or the reverse.
  z.zoneRec->onTriggerEnter = [&](Collider&) { trigger->SetEnabled(false); };
  z.car->transform()->SetPosition({0.5f, 0, 0});
  car2->transform()->SetPosition({-0.5f, 0, 0});
  Steps(1);
  EXPECT_EQ(z.zoneRec->log, (std::vector<std::string>{"TriggerEnter Car", "TriggerExit Car"}));
  EXPECT_EQ(z.carRec->log, (std::vector<std::string>{"TriggerEnter Zone", "TriggerExit Zone"}));
  // The two boxes also meet each other, at x = 0, but both bodies are kinematic and no collision
  // is reported between them, so this log stays empty.
  EXPECT_TRUE(car2Rec->log.empty());
  Steps(2);
  EXPECT_EQ(z.zoneRec->log.size(), 2u);
}

TEST_F(PhysicsLifecycle, HandlerThatDestroysEverythingLeavesNoCollidersOrContacts) {
  ZoneAndCar z = MakeZoneAndCar({10, 0, 0});
  int enters = 0;
  // Both sides of the contact are destroyed from inside the call that reports it. The step has to
  // finish delivering with these objects and only then let go of them; the counts of 0 below show
  // that nothing is left registered.
  z.zoneRec->onTriggerEnter = [&](Collider& other) {
    ++enters;
    Component::Destroy(other.gameObject());
    Component::Destroy(z.zone);
  };
  z.car->transform()->SetPosition({0, 0, 0});
  Steps(3);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(World::Get().Ensure<PhysicsWorld>().colliderCount(), 0);
  EXPECT_EQ(World::Get().Ensure<PhysicsWorld>().contactCount(), 0);
}

TEST_F(PhysicsLifecycle, RigidBodyAddedAndDestroyedAtRunTime) {
  GameObject* zone = Make("Zone", {0, 0, 0});
  auto* s = zone->AddComponent<SphereCollider>();
  s->isTrigger = true;
  s->radius = 2;
  auto* zr = zone->AddComponent<Recorder>();
  GameObject* crate = Make("Crate", {1, 0, 0});
  crate->AddComponent<BoxCollider>();
  Steps(2);
  EXPECT_EQ(zr->calls(), 0);  // two static colliders
  // Neither object moves from here to the exit. Adding the body alone makes the overlapping pair
  // report, and destroying it makes the pair static again, which counts as leaving.
  auto* rb = crate->AddComponent<Rigidbody>();
  rb->SetKinematic(true);
  Steps(1);
  EXPECT_EQ(zr->log, (std::vector<std::string>{"TriggerEnter Crate"}));
  Component::Destroy(rb);
  Steps(2);
  EXPECT_EQ(zr->log, (std::vector<std::string>{"TriggerEnter Crate", "TriggerExit Crate"}));
  EXPECT_EQ(World::Get().Ensure<PhysicsWorld>().bodyCount(), 0);
  // A fresh dynamic body: it falls out of the zone.
  auto* rb2 = crate->AddComponent<Rigidbody>();
  Steps(1);
  EXPECT_EQ(zr->triggerEnter, 2);
  // 60 steps are one second: free fall at 9.81 covers about 4.9 and reaches a speed near 9.8, so
  // the limits of -3 and -5 leave a margin. The trigger does not hold the crate up.
  Steps(60);
  EXPECT_LT(crate->transform()->position().y, -3);
  EXPECT_EQ(zr->triggerExit, 2);
  EXPECT_LT(rb2->velocity.y, -5);
}

TEST_F(PhysicsLifecycle, SceneUnloadDropsContactsQuietly) {
  MakeZoneAndCar();
  Steps(1);
  ASSERT_EQ(World::Get().Ensure<PhysicsWorld>().contactCount(), 1);
  // Making the new scene empties the physics at once, before another step. The objects below are
  // therefore created through next, not through Make, which adds to the fixture's first scene.
  Scene& next = w.CreateEmptyScene("Next");
  EXPECT_EQ(World::Get().Ensure<PhysicsWorld>().contactCount(), 0);
  EXPECT_EQ(World::Get().Ensure<PhysicsWorld>().colliderCount(), 0);
  GameObject* a = next.CreateObject("A");
  a->AddComponent<SphereCollider>()->isTrigger = true;
  auto* ar = a->AddComponent<Recorder>();
  GameObject* b = next.CreateObject("B");
  b->AddComponent<SphereCollider>();
  b->AddComponent<Rigidbody>()->SetKinematic(true);
  Steps(1);
  EXPECT_EQ(ar->triggerEnter, 1);
}

// Each World gets the physics step again, also when made after another one is gone.
TEST(PhysicsWorlds, EachNewWorldGetsThePhysicsStep) {
  for (int round = 0; round < 3; ++round) {
    // Held by pointer so that it can be ended in the middle of the round. World::Get() must then
    // answer with this World, as the count of 2 colliders below shows.
    auto w = std::make_unique<World>();
    Scene& s = w->CreateEmptyScene();
    GameObject* zone = s.CreateObject("Zone");
    zone->AddComponent<SphereCollider>()->isTrigger = true;
    auto* zr = zone->AddComponent<Recorder>();
    GameObject* car = s.CreateObject("Car");
    car->AddComponent<SphereCollider>();
    car->AddComponent<Rigidbody>()->SetKinematic(true);
    w->Step(1 / 60.f);
    EXPECT_EQ(zr->triggerEnter, 1) << "round " << round;
    EXPECT_EQ(World::Get().Ensure<PhysicsWorld>().colliderCount(), 2);
    // The old World goes before the next is made, so two never exist together. The pointers taken
    // from it above are not used after this.
    w.reset();
    // Nothing of the old World is left in the next one's physics.
    World next;
    // Find only looks and Ensure creates, so this check has to come before the Ensure calls below
    // it.
    EXPECT_EQ(next.Find<PhysicsWorld>(), nullptr) << "made on first need";
    EXPECT_EQ(next.Ensure<PhysicsWorld>().colliderCount(), 0);
    EXPECT_EQ(next.Ensure<PhysicsWorld>().bodyCount(), 0);
    EXPECT_EQ(next.Ensure<PhysicsWorld>().contactCount(), 0);
  }
}

TEST_F(PhysicsTest, InstantiatedCopiesCollideTheTemplateDoesNot) {
  GameObject* tpl = scene.CreateTemplate("CarTemplate");
  tpl->AddComponent<BoxCollider>()->size = {2, 1, 4};
  auto* trig = tpl->AddComponent<SphereCollider>();
  trig->isTrigger = true;
  trig->radius = 3;
  tpl->AddComponent<Rigidbody>()->SetKinematic(true);
  GameObject* zone = Make("Zone", {0, 0, 0});
  zone->AddComponent<BoxCollider>()->isTrigger = true;
  auto* zr = zone->AddComponent<Recorder>();
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1)), (std::vector<std::string>{"Zone"}));  // not the template
  for (int i = 0; i < 3; ++i) w.Instantiate(tpl, {i * 20.0f, 0, 0}, math::Identity());
  // One collider for the zone and two for each of the three copies make 7. The template adds none,
  // and the two colliders of a copy share a single body.
  EXPECT_EQ(World::Get().Ensure<PhysicsWorld>().colliderCount(), 1 + 3 * 2);
  EXPECT_EQ(World::Get().Ensure<PhysicsWorld>().bodyCount(), 3);
  Steps(1);
  // The first copy sits on the zone: its box and its trigger both report.
  EXPECT_EQ(zr->log, (std::vector<std::string>{"TriggerEnter CarTemplate (copy)", "TriggerEnter CarTemplate (copy)"}));
  // The copies stand 20 apart, so this small query meets only the second one, and it returns that
  // copy's box and trigger separately.
  EXPECT_EQ(Physics::OverlapSphere({20, 0, 0}, 0.5f).size(), 2u);
}

TEST_F(PhysicsTest, AColliderMovedUnderAnInactiveParentLeavesThePhysics) {
  GameObject* off = Make("Off", {50, 0, 0});
  off->SetActive(false);
  GameObject* post = Make("Post", {0, 0, 0});
  post->AddComponent<SphereCollider>();
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1)), (std::vector<std::string>{"Post"}));
  post->transform()->SetParent(off->transform(), true);
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1).empty());
  // The new parent stands at x = 50, so an empty query at the origin could also mean that the post
  // had moved. The count of 0 shows that it was taken out of the physics, and no step was needed
  // for that.
  EXPECT_EQ(World::Get().Ensure<PhysicsWorld>().colliderCount(), 0);
  post->transform()->SetParent(nullptr, true);
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1)), (std::vector<std::string>{"Post"}));
}
