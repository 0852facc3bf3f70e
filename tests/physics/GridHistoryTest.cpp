// The grid is updated per collider as things move, join and leave, never rebuilt for it: these
// cases move colliders across cells, take them out and back while they move, query right after
// adds, and build one scene along different histories to show that contacts, events and
// push-outs do not depend on how the grid came to be.
#include <cmath>
#include <cstring>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

using namespace fw;
using fwtest::PhysicsTest;
using fwtest::Recorder;

namespace {

// Every contact call of every object that carries one, in the order they came.
class Journal : public Component {
  FW_COMPONENT(Journal)
 public:
  std::vector<std::string>* out = nullptr;
  void OnTriggerEnter(Collider& o) override { Note("trigger enter", o); }
  void OnTriggerExit(Collider& o) override { Note("trigger exit", o); }
  void OnCollisionEnter(const Collision& c) override { Note("collision enter", *c.collider); }
  void OnCollisionExit(const Collision& c) override { Note("collision exit", *c.collider); }

 private:
  void Note(const char* what, Collider& o) {
    if (out) out->push_back(gameObject()->name() + " " + what + " " + o.gameObject()->name());
  }
};

struct Move {
  const char* name;
  Vec3 from, to;
  float radius;  // of the moving sphere; large ones span many cells
};

// With the default 16-unit cells.
const Move kMoves[] = {
    {"to the next cell", {4, 0, 4}, {20, 0, 4}, 1},
    {"across a corner", {15, 0, 15}, {17, 0, 17}, 0.5f},
    {"into negative cells", {3, 0, 3}, {-3, 0, -29}, 1},
    {"far away", {0, 0, 0}, {250, 0, -180}, 1},
    {"within its cell", {2, 0, 2}, {13, 0, 13}, 1},
    {"spanning cells to one", {16, 0, 16}, {40, 0, 40}, 6},
    {"one cell to spanning many", {40, 0, 40}, {0, 0, 0}, 20},
    {"from many to beyond the large limit", {0, 0, 0}, {100, 0, 0}, 150},
    {"back from the large limit", {100, 0, 0}, {-60, 0, 60}, 1},
};

}  // namespace

class GridMoves : public PhysicsTest, public ::testing::WithParamInterface<Move> {};

// A kinematic sphere moves; still triggers at both ends and the queries follow it.
TEST_P(GridMoves, AMoverIsFoundWhereItWentAndNotWhereItWas) {
  const Move& m = GetParam();
  GameObject* mover = Make("Mover", m.from);
  mover->AddComponent<SphereCollider>()->radius = m.radius;
  mover->AddComponent<Rigidbody>()->SetKinematic(true);
  auto* log = mover->AddComponent<Recorder>();
  // Still triggers just beside each end (outside a small sphere, inside a large one).
  const Vec3 side{m.radius + 0.8f, 0, 0};
  GameObject* atStart = Make("AtStart", m.from + side);
  atStart->AddComponent<SphereCollider>()->isTrigger = true;
  atStart->GetComponent<SphereCollider>()->radius = 1;
  GameObject* atEnd = Make("AtEnd", m.to + side);
  atEnd->AddComponent<SphereCollider>()->isTrigger = true;
  atEnd->GetComponent<SphereCollider>()->radius = 1;
  Steps(2);
  ASSERT_EQ(fwtest::PhysicsTest::Names(Physics::OverlapSphere(m.from, 0.1f)), std::vector<std::string>{"Mover"});
  log->log.clear();

  mover->transform()->SetPosition(m.to);
  Steps(1);
  const bool staysOver = glm::distance(m.from, m.to) < m.radius;
  EXPECT_EQ(Physics::OverlapSphere(m.from, 0.1f).empty(), !staysOver) << m.name;
  EXPECT_EQ(fwtest::PhysicsTest::Names(Physics::OverlapSphere(m.to, 0.1f)), std::vector<std::string>{"Mover"});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(m.to + Vec3(0, m.radius + 20, 0), {0, -1, 0}, hit, m.radius + 30)) << m.name;
  EXPECT_EQ(hit.collider->gameObject(), mover);
  // The end's trigger is met; the start's is left unless the mover still reaches it.
  const bool stillAtStart = glm::distance(m.to, m.from + side) < m.radius + 1;
  std::vector<std::string> want;
  if (!stillAtStart) want.push_back("TriggerExit AtStart");
  want.push_back("TriggerEnter AtEnd");
  EXPECT_EQ(log->log, want) << m.name;

  // And back: the grid holds no trace of the visit.
  log->log.clear();
  mover->transform()->SetPosition(m.from);
  Steps(1);
  EXPECT_EQ(Physics::OverlapSphere(m.to, 0.1f).empty(), !staysOver) << m.name;
  std::vector<std::string> back{"TriggerExit AtEnd"};
  if (!stillAtStart) back.push_back("TriggerEnter AtStart");
  EXPECT_EQ(log->log, back) << m.name;
}

