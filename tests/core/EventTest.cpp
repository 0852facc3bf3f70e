#include <gtest/gtest.h>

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
