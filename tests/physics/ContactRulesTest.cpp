/*
 * Checks which enter and exit calls colliders produce, depending on their rigid bodies, trigger
 * flags and movement. Objects carry a Recorder that counts and logs the calls it hears; a test
 * places them, steps the world and compares the counts or the logs. A table covers the basic
 * pairings, and the single tests then cover repeated passes, colliders on child objects, the data
 * in a Collision, stopped time and the size of the grid cells. Both sides of a pair are usually
 * checked, since each is told about the other.
 */
#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "engine/core/Time.h"

using namespace fw;
using fwtest::PhysicsTest;
using fwtest::Recorder;

namespace {

enum Body { S, K, D };  // no rigid body, kinematic, dynamic
// What both sides of a pair should hear: nothing, OnTriggerEnter or OnCollisionEnter.
enum Calls { None, Trigger, Contact };

// One pairing and its outcome. Which side is a and which is b makes no difference, so a pairing is
// listed in one order only: 3 bodies with or without trigger give 6 kinds of side, and 6 * 7 / 2 =
// 21 rows.
struct Rule {
  Body a;
  bool aTrigger;
  Body b;
  bool bTrigger;
  Calls calls;
};

const char* BodyName(Body b) { return b == S ? "static" : (b == K ? "kinematic" : "dynamic"); }
// Serves as the trace text and, through CaseName, as the name of the test case. Parameter names
// have to be unique in GoogleTest, so two rows must not yield the same text.
std::string RuleName(const Rule& r) {
  return std::string(BodyName(r.a)) + (r.aTrigger ? " trigger" : "") + " vs " + BodyName(r.b) +
         (r.bTrigger ? " trigger" : "");
}

// Which calls two overlapping colliders produce; every unordered combination once.
const Rule kRules[] = {
    {S, false, S, false, None},    {S, true, S, false, None},     {S, true, S, true, None},
    {S, false, K, false, None},    {S, true, K, false, Trigger},  {S, false, K, true, Trigger},
    {S, true, K, true, Trigger},   {S, false, D, false, Contact}, {S, true, D, false, Trigger},
    {S, false, D, true, Trigger},  {S, true, D, true, Trigger},   {K, false, K, false, None},
    {K, true, K, false, Trigger},  {K, true, K, true, Trigger},   {K, false, D, false, Contact},
    {K, true, D, false, Trigger},  {K, false, D, true, Trigger},  {K, true, D, true, Trigger},
    {D, false, D, false, Contact}, {D, true, D, false, Trigger},  {D, true, D, true, Trigger},
};

}  // namespace

class ContactRules : public PhysicsTest, public ::testing::WithParamInterface<Rule> {
 protected:
  // Builds one side of a pair: a sphere of radius 1, a body unless it is static, and a Recorder.
  // Gravity is off so that a dynamic side does not fall away from its partner.
  Recorder* Side(const char* name, float x, Body body, bool trigger) {
    GameObject* g = Make(name, {x, 0, 0});
    auto* s = g->AddComponent<SphereCollider>();
    s->radius = 1;
    s->isTrigger = trigger;
    if (body != S) {
      auto* rb = g->AddComponent<Rigidbody>();
      rb->SetKinematic(body == K);
      rb->useGravity = false;
    }
    return g->AddComponent<Recorder>();
  }
};