INSTANTIATE_TEST_SUITE_P(Table, GridMoves, ::testing::ValuesIn(kMoves),
    [](const auto& info) { return fwtest::CaseName(info.param.name); });

TEST_F(PhysicsTest, AStillColliderMovedAcrossCellsIsMetThere) {
  GameObject* post = Make("Post", {5, 0, 5});
  post->AddComponent<BoxCollider>()->size = {1, 4, 1};
  GameObject* car = Make("Car", {70, 0, 70});
  car->AddComponent<SphereCollider>()->isTrigger = true;
  car->AddComponent<Rigidbody>()->SetKinematic(true);
  auto* log = car->AddComponent<Recorder>();
  Steps(2);
  EXPECT_TRUE(log->log.empty());
  post->transform()->SetPosition({70.5f, 0, 70});
  Steps(1);
  EXPECT_EQ(log->log, std::vector<std::string>{"TriggerEnter Post"});
  EXPECT_TRUE(Physics::OverlapSphere({5, 0, 5}, 0.5f).empty());
}

// Out of the world while it moves, back elsewhere; its slot is taken by another meanwhile.
TEST_F(PhysicsTest, AColliderTakenOutWhileMovingComesBackOnlyWhereItIs) {
  GameObject* zoneA = Make("ZoneA", {0, 0, 0});
  zoneA->AddComponent<BoxCollider>()->size = {6, 6, 6};
  zoneA->GetComponent<BoxCollider>()->isTrigger = true;
  GameObject* zoneB = Make("ZoneB", {100, 0, 0});
  zoneB->AddComponent<BoxCollider>()->size = {6, 6, 6};
  zoneB->GetComponent<BoxCollider>()->isTrigger = true;
  GameObject* car = Make("Car", {0, 0, 0});
  auto* shape = car->AddComponent<SphereCollider>();
  car->AddComponent<Rigidbody>()->SetKinematic(true);
  auto* log = car->AddComponent<Recorder>();
  Steps(1);
  ASSERT_EQ(log->log, std::vector<std::string>{"TriggerEnter ZoneA"});

  shape->SetEnabled(false);
  car->transform()->SetPosition({50, 0, 0});
  Steps(1);
  // Meanwhile another collider takes the freed slot, far from both zones.
  GameObject* other = Make("Other", {-200, 0, 0});
  other->AddComponent<SphereCollider>();
  Steps(1);
  car->transform()->SetPosition({100, 0, 0});
  Steps(1);
  EXPECT_TRUE(Physics::OverlapSphere({50, 0, 0}, 2).empty());
  EXPECT_TRUE(Physics::OverlapSphere({100, 0, 0}, 0.1f).size() == 1u);  // the zone only

  shape->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(log->log, (std::vector<std::string>{"TriggerEnter ZoneA", "TriggerExit ZoneA", "TriggerEnter ZoneB"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({100, 0, 0}, 0.1f)), (std::vector<std::string>{"ZoneB", "Car"}));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f).size() == 1u);
  EXPECT_EQ(Names(Physics::OverlapSphere({-200, 0, 0}, 0.1f)), std::vector<std::string>{"Other"});

  // Taken out and destroyed while moving: nothing of it is left in the cells it passed.
  shape->SetEnabled(false);
  car->transform()->SetPosition({0, 0, 0});
  w.Destroy(car);
  Steps(2);
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 0.1f)), std::vector<std::string>{"ZoneA"});
  EXPECT_EQ(Names(Physics::OverlapSphere({100, 0, 0}, 0.1f)), std::vector<std::string>{"ZoneB"});
}

