/*
 * Follows a component from a template through its clone to the clone's destruction. A template
 * with a child and a Probe is instantiated, then the clone is stepped, runs a coroutine and is
 * destroyed. Probe writes into the shared g_log and the test reads the newest entry after each
 * stage, so the stages depend on their order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace fw;

namespace {
std::vector<std::string> g_log;

class Probe : public Component {
  FW_COMPONENT(Probe)
 public:
  Ref<GameObject> other;
  Event Ping{"Ping", this};
  int updates = 0;
  void Awake() override { g_log.push_back("Awake " + gameObject()->name()); }
  void OnEnable() override { g_log.push_back("OnEnable " + gameObject()->name()); }
  void Start() override { g_log.push_back("Start " + gameObject()->name()); }
  void Update() override { ++updates; }
  void OnDestroy() override { g_log.push_back("OnDestroy " + gameObject()->name()); }
  void OnPing() { g_log.push_back("ping " + gameObject()->name()); }
  Routine Waiter() {
    g_log.push_back("routine begin");
    co_await WaitRealSeconds(0.05);
    g_log.push_back("routine after wait");
  }
};
}  // namespace

TEST(CoreSmoke, LifecycleInstantiateAndRoutines) {
  g_log.clear();
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* tmpl = s.CreateTemplate("Car");
  GameObject* child = s.CreateObject("Wheel", tmpl->transform());
  Probe* p = tmpl->AddComponent<Probe>();
  p->other = child;
  p->Ping.AddSceneListener(p, &Probe::OnPing);
  EXPECT_TRUE(g_log.empty()) << "templates get no calls";

  GameObject* car = w.Instantiate(tmpl, Vec3(1, 0, 2), math::Identity());
  Probe* cp = car->GetComponent<Probe>();
  ASSERT_NE(cp, p);
  EXPECT_EQ(cp->other.get(), car->Find("Wheel")) << "reference inside the template is remapped";
  // The listener was added on the template's Probe, yet the clone's name is logged: the listener's
  // target is remapped too.
  cp->Ping.Invoke();
  EXPECT_EQ(g_log.back(), "ping Car(Clone)");
  w.Step(1 / 60.f);
  EXPECT_EQ(cp->updates, 1);
  cp->StartRoutine(cp->Waiter());
  EXPECT_EQ(g_log.back(), "routine begin");
  // Two steps make about 0.033 s, short of the 0.05 s wait; two more make about 0.067 s. Three
  // would land right on the limit.
  for (int i = 0; i < 2; ++i) w.Step(1 / 60.f);
  EXPECT_EQ(g_log.back(), "routine begin");
  for (int i = 0; i < 2; ++i) w.Step(1 / 60.f);
  EXPECT_EQ(g_log.back(), "routine after wait");
  Ref<Probe> ref(cp);
  // Destruction is put off: ref still holds here and lets go only once the next Step has run.
  Component::Destroy(car);
  EXPECT_TRUE(ref);
  w.Step(1 / 60.f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(g_log.back(), "OnDestroy Car(Clone)");
}
