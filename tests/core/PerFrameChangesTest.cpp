// Components enabled, disabled, activated, deactivated, destroyed or made by another one's Update
// or LateUpdate: who is called in that frame and in the next.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"

using namespace fw;

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Runner : public Component {
  FW_COMPONENT(Runner)
 public:
  std::function<void()> onUpdate, onLateUpdate;
  void Start() override { Calls().push_back("S " + gameObject()->name()); }
  void Update() override {
    Calls().push_back("U " + gameObject()->name());
    if (onUpdate) std::exchange(onUpdate, nullptr)();
  }
  void LateUpdate() override {
    Calls().push_back("L " + gameObject()->name());
    if (onLateUpdate) std::exchange(onLateUpdate, nullptr)();
  }
};

std::string Joined() {
  std::string out;
  for (const std::string& c : Calls()) out += (out.empty() ? "" : ",") + c;
  Calls().clear();
  return out;
}

// A before B before C, in creation order; C sits on a child of "P" so that its parent can be
// switched off. B acts on A (already called this frame) or on C (still to come).
struct Scene3 {
  World w;
  GameObject* parent;
  Runner *a, *b, *c;
  Scene3() {
    Scene& s = w.CreateEmptyScene();
    a = s.CreateObject("A")->AddComponent<Runner>();
    b = s.CreateObject("B")->AddComponent<Runner>();
    parent = s.CreateObject("P");
    c = s.CreateObject("C", parent->transform())->AddComponent<Runner>();
    w.Step(1.0f / 60);  // all started and called once
    Calls().clear();
  }
  std::string Frame() {
    w.Step(1.0f / 60);
    return Joined();
  }
};

// Runs `before` now and has B run `act` in its Update (or, when `late`, its LateUpdate).
void Arm(Scene3& s, const std::function<void(Scene3&)>& before, const std::function<void(Scene3&)>& act, bool late) {
  if (before) before(s);
  if (!act) return;
  Scene3* sp = &s;
  (late ? s.b->onLateUpdate : s.b->onUpdate) = [act, sp] { act(*sp); };
}

struct Case {
  const char* name;
  // Before the frame in which B acts (the target may need to be switched off first).
  std::function<void(Scene3&)> before;
  // What B does in its Update (or, when `late`, its LateUpdate).
  std::function<void(Scene3&)> act;
  bool late;
  const char* frame;  // the calls of that frame
  const char* next;   // the calls of the frame after it
};

const char* kAll = "U A,U B,U C,L A,L B,L C";

}  // namespace