// A body taken away leaves its colliders still (or to a body higher up); one put back takes them.
TEST_F(PhysicsTest, ColliderFollowsItsBodyComingAndGoing) {
  GameObject* zone = Make("Zone", {0, 0, 0});
  zone->AddComponent<BoxCollider>()->size = {6, 6, 6};
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  GameObject* carrier = Make("Carrier", {0, 0, 0});
  auto* outer = carrier->AddComponent<Rigidbody>();
  outer->SetKinematic(true);
  GameObject* car = Make("Car", {0, 0, 0}, carrier->transform());
  car->AddComponent<SphereCollider>();
  auto* inner = car->AddComponent<Rigidbody>();
  inner->SetKinematic(true);
  auto* log = car->AddComponent<Recorder>();
  auto* carrierLog = carrier->AddComponent<Recorder>();
  Steps(1);
  ASSERT_EQ(log->log, std::vector<std::string>{"TriggerEnter Zone"});
  ASSERT_TRUE(carrierLog->log.empty());  // the car's own body holds the collider

  inner->SetEnabled(false);  // the carrier's body takes it: the same pair goes on
  Steps(1);
  EXPECT_EQ(log->log.size(), 1u);
  outer->SetEnabled(false);  // no body at all: a still collider meets no still trigger
  Steps(1);
  EXPECT_EQ(log->log, (std::vector<std::string>{"TriggerEnter Zone", "TriggerExit Zone"}));
  inner->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(log->log.back(), "TriggerEnter Zone");
  EXPECT_EQ(log->log.size(), 3u);
  EXPECT_TRUE(carrierLog->log.empty());
}

// ------------------------------------------------------------ queries right after adds

TEST_F(PhysicsTest, EachQuerySeesEveryColliderAddedBeforeIt) {
  MakeTerrain();
  Steps(1);
  // Like placing actors one by one, each where the last query found room.
  std::vector<GameObject*> placed;
  for (int i = 0; i < 40; ++i) {
    const Vec3 at{float(i % 8) * 9 - 30, 1, float(i / 8) * 9 - 20};
    ASSERT_TRUE(Physics::OverlapSphere(at, 3, ~(1 << 1) & Physics::AllLayers).size() == 1u) << i;  // the ground
    GameObject* g = Make("Car" + std::to_string(i), at);
    g->AddComponent<BoxCollider>()->size = {2, 2, 4};
    if (i % 2) g->AddComponent<Rigidbody>()->SetKinematic(true);
    placed.push_back(g);
    const auto here = Names(Physics::OverlapSphere(at, 1));
    ASSERT_EQ(here, (std::vector<std::string>{"Terrain", g->name()})) << i;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(at + Vec3(0, 20, 0), {0, -1, 0}, hit, 30)) << i;
    EXPECT_EQ(hit.collider->gameObject(), g) << i;
  }
  // All of them at once, in the order added, with the ground first.
  const auto all = Physics::OverlapSphere({0, 0, 0}, 200);
  ASSERT_EQ(all.size(), 41u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(all[i + 1]->gameObject(), placed[i]);
}

TEST_F(PhysicsTest, QueriesAfterAnAddStillSeeOthersWhereTheLastStepRead) {
  GameObject* post = Make("Post", {0, 0, 0});
  post->AddComponent<BoxCollider>();
  Steps(1);
  post->transform()->SetPosition({40, 0, 0});  // not yet read by a step
  GameObject* fresh = Make("Fresh", {80, 0, 0});
  fresh->AddComponent<BoxCollider>();
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 0.1f)), std::vector<std::string>{"Post"});
  EXPECT_EQ(Names(Physics::OverlapSphere({80, 0, 0}, 0.1f)), std::vector<std::string>{"Fresh"});
  Steps(1);
  EXPECT_EQ(Names(Physics::OverlapSphere({40, 0, 0}, 0.1f)), std::vector<std::string>{"Post"});
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f).empty());
}

