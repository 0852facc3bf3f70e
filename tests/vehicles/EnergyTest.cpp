/*
 * Exercises the Energy component through one Energy on a car in an empty scene. The fixture hooks
 * a listener to each of the four level events, and each listener appends a short name to one
 * shared log. Tests either change the store directly or set a status and step whole frames, then
 * compare the amount and the log, so the order and number of events matter as much as the values.
 * Many write the store's public fields directly to reach a starting level without raising an
 * event, and clear the log before the part they check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/vehicles/Energy.h"

using fw::game::Energy;

namespace {

class EnergyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fw::GameObject* car = scene.CreateObject("Car");
    store = car->AddComponent<Energy>();
    Listen(store->EnergyFull, "Full");
    Listen(store->EnergyNormal, "Normal");
    Listen(store->EnergyLow, "Low");
    Listen(store->EnergyDepleted, "Depleted");
  }
  // The name is captured by value because the listener runs long after this call has returned. All
  // listeners push into the same log, which is what makes the order between different events
  // visible.
  void Listen(fw::Event& e, std::string name) {
    e.AddListener(nullptr, [this, name] { events.push_back(name); });
  }
  // Runs n frames of 1/60 s, so Steps(60) is one second and a rate of 2 per second moves the
  // amount by 2.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) w.Step(1.0f / 60.0f);
  }
  using Log = std::vector<std::string>;

  fw::World w;
  // Bound from w during construction, so w has to stay declared above it.
  fw::Scene& scene = w.CreateEmptyScene();
  Energy* store = nullptr;
  Log events;
};

}  // namespace

TEST_F(EnergyTest, Defaults) {
  EXPECT_FLOAT_EQ(store->GetEnergy(), 1000);
  EXPECT_FLOAT_EQ(store->GetMaxEnergy(), 1000);
  EXPECT_FLOAT_EQ(store->GetConsumptionRate(), 2);
  EXPECT_FLOAT_EQ(store->GetInjectionRate(), 0);
  EXPECT_FLOAT_EQ(store->GetLowEnergyRatio(), 0.1f);
  EXPECT_EQ(store->GetStatus(), Energy::Status::Idling);
  // The numbers are pinned as well as the names, so reordering the enumerators fails here.
  EXPECT_EQ(static_cast<int>(Energy::Status::Consuming), 0);
  EXPECT_EQ(static_cast<int>(Energy::Status::Injecting), 1);
  EXPECT_EQ(static_cast<int>(Energy::Status::Idling), 2);
  // The trace shows events by these names.
  EXPECT_EQ(store->EnergyFull.name(), "EnergyFull");
  EXPECT_EQ(store->EnergyNormal.name(), "EnergyNormal");
  EXPECT_EQ(store->EnergyLow.name(), "EnergyLow");
  EXPECT_EQ(store->EnergyDepleted.name(), "EnergyDepleted");
  EXPECT_EQ(store->EnergyLow.owner(), store);
}

TEST_F(EnergyTest, LevelAfterAChangeRaisesExactlyOneEvent) {
  struct Case {
    float maxEnergy, ratio, energy;
    Log consumeEvents;
  } cases[] = {
      {1000, 0.1f, 100, {"Normal"}},
      {1000, 0.1f, 99.9f, {"Low"}},
      {1000, 0.1f, 0.01f, {"Low"}},
      {1000, 0.1f, 0, {"Depleted"}},
      {1000, 0.1f, -3, {"Depleted"}},
      {1000, 0.1f, 1000, {"Normal"}},  // a consume never reports full
      {1000, 0, 0.001f, {"Normal"}},   // ratio 0: never low
      {1000, 0, 0, {"Depleted"}},
      {1000, 1, 999.9f, {"Low"}},
      {1000, 1, 1000, {"Normal"}},
      {0, 0.1f, 5, {"Normal"}},        // only a fill is capped at the maximum
      {0, 0.1f, 0, {"Depleted"}},
  };
  for (const Case& c : cases) {
    // Writing the fields skips the clamping of the setters, which lets a row hold values such as
    // an energy of -3 or an energy above the maximum.
    store->maxEnergy = c.maxEnergy;
    store->lowEnergyRatio = c.ratio;
    store->energy = c.energy;
    events.clear();
    // Consuming nothing leaves the amount alone but still classifies it. With 1000 and 0.1 the low
    // limit is 100: 100 itself is normal, 99.9 is low, and 0 or less is depleted whatever the
    // ratio.
    store->Consume(0);
    EXPECT_EQ(events, c.consumeEvents) << "max " << c.maxEnergy << " ratio " << c.ratio << " energy " << c.energy;
    EXPECT_FLOAT_EQ(store->GetEnergy(), c.energy);
  }
}

// The sign of the amount is dropped, so both -5 and 5 drain: 1000, 995, 990. Taking 1000 more
// leaves -10, which is kept as it is and reported as depleted.
TEST_F(EnergyTest, ConsumeTakesTheAbsoluteAmountWithoutLowerBound) {
  store->Consume(-5);
  EXPECT_FLOAT_EQ(store->GetEnergy(), 995);
  store->Consume(5);
  EXPECT_FLOAT_EQ(store->GetEnergy(), 990);
  store->Consume(1000);
  EXPECT_FLOAT_EQ(store->GetEnergy(), -10);
  EXPECT_EQ(events, (Log{"Normal", "Normal", "Depleted"}));
}

// A fill is classified after the cap: 990 + 50 is held at 1000 and raises Normal, then Full.
// Filling an already full store raises the pair again. A fill that stays under the low limit of
// 100 raises Low alone, and one that ends below zero, -50 + 10 = -40, still counts as depleted.
TEST_F(EnergyTest, InjectCapsAtTheMaximumAndReportsFullAfterNormal) {
  store->energy = 990;
  store->Inject(50);
  EXPECT_FLOAT_EQ(store->GetEnergy(), 1000);
  EXPECT_EQ(events, (Log{"Normal", "Full"}));
  store->Inject(-50);
  EXPECT_FLOAT_EQ(store->GetEnergy(), 1000);
  EXPECT_EQ(events, (Log{"Normal", "Full", "Normal", "Full"}));
  events.clear();
  store->energy = 10;
  store->Inject(-20);  // taken as +20
  EXPECT_FLOAT_EQ(store->GetEnergy(), 30);
  EXPECT_EQ(events, (Log{"Low"}));
  events.clear();
  store->energy = -50;
  store->Inject(10);
  EXPECT_FLOAT_EQ(store->GetEnergy(), -40);
  EXPECT_EQ(events, (Log{"Depleted"}));
}

// The fill of 5 is capped back to 0. The amount then equals the maximum, yet only Depleted is
// raised and no Full follows.
TEST_F(EnergyTest, MaximumOfZeroIsAlwaysDepleted) {
  store->SetMaxEnergy(0);
  store->energy = 0;
  store->Inject(5);
  EXPECT_FLOAT_EQ(store->GetEnergy(), 0);
  EXPECT_EQ(events, (Log{"Depleted"}));
}

// The ratio is clamped to 0..1, while the maximum and both rates drop their sign.
TEST_F(EnergyTest, SettersTakeAbsoluteValuesOrClampAndRaiseNothing) {
  store->SetLowEnergyRatio(1.5f);
  EXPECT_FLOAT_EQ(store->GetLowEnergyRatio(), 1);
  store->SetLowEnergyRatio(-0.3f);
  EXPECT_FLOAT_EQ(store->GetLowEnergyRatio(), 0);
  store->SetLowEnergyRatio(0.25f);
  EXPECT_FLOAT_EQ(store->GetLowEnergyRatio(), 0.25f);
  store->SetMaxEnergy(-200);
  EXPECT_FLOAT_EQ(store->GetMaxEnergy(), 200);
  EXPECT_FLOAT_EQ(store->GetEnergy(), 1000);  // not re-capped
  store->SetConsumptionRate(-2);
  EXPECT_FLOAT_EQ(store->GetConsumptionRate(), 2);
  store->SetInjectionRate(-3);
  EXPECT_FLOAT_EQ(store->GetInjectionRate(), 3);
  store->SetStatus(Energy::Status::Injecting);
  EXPECT_EQ(store->GetStatus(), Energy::Status::Injecting);
  EXPECT_TRUE(events.empty());
  // The next change classifies against the new values: 1000 of 200 is full only after a fill.
  store->Consume(0);
  // The low limit is now 200 * 0.25 = 50, so 1000 is still normal.
  EXPECT_EQ(events, (Log{"Normal"}));
}

TEST_F(EnergyTest, RandomizeEnergyDrawsWithinTheClampedRangeAndClassifies) {
  // A fixed seed makes the draws, and so the two tallies below, repeat from run to run.
  fw::Random::Seed(7);
  int low = 0, normal = 0;
  for (int i = 0; i < 2000; ++i) {
    events.clear();
    store->RandomizeEnergy(0.05f, 1);
    const float e = store->GetEnergy();
    // The fractions 0.05 and 1 of the maximum of 1000 bound the draw to 50..1000. Being an ASSERT,
    // the first draw outside ends the test instead of filling the output with 2000 failures.
    ASSERT_GE(e, 50);
    ASSERT_LE(e, 1000);
    if (e < 100) {
      ++low;
      ASSERT_EQ(events, (Log{"Low"})) << e;
    } else if (e == 1000) {
      // A draw that lands exactly on the maximum behaves like a fill, and is counted in neither
      // tally.
      ASSERT_EQ(events, (Log{"Normal", "Full"}));
    } else {
      ++normal;
      ASSERT_EQ(events, (Log{"Normal"})) << e;
    }
  }
  EXPECT_GT(low, 0);
  EXPECT_GT(normal, low);
}

TEST_F(EnergyTest, RandomizeEnergyHoldsTheFractionWithinZeroAndOne) {
  fw::Random::Seed(11);
  // Both start outside the possible range, so the first draw replaces them.
  float lo = 2000, hi = -1;
  for (int i = 0; i < 2000; ++i) {
    // Fractions of -1 and 3 would reach from -1000 to 3000 if they were used unclamped.
    store->RandomizeEnergy(-1, 3);
    lo = std::min(lo, store->GetEnergy());
    hi = std::max(hi, store->GetEnergy());
  }
  EXPECT_GE(lo, 0);
  EXPECT_LE(hi, 1000);
  // Spread over the whole range, not piled at one end.
  EXPECT_LT(lo, 100);
  EXPECT_GT(hi, 900);
  // A fraction range that is one point yields exactly that fraction, and a full store.
  events.clear();
  store->RandomizeEnergy(1, 1);
  EXPECT_FLOAT_EQ(store->GetEnergy(), 1000);
  EXPECT_EQ(events, (Log{"Normal", "Full"}));
  events.clear();
  // A fraction of 0 empties the store, and only Depleted is raised.
  store->RandomizeEnergy(0, 0);
  EXPECT_EQ(events, (Log{"Depleted"}));
}

TEST_F(EnergyTest, RandomizeMaxEnergyLeavesTheAmountAndRaisesNothing) {
  fw::Random::Seed(3);
  store->energy = 123;
  for (int i = 0; i < 500; ++i) {
    store->RandomizeMaxEnergy(1000, 10000);
    ASSERT_GE(store->GetMaxEnergy(), 1000);
    ASSERT_LE(store->GetMaxEnergy(), 10000);
  }
  EXPECT_FLOAT_EQ(store->GetEnergy(), 123);
  EXPECT_TRUE(events.empty());
  // Negative bounds end at 0 here, unlike SetMaxEnergy, which turns -200 into 200.
  store->RandomizeMaxEnergy(-5, -1);
  EXPECT_FLOAT_EQ(store->GetMaxEnergy(), 0);
  for (int i = 0; i < 100; ++i) {
    store->RandomizeMaxEnergy(10000, 1000);  // swapped bounds still give a value between them
    ASSERT_GE(store->GetMaxEnergy(), 1000);
    ASSERT_LE(store->GetMaxEnergy(), 10000);
  }
}

TEST_F(EnergyTest, StartHoldsTheAmountWithinZeroAndTheMaximum) {
  struct Case {
    float energy, maxEnergy, held;
  } cases[] = {{1500, 1000, 1000}, {-10, 1000, 0}, {400, 1000, 400}};
  for (const Case& c : cases) {
    fw::GameObject* car = scene.CreateObject("Other car");
    // The car stays inactive while the fields are written, so the out-of-range amounts are in
    // place before it starts. The store idles by default, so the single step that follows drains
    // nothing and shows just the clamping.
    car->SetActive(false);
    auto* e = car->AddComponent<Energy>();
    e->energy = c.energy;
    e->maxEnergy = c.maxEnergy;
    car->SetActive(true);
    Steps(1);
    EXPECT_FLOAT_EQ(e->GetEnergy(), c.held) << c.energy;
  }
}

// At the default rate of 2 per second, 60 frames take 1000 to 998 and raise one Normal each. The
// tolerance absorbs the rounding of 60 small subtractions.
TEST_F(EnergyTest, ConsumingDrainsPerFrameAndReportsEveryFrame) {
  store->SetStatus(Energy::Status::Consuming);
  Steps(60);
  EXPECT_NEAR(store->GetEnergy(), 998, 1e-3f);
  EXPECT_EQ(events, Log(60, "Normal"));
  // A zero rate still reports.
  events.clear();
  store->SetConsumptionRate(0);
  Steps(5);
  EXPECT_NEAR(store->GetEnergy(), 998, 1e-3f);
  EXPECT_EQ(events, Log(5, "Normal"));
}

TEST_F(EnergyTest, FrozenGameTimeKeepsTheAmountButStillReports) {
  store->SetStatus(Energy::Status::Consuming);
  Steps(1);
  const float before = store->GetEnergy();
  events.clear();
  fw::Time::SetTimeScale(0);
  Steps(30);
  // Compared exactly, since a frame of zero length must not shift the amount even by rounding.
  EXPECT_EQ(store->GetEnergy(), before);
  EXPECT_EQ(events, Log(30, "Normal"));
}

// 60 per second adds 1 a frame: 900 becomes 960 after 60 frames. The remaining 40 take 40 of the
// next 180 frames, and the rest are spent held at the cap.
TEST_F(EnergyTest, InjectingFillsUpToTheMaximum) {
  store->energy = 900;
  store->SetInjectionRate(60);
  store->SetStatus(Energy::Status::Injecting);
  Steps(60);
  EXPECT_NEAR(store->GetEnergy(), 960, 1e-2f);
  events.clear();
  Steps(180);
  EXPECT_FLOAT_EQ(store->GetEnergy(), 1000);
  EXPECT_EQ(events.back(), "Full");
  EXPECT_EQ(store->GetStatus(), Energy::Status::Injecting);  // the store never changes its status
}

TEST_F(EnergyTest, IdlingDoesNothing) {
  Steps(30);
  EXPECT_FLOAT_EQ(store->GetEnergy(), 1000);
  EXPECT_TRUE(events.empty());
}

TEST_F(EnergyTest, AnEmptyConsumingStoreStaysConsumingAndDepletedEveryFrame) {
  // At 6 per second a frame takes 0.1, so the first one already brings 0.05 to -0.05. That is why
  // all ten events are Depleted, with no Low before them.
  store->energy = 0.05f;
  store->SetConsumptionRate(6);
  store->SetStatus(Energy::Status::Consuming);
  Steps(10);
  EXPECT_LT(store->GetEnergy(), 0);
  EXPECT_EQ(store->GetStatus(), Energy::Status::Consuming);
  EXPECT_EQ(events, Log(10, "Depleted"));
}

TEST_F(EnergyTest, SceneListenersRunBeforeRunTimeOnes) {
  struct Order : fw::Component {
    FW_COMPONENT(Order)
   public:
    std::vector<std::string>* out = nullptr;
    void Scene() { out->push_back("scene"); }
  };
  fw::GameObject* o = scene.CreateObject("Listener");
  auto* l = o->AddComponent<Order>();
  l->out = &events;
  // Added after the fixture's own listener on the same event, yet expected first in the log, so
  // the kind of listener decides the order and not the time it was added.
  store->EnergyNormal.AddSceneListener(l, &Order::Scene);
  store->Consume(0);
  EXPECT_EQ(events, (Log{"scene", "Normal"}));
}