TEST(PerFrameChanges, ChangesDuringTheLoopReachTheRestOfThatFrame) {
  const std::vector<Case> cases = {
      {"nothing", nullptr, [](Scene3&) {}, false, kAll, kAll},
      {"disable the next", nullptr, [](Scene3& s) { s.c->SetEnabled(false); }, false, "U A,U B,L A,L B", "U A,U B,L A,L B"},
      {"disable the last one", nullptr, [](Scene3& s) { s.a->SetEnabled(false); }, false, "U A,U B,U C,L B,L C",
       "U B,U C,L B,L C"},
      {"disable itself", nullptr, [](Scene3& s) { s.b->SetEnabled(false); }, false, "U A,U B,U C,L A,L C", "U A,U C,L A,L C"},
      {"enable the next", [](Scene3& s) { s.c->SetEnabled(false); }, [](Scene3& s) { s.c->SetEnabled(true); }, false, kAll,
       kAll},
      {"enable the last one", [](Scene3& s) { s.a->SetEnabled(false); }, [](Scene3& s) { s.a->SetEnabled(true); }, false,
       "U B,U C,L A,L B,L C", kAll},
      {"deactivate the next", nullptr, [](Scene3& s) { s.c->gameObject()->SetActive(false); }, false, "U A,U B,L A,L B",
       "U A,U B,L A,L B"},
      {"deactivate the next one's parent", nullptr, [](Scene3& s) { s.parent->SetActive(false); }, false,
       "U A,U B,L A,L B", "U A,U B,L A,L B"},
      {"activate the next", [](Scene3& s) { s.c->gameObject()->SetActive(false); },
       [](Scene3& s) { s.c->gameObject()->SetActive(true); }, false, kAll, kAll},
      {"activate the next one's parent", [](Scene3& s) { s.parent->SetActive(false); },
       [](Scene3& s) { s.parent->SetActive(true); }, false, kAll, kAll},
      {"activate the last one", [](Scene3& s) { s.a->gameObject()->SetActive(false); },
       [](Scene3& s) { s.a->gameObject()->SetActive(true); }, false, "U B,U C,L A,L B,L C", kAll},
      // Destruction waits for the end of the frame.
      {"destroy the next", nullptr, [](Scene3& s) { Component::Destroy(s.c); }, false, kAll, "U A,U B,L A,L B"},
      {"destroy the next object", nullptr, [](Scene3& s) { Component::Destroy(s.c->gameObject()); }, false, kAll,
       "U A,U B,L A,L B"},
      {"destroy itself", nullptr, [](Scene3& s) { Component::Destroy(s.b); }, false, kAll, "U A,U C,L A,L C"},
      // Made during the loop: started at the next frame, then called.
      {"make one", nullptr, [](Scene3& s) { s.w.activeScene()->CreateObject("D")->AddComponent<Runner>(); }, false, kAll,
       "S D,U A,U B,U C,U D,L A,L B,L C,L D"},
      {"clone one", nullptr, [](Scene3& s) { s.w.Instantiate(s.a->gameObject())->SetName("E"); }, false, kAll,
       "S E,U A,U B,U C,U E,L A,L B,L C,L E"},
      // A disabled one that never started starts at the next frame once enabled.
      {"enable one never started",
       [](Scene3& s) {
         Runner* d = s.w.activeScene()->CreateObject("D")->AddComponent<Runner>();
         d->SetEnabled(false);
         s.w.Step(1.0f / 60);
         Calls().clear();
         s.b->onUpdate = [d] { d->SetEnabled(true); };
       },
       nullptr, false, kAll, "S D,U A,U B,U C,U D,L A,L B,L C,L D"},
      // The same from B's LateUpdate: the updates of the frame are over.
      {"late: disable the next", nullptr, [](Scene3& s) { s.c->SetEnabled(false); }, true, "U A,U B,U C,L A,L B",
       "U A,U B,L A,L B"},
      {"late: enable the next", [](Scene3& s) { s.c->SetEnabled(false); }, [](Scene3& s) { s.c->SetEnabled(true); }, true,
       "U A,U B,L A,L B,L C", kAll},
      {"late: deactivate the next", nullptr, [](Scene3& s) { s.c->gameObject()->SetActive(false); }, true,
       "U A,U B,U C,L A,L B", "U A,U B,L A,L B"},
      {"late: activate the last one", [](Scene3& s) { s.a->gameObject()->SetActive(false); },
       [](Scene3& s) { s.a->gameObject()->SetActive(true); }, true, "U B,U C,L B,L C", kAll},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Calls().clear();
    Scene3 s;
    Arm(s, k.before, k.act, k.late);
    EXPECT_EQ(s.Frame(), k.frame);
    EXPECT_EQ(s.Frame(), k.next);
  }
}

// A component that has no per-frame work is left out; one that gains it by being a new object of
// the same type is not confused with it.
class OnlyLate : public Component {
  FW_COMPONENT(OnlyLate)
 public:
  void LateUpdate() override { Calls().push_back("L " + gameObject()->name()); }
};

TEST(PerFrameChanges, ComponentsWithoutUpdateStillGetTheirLateUpdate) {
  Calls().clear();
  World w;
  Scene& s = w.CreateEmptyScene();
  OnlyLate* x = s.CreateObject("X")->AddComponent<OnlyLate>();
  s.CreateObject("Y")->AddComponent<Runner>();
  w.Step(1.0f / 60);
  EXPECT_EQ(Joined(), "S Y,U Y,L X,L Y");
  x->SetEnabled(false);
  w.Step(1.0f / 60);
  EXPECT_EQ(Joined(), "U Y,L Y");
  x->SetEnabled(true);
  w.Step(1.0f / 60);
  EXPECT_EQ(Joined(), "U Y,L X,L Y");
}