TEST_F(PhysicsTest, ABodyAddedOverAStillColliderCountsBeforeTheNextStep) {
  GameObject* zone = Make("Zone", {0, 0, 0});
  zone->AddComponent<SphereCollider>()->isTrigger = true;
  GameObject* crate = Make("Crate", {0.5f, 0, 0});
  crate->AddComponent<BoxCollider>();
  auto* log = crate->AddComponent<Recorder>();
  Steps(2);
  ASSERT_TRUE(log->log.empty());
  crate->AddComponent<Rigidbody>()->SetKinematic(true);
  EXPECT_EQ(Names(Physics::OverlapSphere({0.5f, 0, 0}, 0.1f)), (std::vector<std::string>{"Zone", "Crate"}));
  Steps(1);
  EXPECT_EQ(log->log, std::vector<std::string>{"TriggerEnter Zone"});
}

// ------------------------------------------------------------ bounded rays

// Bounded rays go through the grid; each must give what the colliders alone give: the nearest,
// and on a tie the one enabled first.
TEST_F(PhysicsTest, BoundedRaysThroughTheGridHitWhatEveryColliderAloneWouldSay) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-120, 120), size(0.5f, 12), unit(-1, 1);
  std::vector<Collider*> all;
  all.push_back(MakeTerrain(-150, -150, 300)->GetComponent<TerrainCollider>());
  for (int i = 0; i < 150; ++i) {
    GameObject* g = Make("C" + std::to_string(i), {pos(rng), std::fabs(pos(rng)) * 0.1f, pos(rng)});
    g->transform()->SetEulerAngles({0, pos(rng) * 3, 0});
    Collider* c = nullptr;
    switch (i % 3) {
      case 0: c = g->AddComponent<BoxCollider>(); static_cast<BoxCollider*>(c)->size = {size(rng), size(rng), size(rng)}; break;
      case 1: c = g->AddComponent<SphereCollider>(); static_cast<SphereCollider*>(c)->radius = size(rng) * 0.5f; break;
      default: c = g->AddComponent<CapsuleCollider>(); static_cast<CapsuleCollider*>(c)->height = size(rng) * 2; break;
    }
    if (i % 4 == 0) g->AddComponent<Rigidbody>()->SetKinematic(true);
    all.push_back(c);
  }
  // Two boxes on one spot: a tie, to the one enabled first.
  for (const char* name : {"TwinA", "TwinB"}) {
    GameObject* g = Make(name, {130, 2, 130});
    g->AddComponent<BoxCollider>()->size = {2, 2, 2};
    all.push_back(g->GetComponent<BoxCollider>());
  }
  Steps(1);
  auto alone = [&](const Vec3& o, const Vec3& d, float maxd, RaycastHit& out) {
    bool found = false;
    for (Collider* c : all) {
      RaycastHit h;
      if (c->Raycast(o, d, h, found ? out.distance : maxd) && (!found || h.distance < out.distance)) {
        found = true;
        out = h;
      }
    }
    return found;
  };
  struct Ray {
    Vec3 o, d;
    float maxd;
  };
  std::vector<Ray> rays = {
      {{130, 20, 130}, {0, -1, 0}, 30},      {{100, 2, 130}, {1, 0, 0}, 50},
      {{-140, 3, 0}, {1, 0, 0}, 280},        {{0, 3, -140}, {0, 0, 1}, 280},
      {{16, 40, 16}, {0, -1, 0}, 100},       {{-16, 5, -16}, {-1, 0, -1}, 200},
      {{0, 60, 0}, {0.3f, -1, 0.2f}, 0},     {{0, 60, 0}, {1e-8f, -1, 0}, 90},
  };
  for (int i = 0; i < 400; ++i)
    rays.push_back({{pos(rng), std::fabs(pos(rng)) * 0.3f, pos(rng)}, {unit(rng), unit(rng) * 0.5f, unit(rng)},
                    std::fabs(pos(rng)) * (i % 5 == 0 ? 3.0f : 1.0f)});
  int hits = 0;
  for (size_t i = 0; i < rays.size(); ++i) {
    const Ray& r = rays[i];
    RaycastHit want, got;
    const bool w = alone(r.o, r.d, r.maxd, want);
    const bool g = Physics::Raycast(r.o, r.d, got, r.maxd, Physics::AllLayers);
    ASSERT_EQ(g, w) << "ray " << i;
    if (!w) continue;
    ++hits;
    EXPECT_EQ(got.collider, want.collider) << "ray " << i;
    EXPECT_EQ(got.distance, want.distance) << "ray " << i;
  }
  EXPECT_GT(hits, 100);
  RaycastHit twin;
  ASSERT_TRUE(Physics::Raycast({130, 20, 130}, {0, -1, 0}, twin, 30));
  EXPECT_EQ(twin.collider->gameObject()->name(), "TwinA");
}

