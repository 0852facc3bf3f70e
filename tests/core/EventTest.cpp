#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CoreTestUtil.h"

using namespace fw;
using fwtest::Log;
using fwtest::Probe;

class Events : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    s = &w.CreateEmptyScene();
    a = s->CreateObject("a")->AddComponent<Probe>();
    b = s->CreateObject("b")->AddComponent<Probe>();
    Log().clear();
  }
  World w;
  Scene* s;
  Probe* a;
  Probe* b;
  Event e{"E"};
};

TEST_F(Events, SceneListenersRunFirstThenRuntimeInOrderAdded) {
  e.AddListener(b, &Probe::OnPing);
  e.AddListener(a, &Probe::OnPing2);
  e.AddSceneListener(a, &Probe::OnPing);
  e.Invoke();
  EXPECT_EQ(Log(), (std::vector<std::string>{"ping a", "ping b", "ping2 a"}));
}

TEST_F(Events, RemoveListenerRemovesEveryRegistrationOfThatTargetAndMethod) {
  e.AddListener(a, &Probe::OnPing);
  e.AddListener(a, &Probe::OnPing);
  e.AddListener(a, &Probe::OnPing2);
  e.AddListener(b, &Probe::OnPing);
  e.RemoveListener(a, &Probe::OnPing);
  e.Invoke();
  EXPECT_EQ(Log(), (std::vector<std::string>{"ping2 a", "ping b"}));
}

TEST_F(Events, RemoveAllKeepsSceneListeners) {
  e.AddSceneListener(a, &Probe::OnPing);
  e.AddListener(b, &Probe::OnPing);
  e.RemoveAllListeners();
  e.Invoke();
  EXPECT_EQ(Log(), (std::vector<std::string>{"ping a"}));
}

TEST_F(Events, DestroyedListenerIsSkipped) {
  e.AddListener(a, &Probe::OnPing);
  e.AddListener(b, &Probe::OnPing);
  int fnCalls = 0;
  e.AddListener(a, [&] { ++fnCalls; });
  Component::Destroy(a->gameObject());
  fwtest::Steps(w, 1);
  Log().clear();
  e.Invoke();
  EXPECT_EQ(Log(), (std::vector<std::string>{"ping b"}));
  EXPECT_EQ(fnCalls, 0);
}

// Targets found alive at one raise are not looked up again while nothing was freed: one freed
// since, or freed by a listener before it in the same raise, is still skipped.
TEST_F(Events, ATargetFreedAfterARaiseOrDuringOneIsSkipped) {
  auto loose = std::make_unique<Probe>();  // outside any scene: freed when the test says
  bool freeIt = false;
  e.AddListener(a, &Probe::OnPing);
  e.AddListener(nullptr, [&] {
    if (freeIt) loose.reset();
  });
  e.AddListener(loose.get(), &Probe::OnPing2);
  e.AddListener(b, &Probe::OnPing);
  e.Invoke();
  e.Invoke();
  EXPECT_EQ(Log(), (std::vector<std::string>{"ping a", "ping2 ?", "ping b", "ping a", "ping2 ?", "ping b"}));
  Component::Destroy(a->gameObject());
  fwtest::Steps(w, 1);
  Log().clear();
  e.Invoke();
  EXPECT_EQ(Log(), (std::vector<std::string>{"ping2 ?", "ping b"}));
  Log().clear();
  freeIt = true;
  e.Invoke();
  EXPECT_EQ(Log(), (std::vector<std::string>{"ping b"}));
}

TEST_F(Events, ListenerMayUnsubscribeItselfWhileRaised) {
  int calls = 0;
  static const int key = 0;
  e.AddListener(a, [&] {
    ++calls;
    e.RemoveListener(a, &key);
  }, &key);
  e.AddListener(b, &Probe::OnPing);
  e.Invoke();
  e.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "ping b"), 2) << "the others still run";
}

TEST_F(Events, TraceHookSeesNameAndOwner) {
  static std::vector<std::string> seen;
  seen.clear();
  Event::SetTraceHook([](const Event& ev) { seen.push_back(ev.name() + "@" + (ev.owner() ? ev.owner()->TraceName() : "")); });
  a->Ping.Invoke();
  e.Invoke();
  Event::SetTraceHook(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"Ping@a", "E@"}));
}

