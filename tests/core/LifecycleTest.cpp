/*
 * Steps a World frame by frame and checks when components wake, start, update, go inactive and are
 * destroyed, and when scenes are swapped. Activation and reparenting take effect inside the call
 * itself, whereas destruction and scene changes asked for during play wait for the end of the
 * frame. Probe records the order of its calls in the shared Log and counts its updates in fields,
 * so a test can check both. Ref handles show whether an object still exists without touching freed
 * memory.
 */
#include <gtest/gtest.h>

#include "CoreTestUtil.h"
#include "engine/core/Time.h"

using namespace fw;
using fwtest::Log;
using fwtest::Probe;

class Lifecycle : public ::testing::Test {
 protected:
  // The Log is shared by the whole test program, so each test starts by emptying it; gtest also
  // builds a new fixture, and with it a new World, for each test.
  void SetUp() override { Log().clear(); }
  World w;
};

TEST_F(Lifecycle, AwakeEnableAtAddStartBeforeFirstUpdate) {
  Scene& s = w.CreateEmptyScene();
  Probe* p = s.CreateObject("A")->AddComponent<Probe>();
  // Both calls have already come from inside AddComponent, before any step. Start waits for the
  // first frame.
  EXPECT_EQ(Log(), (std::vector<std::string>{"Awake A", "OnEnable A"}));
  fwtest::Steps(w, 1);
  // Start is still the last entry after a whole frame because Probe counts updates instead of
  // logging them.
  EXPECT_EQ(Log().back(), "Start A");
  EXPECT_EQ(p->updates, 1);
  EXPECT_EQ(p->lateUpdates, 1);
}

TEST_F(Lifecycle, InactiveObjectsGetNoCallsUntilActivated) {
  Scene& s = w.CreateEmptyScene();
  GameObject* parent = s.CreateObject("P");
  GameObject* child = s.CreateObject("C", parent->transform());
  parent->SetActive(false);
  Probe* p = child->AddComponent<Probe>();
  // Even Awake is held back while the parent is off, so three frames leave the log empty.
  fwtest::Steps(w, 3);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(p->updates, 0);
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  // No step lies between SetActive and this check: waking happens inside the call.
  EXPECT_EQ(Log(), (std::vector<std::string>{"Awake C", "OnEnable C"}));
  fwtest::Steps(w, 1);
  EXPECT_EQ(p->updates, 1);
  parent->SetActive(false);
  EXPECT_EQ(Log().back(), "OnDisable C");
  fwtest::Steps(w, 2);
  EXPECT_EQ(p->updates, 1);
}

TEST_F(Lifecycle, DisabledComponentAwakensButDoesNotUpdate) {
  Scene& s = w.CreateEmptyScene();
  GameObject* g = s.CreateObject("A");
  // The object is switched off first so that the component can be disabled before it wakes; on an
  // active object AddComponent would already have called OnEnable.
  g->SetActive(false);
  Probe* p = g->AddComponent<Probe>();
  p->SetEnabled(false);
  g->SetActive(true);
  EXPECT_EQ(Log(), (std::vector<std::string>{"Awake A"}));
  fwtest::Steps(w, 2);
  EXPECT_EQ(p->updates, 0);
  p->SetEnabled(true);
  fwtest::Steps(w, 1);
  // Awake is not repeated when the component is enabled, and Start comes only now, although two
  // frames have passed since it woke.
  EXPECT_EQ(Log(), (std::vector<std::string>{"Awake A", "OnEnable A", "Start A"}));
  EXPECT_EQ(p->updates, 1);
}

TEST_F(Lifecycle, SceneBuilderFieldsAreSetBeforeAwake) {
  int seenInAwake = -1;
  struct Configured : Component {
    FW_COMPONENT(Configured)
   public:
    int value = 0;
    int* seen = nullptr;
    void Awake() override { *seen = value; }
  };
  w.RegisterScene("S", [&](Scene& s) {
    auto* c = s.CreateObject("A")->AddComponent<Configured>();
    // This pointer is set after AddComponent but must be there when Awake writes through it. That
    // works because waking waits until the scene's builder has returned, unlike adding to a scene
    // that is already running.
    c->seen = &seenInAwake;
    c->value = 42;
  });
  ASSERT_TRUE(w.LoadSceneNow("S"));
  EXPECT_EQ(seenInAwake, 42);
}