// ------------------------------------------------------------ one scene, several histories

namespace {

enum class History { AllAtOnce, SpreadOverFrames, GridRebuiltOften, SlotsReused };
const char* HistoryName(History h) {
  switch (h) {
    case History::AllAtOnce: return "all at once";
    case History::SpreadOverFrames: return "spread over frames";
    case History::GridRebuiltOften: return "grid rebuilt often";
    case History::SlotsReused: return "slots reused";
  }
  return "";
}

constexpr int kMovers = 24, kFallers = 5, kMeet = 12, kAfter = 90;

// Where the kinematic movers meet, and how they drift from there.
Vec3 MeetPose(int i) { return {float(i % 6) * 5.5f - 14, 0, float(i / 6) * 5.5f - 11}; }
Vec3 Drift(int i, int frame) {
  const float t = float(frame) * 0.05f + float(i);
  return MeetPose(i) + Vec3(std::sin(t) * 9, 0, std::cos(t * 0.7f) * 9);
}
// Away from the ground and from each other, each in cells of its own, moving on every frame.
Vec3 Away(int i, int frame) { return {400 + float(i) * 20, 0, 400 + float(frame) * 17}; }

std::string Bits(const Vec3& p) {
  uint32_t x, y, z;
  std::memcpy(&x, &p.x, 4);
  std::memcpy(&y, &p.y, 4);
  std::memcpy(&z, &p.z, 4);
  char out[40];
  std::snprintf(out, sizeof out, "%08x %08x %08x", x, y, z);
  return out;
}

// The same actors, enabled in the same order, all reaching their places in one frame whatever
// the grid went through before; from there on they all move alike.
class HistoryScene {
 public:
  explicit HistoryScene(History h) : h_(h) {}