// Naps: a sleeper is passed by both loops for its frames, from the frame after the call on; woken
// early it is called again from its own place, in this frame's loops that have not reached it.
TEST(PerFrameChanges, ASleeperIsPassedUntilItsNapEndsOrItIsWoken) {
  struct NapCase {
    const char* name;
    std::function<void(Scene3&)> before;  // between two frames, before the first one shown
    std::function<void(Scene3&)> act;     // in B's Update (or LateUpdate, when `late`)
    bool late;
    std::vector<const char*> frames;
  };
  const char* noA = "U B,U C,L B,L C";
  const char* noC = "U A,U B,L A,L B";
  auto sleepA = [](int n) { return [n](Scene3& s) { s.a->SleepFrames(n); }; };
  const std::vector<NapCase> cases = {
      {"B puts the next to sleep", nullptr, [](Scene3& s) { s.c->SleepFrames(2); }, false, {kAll, noC, noC, kAll}},
      {"B puts the last one to sleep", nullptr, sleepA(1), false, {kAll, noA, kAll}},
      {"from the LateUpdate", nullptr, sleepA(2), true, {kAll, noA, noA, kAll}},
      {"asleep for none", nullptr, sleepA(0), false, {kAll, kAll}},
      {"from its own Update",
       [](Scene3& s) { s.a->onUpdate = [&s] { s.a->SleepFrames(1); }; }, nullptr, false, {kAll, noA, kAll}},
      {"woken before its place", [](Scene3& s) { s.c->SleepFrames(3); }, [](Scene3& s) { s.c->Wake(); }, false,
       {kAll, kAll}},
      {"woken after its place: its LateUpdate still comes", sleepA(3), [](Scene3& s) { s.a->Wake(); }, false,
       {"U B,U C,L A,L B,L C", kAll}},
      {"woken from the LateUpdate after its place", sleepA(3), [](Scene3& s) { s.a->Wake(); }, true, {noA, kAll}},
      {"a sleeper destroyed", sleepA(3), [](Scene3& s) { Component::Destroy(s.a); }, false, {noA, noA, noA, noA}},
      {"another destroyed: the list made afresh keeps the nap", sleepA(3),
       [](Scene3& s) { Component::Destroy(s.b->gameObject()); }, false,
       {"U B,U C,L B,L C", "U C,L C", "U C,L C", "U A,U C,L A,L C"}},
      {"disabled while asleep, enabled again: awake", sleepA(5),
       [](Scene3& s) {
         s.a->SetEnabled(false);
         s.a->SetEnabled(true);
       },
       false, {"U B,U C,L A,L B,L C", kAll}},
      {"its parent deactivated and activated again: awake", [](Scene3& s) { s.c->SleepFrames(5); },
       [](Scene3& s) {
         s.parent->SetActive(false);
         s.parent->SetActive(true);
       },
       false, {kAll, kAll}},
      {"holes before it closed while asleep",
       [](Scene3& s) {
         s.w.activeScene()->CreateObject("X")->AddComponent<OnlyLate>();
         Runner* d = s.w.activeScene()->CreateObject("D")->AddComponent<Runner>();
         s.w.Step(1.0f / 60);  // X shows it has no Update: it leaves a hole before D
         Calls().clear();
         d->SleepFrames(2);
       },
       nullptr, false, {"U A,U B,U C,L A,L B,L C,L X", "U A,U B,U C,L A,L B,L C,L X", "U A,U B,U C,U D,L A,L B,L C,L X,L D"}},
  };
  for (const NapCase& k : cases) {
    SCOPED_TRACE(k.name);
    Calls().clear();
    Scene3 s;
    Arm(s, k.before, k.act, k.late);
    for (size_t i = 0; i < k.frames.size(); ++i) EXPECT_EQ(s.Frame(), k.frames[i]) << "frame " << i;
  }
}

// What a sleeper can ask: whether it sleeps in this frame, and whether this frame's update loop
// has gone past its place.
TEST(PerFrameChanges, ASleeperKnowsWhetherThisFramesLoopPassedIt) {
  Calls().clear();
  Scene3 s;
  s.a->SleepFrames(2);
  EXPECT_FALSE(s.a->asleep()) << "from the next frame on";
  std::vector<bool> seen;
  s.b->onUpdate = [&] { seen = {s.a->asleep(), s.a->UpdatePassed(), s.b->UpdatePassed(), s.c->UpdatePassed()}; };
  s.Frame();
  EXPECT_EQ(seen, (std::vector<bool>{true, true, true, false}));
  EXPECT_TRUE(s.c->UpdatePassed()) << "after the loop";
  EXPECT_TRUE(s.a->asleep());
  s.Frame();
  EXPECT_TRUE(s.a->asleep()) << "two frames";
  s.Frame();
  EXPECT_FALSE(s.a->asleep());
}
