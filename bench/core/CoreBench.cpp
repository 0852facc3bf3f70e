/*
 * Times four engine paths: stepping a world of 10,000 components, invoking an event with 100
 * listeners, resuming 1,000 routines and instantiating a 30-object template. Each benchmark builds
 * its own world before its loop, so the set-up stays untimed. Counter and Waiter only bump a
 * number, so the figures reflect dispatch rather than the components' own work.
 */
#include <benchmark/benchmark.h>

#include "engine/core/Component.h"
#include "engine/core/World.h"

using namespace fw;

namespace {
class Counter : public Component {
  FW_COMPONENT(Counter)
 public:
  int n = 0;
  Event Fired{"Fired", this};
  void Update() override { ++n; }
  void OnFired() { ++n; }
};

class Waiter : public Component {
  FW_COMPONENT(Waiter)
 public:
  long long resumes = 0;
  Routine Loop() {
    for (;;) {
      co_await NextFrame();
      ++resumes;
    }
  }
};
}  // namespace

static void BM_FrameLoop10kComponents(benchmark::State& st) {
  World w;
  Scene& s = w.CreateEmptyScene();
  for (int i = 0; i < 10000; ++i) s.CreateObject("o")->AddComponent<Counter>();
  // One untimed step first, so that work done only on a first frame stays out of the figure.
  w.Step(1 / 60.f);
  for (auto _ : st) w.Step(1 / 60.f);
}
BENCHMARK(BM_FrameLoop10kComponents)->Unit(benchmark::kMillisecond);

static void BM_EventDispatch100Listeners(benchmark::State& st) {
  World w;
  Scene& s = w.CreateEmptyScene();
  Counter* src = s.CreateObject("src")->AddComponent<Counter>();
  for (int i = 0; i < 100; ++i) src->Fired.AddListener(s.CreateObject("l")->AddComponent<Counter>(), &Counter::OnFired);
  for (auto _ : st) src->Fired.Invoke();
}
BENCHMARK(BM_EventDispatch100Listeners)->Unit(benchmark::kMicrosecond);

static void BM_RoutineResume1000(benchmark::State& st) {
  World w;
  Scene& s = w.CreateEmptyScene();
  for (int i = 0; i < 1000; ++i) {
    Waiter* c = s.CreateObject("w")->AddComponent<Waiter>();
    c->StartRoutine(c->Loop());
  }
  for (auto _ : st) w.Step(1 / 60.f);
  st.counters["resumes/frame"] = 1000;
}
BENCHMARK(BM_RoutineResume1000)->Unit(benchmark::kMicrosecond);

static void BM_Instantiate30ObjectTemplate(benchmark::State& st) {
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* t = s.CreateTemplate("Car");
  Transform* parent = t->transform();
  for (int i = 0; i < 29; ++i) {
    // Every fifth part hangs from the root and the next four chain below it: part5 sits under the
    // root, part6 under part5.
    GameObject* g = s.CreateObject("part" + std::to_string(i), i % 5 == 0 ? t->transform() : parent);
    g->AddComponent<Counter>();
    parent = g->transform();
  }
  for (auto _ : st) {
    GameObject* c = w.Instantiate(t, {0, 0, 0}, math::Identity());
    // Removing the copy stays off the clock, and copies don't pile up from one iteration to the
    // next.
    st.PauseTiming();
    Component::Destroy(c);
    w.Step(1 / 60.f);
    st.ResumeTiming();
  }
}
BENCHMARK(BM_Instantiate30ObjectTemplate)->Unit(benchmark::kMicrosecond);