  void Build() {
    if (h_ == History::SlotsReused) {
      // Colliders that come and go first leave the free slots in a scrambled order.
      std::vector<GameObject*> early;
      for (int i = 0; i < 10; ++i) early.push_back(Sphere("Early", Away(i + 40, 0), 1, false));
      Step();
      for (int i : {3, 7, 1, 9, 0, 5, 2, 8, 4, 6}) w_.Destroy(early[size_t(i)]);
      Step();
    }
    GameObject* ground = Make("Terrain", {-100, 0, -100});
    ground->AddComponent<Terrain>()->size = {200, 100, 200};
    ground->AddComponent<TerrainCollider>();
    ground->AddComponent<Journal>()->out = &log_;
    // Posts in a row with narrow gaps: a faller lands on two at once.
    for (int i = 0; i < kFallers + 1; ++i) {
      GameObject* post = Make("Post" + std::to_string(i), {float(i) * 2.4f - 6, 1, 20});
      post->AddComponent<BoxCollider>()->size = {2.2f, 2, 2};
      post->AddComponent<Journal>()->out = &log_;
    }
    for (int i = 0; i < kMovers + kFallers; ++i) {
      if (h_ != History::AllAtOnce && i % 5 == 0) Step();
      if (i < kMovers) {
        GameObject* g = Make("M" + std::to_string(i), h_ == History::AllAtOnce ? MeetPose(i) : Away(i, 0));
        g->AddComponent<BoxCollider>()->size = {1.8f, 1.5f, 4};
        auto* trig = g->AddComponent<SphereCollider>();
        trig->isTrigger = true;
        trig->radius = 3;
        g->AddComponent<Rigidbody>()->SetKinematic(true);
        g->AddComponent<Journal>()->out = &log_;
        movers_.push_back(g);
      } else {
        const int k = i - kMovers;
        GameObject* g = Sphere("F" + std::to_string(k), Away(k + 30, 0), 0.8f, false);
        auto* rb = g->AddComponent<Rigidbody>();
        rb->mass = 1 + float(k);
        rb->useGravity = false;  // held until the meeting
        g->AddComponent<Journal>()->out = &log_;
        fallers_.push_back(g);
      }
    }
    PhysicsWorld& pw = w_.Ensure<PhysicsWorld>();
    for (int f = 1; f < kMeet; ++f) {
      if (h_ == History::GridRebuiltOften) pw.SetCellSize(f % 2 ? 5 : 23);
      if (h_ != History::AllAtOnce) {
        for (int k = 0; k < kMovers; ++k) movers_[size_t(k)]->transform()->SetPosition(Away(k, f));
        for (int k = 0; k < kFallers; ++k) fallers_[size_t(k)]->transform()->SetPosition(Away(k + 30, f));
      }
      Step();
    }
    pw.SetCellSize(16);
    for (int k = 0; k < kMovers; ++k) movers_[size_t(k)]->transform()->SetPosition(MeetPose(k));
    for (int k = 0; k < kFallers; ++k) {
      // Over a gap, a little to one side, each a little higher than the last.
      fallers_[size_t(k)]->transform()->SetPosition({float(k) * 2.4f - 4.7f, 2.9f + float(k) * 0.05f, 20});
      auto* rb = fallers_[size_t(k)]->GetComponent<Rigidbody>();
      rb->velocity = Vec3(0);
      rb->useGravity = true;
    }
    Step();
  }

  // The events after the meeting in order, then where the fallers came to rest, to the bit.
  std::vector<std::string> Run() {
    std::vector<std::string> out = log_;
    out.insert(out.begin(), "-- at the meeting");
    log_.clear();
    for (int f = 0; f < kAfter; ++f) {
      for (int k = 0; k < kMovers; ++k) movers_[size_t(k)]->transform()->SetPosition(Drift(k, f));
      // One mover's trigger drops out on its way and comes back.
      if (f == 20) movers_[5]->GetComponent<SphereCollider>()->SetEnabled(false);
      if (f == 35) movers_[5]->GetComponent<SphereCollider>()->SetEnabled(true);
      Step();
      if (!log_.empty()) {
        out.push_back("-- frame " + std::to_string(f));
        out.insert(out.end(), log_.begin(), log_.end());
        log_.clear();
      }
    }
    for (GameObject* g : fallers_) out.push_back(g->name() + " at " + Bits(g->transform()->position()));
    return out;
  }

 private:
  GameObject* Make(const std::string& name, const Vec3& pos) {
    GameObject* g = scene_.CreateObject(name);
    g->transform()->SetPosition(pos);
    return g;
  }
  GameObject* Sphere(const std::string& name, const Vec3& pos, float r, bool trigger) {
    GameObject* g = Make(name, pos);
    auto* s = g->AddComponent<SphereCollider>();
    s->radius = r;
    s->isTrigger = trigger;
    return g;
  }
  void Step() { w_.Step(1.0f / 60.0f); }

  History h_;
  World w_;
  Scene& scene_ = w_.CreateEmptyScene();
  std::vector<GameObject*> movers_, fallers_;
  std::vector<std::string> log_;
};

}  // namespace