TEST_F(Lifecycle, DestroyIsDeferredToEndOfFrameAndRefsEmpty) {
  Scene& s = w.CreateEmptyScene();
  GameObject* g = s.CreateObject("A");
  GameObject* child = s.CreateObject("B", g->transform());
  Probe* p = g->AddComponent<Probe>();
  Probe* q = child->AddComponent<Probe>();
  Ref<Probe> rp(p), rq(q);
  Ref<GameObject> rg(g);
  fwtest::Steps(w, 1);
  // Only marks the object: rp still holds until the next step ends its frame, then the child and
  // both components go with it.
  Component::Destroy(g);
  EXPECT_TRUE(rp) << "still there until the end of the frame";
  fwtest::Steps(w, 1);
  EXPECT_FALSE(rp);
  EXPECT_FALSE(rq) << "children go with their parent";
  EXPECT_FALSE(rg);
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "OnDestroy A"), 1);
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "OnDestroy B"), 1);
}

TEST_F(Lifecycle, DelayedDestroyFollowsScaledTime) {
  Scene& s = w.CreateEmptyScene();
  GameObject* g = s.CreateObject("A");
  Ref<GameObject> rg(g);
  Component::Destroy(g, 1.0f);
  // 55 frames of 1/60 s come to about 0.92 s, just short of the delay of 1 s.
  fwtest::Steps(w, 55);
  EXPECT_TRUE(rg);
  Time::SetTimeScale(0);
  fwtest::Steps(w, 120);
  EXPECT_TRUE(rg) << "game time stopped";
  Time::SetTimeScale(1);
  // Together with the first 55 frames this makes 65, about 1.08 s of game time; the 120 frames at
  // scale 0 add nothing.
  fwtest::Steps(w, 10);
  EXPECT_FALSE(rg);
}

TEST_F(Lifecycle, DestroyingAComponentAloneKeepsTheObject) {
  Scene& s = w.CreateEmptyScene();
  GameObject* g = s.CreateObject("A");
  Probe* p = g->AddComponent<Probe>();
  Component::Destroy(p);
  fwtest::Steps(w, 1);
  EXPECT_EQ(g->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(w.FindObject("A"), g);
}

TEST_F(Lifecycle, SceneLoadReplacesSceneButKeepsPersistentObjects) {
  w.RegisterScene("One", [](Scene& s) {
    s.CreateObject("Keep")->AddComponent<Probe>();
    s.CreateObject("Gone")->AddComponent<Probe>();
  });
  w.RegisterScene("Two", [](Scene& s) { s.CreateObject("New"); });
  ASSERT_TRUE(w.LoadSceneNow("One"));
  // The build index follows the order of registration: One is 0 and Two is 1.
  EXPECT_EQ(w.activeScene()->buildIndex(), 0);
  GameObject* keep = w.FindObject("Keep");
  // Must come before the load that would otherwise destroy Keep along with its scene.
  w.KeepAcrossLoads(keep);
  Ref<GameObject> rk(keep), rg(w.FindObject("Gone"));
  ASSERT_TRUE(w.LoadScene("Two"));
  EXPECT_EQ(w.activeScene()->name(), "One") << "a load waits for the end of the frame";
  fwtest::Steps(w, 1);
  EXPECT_EQ(w.activeScene()->name(), "Two");
  EXPECT_EQ(w.activeScene()->buildIndex(), 1);
  EXPECT_TRUE(rk);
  EXPECT_FALSE(rg);
  EXPECT_NE(w.FindObject("New"), nullptr);
  // An unknown name is refused at once by the return value, and the active scene stays as it is.
  EXPECT_FALSE(w.LoadScene("Nope"));
  w.ReloadActiveScene();
  GameObject* before = w.FindObject("New");
  // A Ref tells the old object from the rebuilt one; comparing addresses would not do, since a new
  // object may be given the same memory.
  Ref<GameObject> rb(before);
  fwtest::Steps(w, 1);
  EXPECT_FALSE(rb) << "reload builds the scene anew";
  EXPECT_NE(w.FindObject("New"), nullptr);
}

TEST_F(Lifecycle, ChildLookupByPath) {
  Scene& s = w.CreateEmptyScene();
  GameObject* car = s.CreateObject("Car");
  GameObject* ps = s.CreateObject("Physical Structure", car->transform());
  GameObject* bulb = s.CreateObject("bulb", ps->transform());
  EXPECT_EQ(car->Find("Physical Structure/bulb"), bulb);
  EXPECT_EQ(car->Find("Physical Structure"), ps);
  EXPECT_EQ(car->Find("Physical Structure/nothing"), nullptr);
  EXPECT_EQ(car->Find("bulb"), nullptr) << "paths start at direct children";
  EXPECT_EQ(car->Find(""), nullptr);
}

// A component that asks for a scene change from inside the frame.
struct SwitchRecord {
  std::vector<std::string> seen;  // after the call: the active scene, and what woke so far
  int lateUpdates = 0;
};
class Switcher : public Component {
  FW_COMPONENT(Switcher)
 public:
  bool loadNow = true;  // LoadSceneNow, else CreateEmptyScene
  // Points at the test's own record and has to be set by the scene builder, because Update and
  // LateUpdate use it without a check.
  SwitchRecord* rec = nullptr;
  void Update() override {
    if (loadNow) {
      // The call reports success although the switch is only queued here; the name pushed below is
      // still that of the old scene.
      EXPECT_TRUE(World::Get().LoadSceneNow("Next"));
    } else {
      // The new scene can be filled straight away, but it is not active yet and the Probe put into
      // it sleeps until the frame is over.
      Scene& e = World::Get().CreateEmptyScene("Empty");
      e.CreateObject("Arrived")->AddComponent<Probe>();
    }
    rec->seen.push_back(World::Get().activeScene()->name() + " woke:" + std::to_string(Log().size()));
  }
  void LateUpdate() override { ++rec->lateUpdates; }
};

TEST_F(Lifecycle, SceneChangesAskedForDuringAFrameHappenAtItsEnd) {
  for (bool loadNow : {true, false}) {
    SCOPED_TRACE(loadNow ? "LoadSceneNow" : "CreateEmptyScene");
    SwitchRecord rec;
    // Registered again on each pass of the loop, since the builder captures that pass's rec and
    // loadNow by reference.
    w.RegisterScene("First", [&](Scene& s) {
      auto* sw = s.CreateObject("Asker")->AddComponent<Switcher>();
      sw->loadNow = loadNow;
      sw->rec = &rec;
    });
    w.RegisterScene("Next", [](Scene& s) { s.CreateObject("Arrived")->AddComponent<Probe>(); });
    ASSERT_TRUE(w.LoadSceneNow("First"));
    Ref<GameObject> asker(w.FindObject("Asker"));
    // The log and the world outlive a pass, so entries left over from the first would otherwise
    // show up in the "woke" number of the second.
    Log().clear();
    w.Step(1.0f / 60.0f);
    // The asker's frame ran to its end in the old scene, with nothing of the new one awake.
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"First woke:0"}));
    EXPECT_EQ(rec.lateUpdates, 1);
    EXPECT_FALSE(asker);
    EXPECT_EQ(w.activeScene()->name(), loadNow ? "Next" : "Empty");
    ASSERT_NE(w.FindObject("Arrived"), nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Awake Arrived", "OnEnable Arrived"}));
    fwtest::Steps(w, 1);
    // Arrived woke at the end of the previous frame without being updated in it, so this frame
    // gives its first update.
    EXPECT_EQ(w.FindObject("Arrived")->GetComponent<Probe>()->updates, 1);
  }
}