// The table follows three rules. Two sides without a body hear nothing; otherwise one trigger is
// enough for trigger calls; and two solid colliders collide only if at least one of them is
// dynamic.
TEST_P(ContactRules, OverlapReportsByBodiesAndTriggers) {
  const Rule& r = GetParam();
  Recorder* a = Side("A", 0, r.a, r.aTrigger);
  // The centres are 1.5 apart and the radii add up to 2, so the spheres overlap by 0.5 from the
  // start and one step has to report it.
  Recorder* b = Side("B", 1.5f, r.b, r.bTrigger);
  Steps(1);
  const int trig = r.calls == Trigger ? 1 : 0, coll = r.calls == Contact ? 1 : 0;
  for (Recorder* side : {a, b}) {
    SCOPED_TRACE(RuleName(r) + ", seen from " + side->gameObject()->name());
    EXPECT_EQ(side->triggerEnter, trig);
    EXPECT_EQ(side->collisionEnter, coll);
    // The pair is still together after one step, so no exit may have come.
    EXPECT_EQ(side->triggerExit + side->collisionExit, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Matrix, ContactRules, ::testing::ValuesIn(kRules),
    [](const auto& info) { return fwtest::CaseName(RuleName(info.param)); });

// A kinematic sphere passes twice through a trigger box that has no body. Each pass must give one
// enter and one exit on both sides, however many frames it spends inside.
TEST_F(PhysicsTest, EnterOnceWhileInsideExitWhenApart) {
  GameObject* zone = Make("Zone", {0, 0, 0});
  zone->AddComponent<BoxCollider>()->size = {4, 4, 4};
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  auto* zr = zone->AddComponent<Recorder>();
  GameObject* car = Make("Car", {-6, 0, 0});
  car->AddComponent<SphereCollider>()->radius = 0.5f;
  car->AddComponent<Rigidbody>()->SetKinematic(true);
  auto* cr = car->AddComponent<Recorder>();
  // Drive through the zone and back: x from -6 to 6 and back, 0.25 per frame.
  std::vector<int> enters, exits;
  for (int i = 0; i <= 96; ++i) {
    // Frames 0 to 48 go from -6 to 6 and frames 48 to 96 go back. Frame 14, for example, is at -6
    // + 14 * 0.25 = -2.5.
    float x = i <= 48 ? -6 + i * 0.25f : 6 - (i - 48) * 0.25f;
    car->transform()->SetPosition({x, 0, 0});
    Steps(1);
    // The stored counts are running totals after each frame, so the index into these lists is the
    // frame number.
    enters.push_back(zr->triggerEnter);
    exits.push_back(zr->triggerExit);
  }
  EXPECT_EQ(zr->log, (std::vector<std::string>{"TriggerEnter Car", "TriggerExit Car", "TriggerEnter Car",
                                               "TriggerExit Car"}));
  EXPECT_EQ(cr->log, (std::vector<std::string>{"TriggerEnter Zone", "TriggerExit Zone", "TriggerEnter Zone",
                                               "TriggerExit Zone"}));
  // The first enter comes in the frame the sphere first reaches the box (x = -2.5 + margin).
  EXPECT_EQ(enters[13], 0);  // x = -2.75
  // The box reaches 2 from its centre and the sphere 0.5, so they touch at a distance of 2.5.
  // Touching counts as inside, on the way in as on the way out.
  EXPECT_EQ(enters[14], 1);  // x = -2.5, touching
  EXPECT_EQ(exits[34], 0);   // x = 2.5
  EXPECT_EQ(exits[35], 1);   // x = 2.75
}

// The collider sits on the child and the body on the parent. Both objects hear of the zone, but
// the zone hears once, and of the object that holds the collider.
TEST_F(PhysicsTest, ColliderOnChildOfBodyAlsoNotifiesTheBodyObject) {
  GameObject* zone = Make("Zone", {0, 0, 0});
  auto* trig = zone->AddComponent<SphereCollider>();
  trig->radius = 3;
  trig->isTrigger = true;
  auto* zr = zone->AddComponent<Recorder>();
  GameObject* car = Make("Car", {1, 0, 0});
  car->AddComponent<Rigidbody>()->SetKinematic(true);
  auto* carRec = car->AddComponent<Recorder>();
  GameObject* shell = Make("Shell", {1, 0, 0}, car->transform());
  shell->AddComponent<BoxCollider>();
  auto* shellRec = shell->AddComponent<Recorder>();
  Steps(1);
  EXPECT_EQ(zr->log, (std::vector<std::string>{"TriggerEnter Shell"}));
  EXPECT_EQ(shellRec->log, (std::vector<std::string>{"TriggerEnter Zone"}));
  EXPECT_EQ(carRec->log, (std::vector<std::string>{"TriggerEnter Zone"}));
}

TEST_F(PhysicsTest, StaticParentOfATriggerHearsNothing) {
  // A trigger on a child of an object without a body: only the child's object is told.
  GameObject* walker = Make("Walker", {0, 0, 0});
  // Unlike the body's object in the test above, this parent has no Rigidbody, so its child's calls
  // are not passed up to it.
  auto* walkerRec = walker->AddComponent<Recorder>();
  GameObject* ticket = Make("Ticket", {0, 0, 0}, walker->transform());
  auto* s = ticket->AddComponent<SphereCollider>();
  s->radius = 5;
  s->isTrigger = true;
  auto* ticketRec = ticket->AddComponent<Recorder>();
  GameObject* car = Make("Car", {3, 0, 0});
  car->AddComponent<BoxCollider>();
  // Neither the walker nor the ticket has a body, so the pair reports only because the car has
  // one.
  car->AddComponent<Rigidbody>()->SetKinematic(true);
  Steps(1);
  EXPECT_EQ(ticketRec->log, (std::vector<std::string>{"TriggerEnter Car"}));
  EXPECT_TRUE(walkerRec->log.empty());
}

// The ball's collider is on a child of its body, so the test can tell the collider, the object and
// the rigid body in a Collision apart. Each side gets its own view, with normal and relative
// velocity reversed.
TEST_F(PhysicsTest, CollisionReportsTheOtherSide) {
  GameObject* ground = Make("Ground", {0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {10, 1, 10};
  auto* groundRec = ground->AddComponent<Recorder>();
  // The ground's top is at y = 0 and the ball's lowest point at 0.02, so at 3 units per second a
  // single frame closes the gap.
  GameObject* ball = Make("Ball", {0, 0.52f, 0});
  auto* rb = ball->AddComponent<Rigidbody>();
  rb->useGravity = false;
  rb->velocity = {0, -3, 0};
  GameObject* skin = Make("Skin", {0, 0.52f, 0}, ball->transform());
  auto* sc = skin->AddComponent<SphereCollider>();
  auto* ballRec = ball->AddComponent<Recorder>();
  Steps(1);
  ASSERT_EQ(ballRec->collisionEnter, 1);
  ASSERT_EQ(groundRec->collisionEnter, 1);
  const Collision& seenByBall = ballRec->lastCollision;
  EXPECT_EQ(seenByBall.gameObject, ground);
  EXPECT_EQ(seenByBall.collider, ground->GetComponent<BoxCollider>());
  EXPECT_EQ(seenByBall.thisCollider, sc);
  EXPECT_EQ(seenByBall.rigidbody, nullptr);
  // The normal points from the other side towards the receiver: up for the ball, down for the
  // ground.
  EXPECT_NEAR(seenByBall.normal.y, 1, 1e-4);
  // The relative velocity is the other side's minus the receiver's own: 0 - (-3) = 3 for the ball,
  // and -3 - 0 = -3 for the ground.
  EXPECT_NEAR(seenByBall.relativeVelocity.y, 3, 1e-4);
  EXPECT_NEAR(seenByBall.point.y, 0, 0.06);
  const Collision& seenByGround = groundRec->lastCollision;
  EXPECT_EQ(seenByGround.gameObject, ball);  // the body's object, not the child holding the collider
  EXPECT_EQ(seenByGround.collider, sc);
  EXPECT_EQ(seenByGround.rigidbody, rb);
  EXPECT_NEAR(seenByGround.normal.y, -1, 1e-4);
  EXPECT_NEAR(seenByGround.relativeVelocity.y, -3, 1e-4);
  // Pushed out and stopped: resting on the box, the contact stays without a new enter.
  Steps(10);
  EXPECT_NEAR(rb->velocity.y, 0, 1e-4);
  // Resting height is the sphere's radius of 0.5; the tolerance leaves room for a slight remaining
  // overlap.
  EXPECT_NEAR(skin->transform()->position().y, 0.5f, 0.011f);
  EXPECT_EQ(ballRec->collisionEnter, 1);
  EXPECT_EQ(ballRec->collisionExit, 0);
}

// The box, the trigger sphere and the child's box overlap, and with separate bodies the trigger
// would report. They share the car's body, so neither recorder may hear anything.
TEST_F(PhysicsTest, CollidersOfOneBodyNeverTouchEachOther) {
  GameObject* car = Make("Car", {0, 0, 0});
  car->AddComponent<Rigidbody>()->SetKinematic(true);
  car->AddComponent<BoxCollider>();
  auto* trig = car->AddComponent<SphereCollider>();
  trig->isTrigger = true;
  trig->radius = 3;
  auto* carRec = car->AddComponent<Recorder>();
  GameObject* part = Make("Part", {0.5f, 0, 0}, car->transform());
  part->AddComponent<BoxCollider>();
  auto* partRec = part->AddComponent<Recorder>();
  Steps(2);
  EXPECT_EQ(carRec->calls(), 0);
  EXPECT_EQ(partRec->calls(), 0);
}

// The first step is taken 10 units apart, so there is no contact before time stops. The overlap
// made while the scale is 0 is reported in the first step after time runs again.
TEST_F(PhysicsTest, NoNewContactsWhileTimeStands) {
  GameObject* zone = Make("Zone", {0, 0, 0});
  zone->AddComponent<SphereCollider>()->isTrigger = true;
  auto* zr = zone->AddComponent<Recorder>();
  GameObject* car = Make("Car", {10, 0, 0});
  car->AddComponent<SphereCollider>();
  car->AddComponent<Rigidbody>()->SetKinematic(true);
  Steps(1);
  Time::SetTimeScale(0);
  car->transform()->SetPosition({0, 0, 0});
  Steps(3);
  EXPECT_EQ(zr->triggerEnter, 0);
  // The query finds both colliders, the trigger as well as the solid one.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f).size(), 2u);  // queries still see the move
  Time::SetTimeScale(1);
  Steps(1);
  EXPECT_EQ(zr->triggerEnter, 1);
}

// The same row is built anew for each cell size and must give the same counts. The sizes run from
// cells smaller than a sphere to one that could hold the whole row, so a pair sharing several
// cells must still be reported once.
TEST_F(PhysicsTest, ContactsDoNotDependOnTheCellSize) {
  // A row of touching trigger spheres straddling cell borders, all inside one large trigger box.
  for (float cell : {0.7f, 4.0f, 16.0f, 1000.0f}) {
    SCOPED_TRACE("cell size " + std::to_string(cell));
    World::Get().Ensure<PhysicsWorld>().SetCellSize(cell);
    Scene& s = w.CreateEmptyScene("Row");
    GameObject* hall = s.CreateObject("Hall");
    hall->AddComponent<BoxCollider>()->size = {200, 10, 10};
    hall->GetComponent<BoxCollider>()->isTrigger = true;
    auto* hallRec = hall->AddComponent<Recorder>();
    std::vector<Recorder*> row;
    for (int i = 0; i < 40; ++i) {
      GameObject* g = s.CreateObject("S" + std::to_string(i));
      // Neighbours are 0.9 apart in x and at most 0.2 in y, so their centres are at most about
      // 0.92 apart, less than the 1 at which these spheres touch.
      g->transform()->SetPosition({-20 + i * 0.9f, 0.1f * (i % 3), 0});
      auto* sc = g->AddComponent<SphereCollider>();
      sc->isTrigger = true;
      g->AddComponent<Rigidbody>()->SetKinematic(true);
      row.push_back(g->AddComponent<Recorder>());
    }
    // The second step would show up any enter that is reported again while nothing moves.
    Steps(2);
    EXPECT_EQ(hallRec->triggerEnter, 40);
    for (int i = 0; i < 40; ++i) {
      // the hall, and each neighbour whose centre is within 1 (two neighbours apart are 1.8 away)
      int neighbours = (i > 0) + (i < 39);
      // An end sphere has one neighbour and hears 2 enters with the hall; one in the middle has
      // two and hears 3.
      EXPECT_EQ(row[i]->triggerEnter, 1 + neighbours) << i;
      EXPECT_EQ(row[i]->triggerExit, 0) << i;
    }
  }
}