// Built at once, over frames, with the grid rebuilt at other cell sizes, after slots were freed
// in another order: the same events in the same order and the same resting places to the bit.
TEST(GridHistory, TheSameSceneGivesTheSameContactsWhateverTheGridWentThrough) {
  Physics::gravity = {0, -9.81f, 0};
  std::vector<std::string> first;
  for (History h : {History::AllAtOnce, History::SpreadOverFrames, History::GridRebuiltOften, History::SlotsReused}) {
    auto scene = std::make_unique<HistoryScene>(h);
    scene->Build();
    const std::vector<std::string> got = scene->Run();
    scene.reset();
    if (h == History::AllAtOnce) {
      first = got;
      // The run is busy enough to mean something: many events, several in one frame.
      ASSERT_GT(first.size(), 60u);
      continue;
    }
    EXPECT_EQ(got, first) << HistoryName(h);
  }
}

// A cell holding only one body's colliders (a taxi's box and sensor) is passed over; it must be
// read again as soon as another body's collider shares it, for as long as it does, and no longer.
TEST_F(PhysicsTest, ACellOfOneBodysCollidersMeetsWhateverJoinsIt) {
  GameObject* a = Make("A", {4, 0.5f, 4});
  a->AddComponent<Rigidbody>()->SetKinematic(true);
  a->AddComponent<BoxCollider>();
  GameObject* sensor = Make("A sensor", {4, 0.5f, 4}, a->transform());
  auto* ss = sensor->AddComponent<SphereCollider>();
  ss->isTrigger = true;
  ss->radius = 1;
  GameObject* part = Make("A part", {4, 1.2f, 4}, a->transform());  // on A's box
  auto* ps = part->AddComponent<SphereCollider>();
  ps->isTrigger = true;
  ps->radius = 0.5f;
  auto* rp = part->AddComponent<Recorder>();
  auto mover = [&](const char* name, const Vec3& at) {
    GameObject* g = Make(name, at);
    g->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* sc = g->AddComponent<SphereCollider>();
    sc->isTrigger = true;
    sc->radius = 0.5f;
    return g;
  };
  GameObject* b = mover("B", {40, 0.5f, 4});
  GameObject* c = mover("C", {40, 0.5f, 40});
  auto* rb = b->AddComponent<Recorder>();
  Steps(2);
  ASSERT_EQ(rb->calls(), 0);
  b->transform()->SetPosition({4.8f, 0.5f, 4});  // into A's cell, touching both of A's colliders
  Steps(1);
  EXPECT_EQ(rb->triggerEnter, 2);
  c->transform()->SetPosition({10, 0.5f, 10});  // a third body in the cell, touching nothing
  Steps(1);
  c->transform()->SetPosition({40, 0.5f, 40});  // and out: A and B still share the cell
  Steps(3);
  EXPECT_EQ(rb->triggerExit, 0);
  EXPECT_EQ(w.Ensure<PhysicsWorld>().contactCount(), 2);
  b->transform()->SetPosition({40, 0.5f, 4});
  Steps(1);
  EXPECT_EQ(rb->triggerExit, 2);
  b->transform()->SetPosition({4.8f, 0.5f, 4});  // back into a cell of A's alone
  Steps(1);
  EXPECT_EQ(rb->triggerEnter, 4);
  // B's collider passes to A's body: one body's colliders never meet.
  Component::Destroy(b->GetComponent<Rigidbody>());
  b->transform()->SetParent(a->transform());
  Steps(2);
  EXPECT_EQ(rb->triggerExit, 4);
  EXPECT_EQ(w.Ensure<PhysicsWorld>().contactCount(), 0);
  // And back out to another body, staying where it is: it meets A's colliders again.
  b->transform()->SetParent(c->transform());
  Steps(1);
  EXPECT_EQ(rb->triggerEnter, 6);
  // A collider of A's passes to C's body where it is: it meets A's box and sensor.
  b->transform()->SetPosition({40, 0.5f, 4});  // leaving the cell to A's colliders alone
  Steps(1);
  ASSERT_EQ(rp->calls(), 0);
  part->transform()->SetParent(c->transform());
  Steps(1);
  EXPECT_EQ(rp->triggerEnter, 2);
}