TEST_F(Lifecycle, MovingUnderAnInactiveParentDisablesAndMovingOutEnables) {
  Scene& s = w.CreateEmptyScene();
  GameObject* off = s.CreateObject("Off");
  off->SetActive(false);
  GameObject* on = s.CreateObject("On");
  GameObject* child = s.CreateObject("C", on->transform());
  Probe* p = child->AddComponent<Probe>();
  fwtest::Steps(w, 1);
  Log().clear();
  child->transform()->SetParent(off->transform());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(Log(), (std::vector<std::string>{"OnDisable C"}));
  fwtest::Steps(w, 2);
  // Still the one update from before the move: the two frames under Off added none.
  EXPECT_EQ(p->updates, 1);
  child->transform()->SetParent(on->transform());
  EXPECT_TRUE(child->activeInHierarchy());
  // Coming back brings OnEnable alone; Awake is called once in a component's life and came before
  // the log was cleared.
  EXPECT_EQ(Log(), (std::vector<std::string>{"OnDisable C", "OnEnable C"}));
  child->transform()->SetParent(nullptr);  // active to active: no calls
  EXPECT_EQ(Log().size(), 2u);
  fwtest::Steps(w, 1);
  EXPECT_EQ(p->updates, 2);
}

TEST_F(Lifecycle, AnObjectFirstActivatedByItsNewParentAwakens) {
  Scene& s = w.CreateEmptyScene();
  GameObject* off = s.CreateObject("Off");
  off->SetActive(false);
  GameObject* child = s.CreateObject("C", off->transform());
  child->AddComponent<Probe>();
  EXPECT_TRUE(Log().empty());
  // The object has its own switch on and only its parent held it back, so leaving that parent
  // wakes it for the first time, inside this call.
  child->transform()->SetParent(nullptr);
  EXPECT_EQ(Log(), (std::vector<std::string>{"Awake C", "OnEnable C"}));
}