// What a listener changes while the event is raised applies from the next raise: the raise in
// progress runs the listeners it started with, a nested raise sees the changes made so far.
struct ChangeWhileRaised {
  const char* what;
  std::function<void(Event&, Probe*, Probe*)> change;  // done by the first listener, first time
  std::vector<std::string> first, second;
};

TEST_F(Events, ChangesMadeWhileRaisedApplyFromTheNextRaise) {
  const std::vector<std::string> all = {"first", "ping2 b", "ping b"};
  const std::vector<ChangeWhileRaised> table = {
      {"adds one", [](Event& ev, Probe* pa, Probe*) { ev.AddListener(pa, &Probe::OnPing); },
       all, {"first", "ping2 b", "ping b", "ping a"}},
      {"removes the next", [](Event& ev, Probe*, Probe* pb) { ev.RemoveListener(pb, &Probe::OnPing2); },
       all, {"first", "ping b"}},
      {"removes all", [](Event& ev, Probe*, Probe*) { ev.RemoveAllListeners(); }, all, {}},
      {"raises itself again", [](Event& ev, Probe* pa, Probe*) {
         ev.AddListener(pa, &Probe::OnPing);
         ev.Invoke();
       },
       {"first", "first", "ping2 b", "ping b", "ping a", "ping2 b", "ping b"},
       {"first", "ping2 b", "ping b", "ping a"}},
  };
  for (const ChangeWhileRaised& c : table) {
    SCOPED_TRACE(c.what);
    Event ev{"E"};
    bool done = false;
    static const int key = 0;
    ev.AddListener(a, [&] {
      Log().push_back("first");
      if (done) return;
      done = true;
      c.change(ev, a, b);
    }, &key);
    ev.AddListener(b, &Probe::OnPing2);
    ev.AddListener(b, &Probe::OnPing);
    Log().clear();
    ev.Invoke();
    EXPECT_EQ(Log(), c.first);
    Log().clear();
    ev.Invoke();
    EXPECT_EQ(Log(), c.second);
  }
}

// An event freed or overwritten by one of its own listeners: the raise runs the rest of the
// listeners it started with, and nothing is read after it was freed (run under ASan to see).
TEST_F(Events, AnEventGoneWhileRaisedStillRunsTheListenersItStartedWith) {
  for (bool freed : {true, false}) {
    SCOPED_TRACE(freed ? "freed" : "overwritten by a copy");
    auto ev = std::make_unique<Event>("E");
    Event other{"O"};
    other.AddSceneListener(a, &Probe::OnPing2);
    static const int key = 0;
    ev->AddListener(a, [&] {
      Log().push_back("first");
      ev->AddListener(b, &Probe::OnPing2);  // a change first: the lists it started with are let go
      if (freed) ev.reset();
      else *ev = other;
    }, &key);
    ev->AddListener(b, &Probe::OnPing);
    Log().clear();
    Event* raised = ev.get();
    raised->Invoke();
    EXPECT_EQ(Log(), (std::vector<std::string>{"first", "ping b"}));
    if (!freed) {
      Log().clear();
      ev->Invoke();
      EXPECT_EQ(Log(), (std::vector<std::string>{"ping2 a"})) << "the copy's listeners from then on";
    }
  }
}

TEST_F(Events, ACopyKeepsTheSceneListenersAndGoesItsOwnWay) {
  e.AddSceneListener(a, &Probe::OnPing);
  e.AddListener(b, &Probe::OnPing);
  Event copy = e;
  copy.AddSceneListener(b, &Probe::OnPing2);
  e.Invoke();
  EXPECT_EQ(Log(), (std::vector<std::string>{"ping a", "ping b"})) << "the original is left as it was";
  Log().clear();
  copy.Invoke();
  EXPECT_EQ(Log(), (std::vector<std::string>{"ping a", "ping2 b"})) << "run-time listeners are not copied";
  EXPECT_EQ(copy.ListenerCount(), 2);
  EXPECT_EQ(e.ListenerCount(), 2);
}
