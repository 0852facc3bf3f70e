// The collision layer's per-frame cost in a city like the game's: cars with a box collider, a
// sphere trigger and a kinematic body driving over a terrain (600 x 600 unless wider) among static
// props, a walker with a dynamic body, and the ticket's 50-unit overlap queries; also the set-up
// of many cars, each placed after a query, and bounded rays.
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/Terrain.h"
#include "engine/physics/TerrainCollider.h"

using namespace fw;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct City {
  std::unique_ptr<World> world;
  struct Car {
    Transform* t;
    float heading;  // radians
  };
  std::vector<Car> cars;
  std::mt19937 rng{12345};
  int hits = 0;
  float half_;  // half the terrain's side
  int frame_ = 0;

  // With `queryEach`, each car is placed after an overlap query at its spot, as spawning does.
  explicit City(int carCount, int propCount = 40, float half = 300, bool queryEach = false) : half_(half) {
    world = std::make_unique<World>();
    Scene& s = world->CreateEmptyScene("City");
    GameObject* ground = s.CreateObject("Terrain");
    ground->SetTag("Terrain");
    ground->transform()->SetPosition({-half_, 0, -half_});
    ground->AddComponent<Terrain>()->size = {2 * half_, 100, 2 * half_};
    ground->AddComponent<TerrainCollider>();
    std::uniform_real_distribution<float> pos(-half_ + 20, half_ - 20), ang(0, 6.2831853f);
    for (int i = 0; i < propCount; ++i) {  // billboards, roadside items, a destination
      GameObject* prop = s.CreateObject("Prop");
      prop->transform()->SetPosition({pos(rng), 0, pos(rng)});
      prop->transform()->SetEulerAngles({0, ang(rng) * 57.3f, 0});
      auto* b = prop->AddComponent<BoxCollider>();
      b->size = {4, 6, 1};
      b->center = {0, 3, 0};
    }
    GameObject* walker = s.CreateObject("Walker");
    walker->SetTag("Passengers");
    walker->transform()->SetPosition({0, 0, 0});
    walker->AddComponent<CapsuleCollider>()->center = {0, 1, 0};
    auto* rb = walker->AddComponent<Rigidbody>();
    rb->mass = 50;
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    for (int i = 0; i < carCount; ++i) {
      const Vec3 at{pos(rng), 0, pos(rng)};
      if (queryEach) hits += int(Physics::OverlapSphere(at, 5).size());
      GameObject* car = s.CreateObject("Car");
      car->SetTag("Cars");
      float h = ang(rng);
      car->transform()->SetPosition(at);
      car->transform()->SetEulerAngles({0, h * 57.29578f, 0});
      auto* body = car->AddComponent<BoxCollider>();
      body->size = {1.8f, 1.5f, 4.2f};
      body->center = {0, 0.75f, 0};
      auto* trig = car->AddComponent<SphereCollider>();
      trig->isTrigger = true;
      trig->radius = 3;
      trig->center = {0, 1, 0};
      car->AddComponent<Rigidbody>()->SetKinematic(true);
      cars.push_back({car->transform(), h});
    }
    world->Step(kDt);
  }

  // What the path agents would do: drive at 8 units a second, wander, turn back at the edges.
  // With `every` > 1 only every such car moves in a frame, by that many frames' way (the crowd
  // detail of far cars), each in its own turn.
  void Drive(int every = 1) {
    std::uniform_real_distribution<float> turn(-0.05f, 0.05f);
    ++frame_;
    for (size_t i = 0; i < cars.size(); ++i) {
      if (every > 1 && int(i % size_t(every)) != frame_ % every) continue;
      Car& c = cars[i];
      c.heading += turn(rng);
      Vec3 p = c.t->position();
      Vec3 dir{std::sin(c.heading), 0, std::cos(c.heading)};
      p += dir * (8 * kDt * float(every));
      if (std::fabs(p.x) > half_ - 10 || std::fabs(p.z) > half_ - 10) c.heading += 3.14159f;
      c.t->SetPosition(p);
      c.t->SetEulerAngles({0, c.heading * 57.29578f, 0});
    }
  }

  void Queries(int n) {
    for (int i = 0; i < n; ++i) {
      const Vec3 at = cars.empty() ? Vec3(0) : cars[i % cars.size()].t->position();
      hits += int(Physics::OverlapSphere(at, 50).size());
    }
  }
};

void Counters(benchmark::State& state, City& city) {
  state.counters["colliders"] = city.world->Ensure<PhysicsWorld>().colliderCount();
  state.counters["contacts"] = city.world->Ensure<PhysicsWorld>().contactCount();
  state.counters["query_hits"] = benchmark::Counter(city.hits, benchmark::Counter::kAvgIterations);
}

// One frame: the cars move, 30 overlap queries, then the frame with its physics step.
void BM_CityFrame(benchmark::State& state) {
  City city(int(state.range(0)));
  for (auto _ : state) {
    city.Drive();
    city.Queries(30);
    city.world->Step(kDt);
  }
  Counters(state, city);
}
BENCHMARK(BM_CityFrame)->Arg(30)->Arg(2000)->Unit(benchmark::kMillisecond);

// The physics step alone (driving excluded from the timing).
void BM_PhysicsStep(benchmark::State& state) {
  City city(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    city.Drive();
    state.ResumeTiming();
    city.world->Ensure<PhysicsWorld>().Simulate(kDt);
  }
  Counters(state, city);
}
BENCHMARK(BM_PhysicsStep)->Arg(30)->Arg(2000)->Unit(benchmark::kMillisecond);

// 30 overlap queries of radius 50 on poses already read this frame.
void BM_Overlap30(benchmark::State& state) {
  City city(int(state.range(0)));
  city.Queries(1);
  for (auto _ : state) city.Queries(30);
  Counters(state, city);
}
BENCHMARK(BM_Overlap30)->Arg(30)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Many more cars among many more props on a wider terrain (cars, props, half the terrain's side):
// the step's cost should follow the cars that move, not the props.
void BM_PhysicsStepCrowded(benchmark::State& state) {
  City city(int(state.range(0)), int(state.range(1)), float(state.range(2)));
  for (auto _ : state) {
    state.PauseTiming();
    city.Drive();
    state.ResumeTiming();
    city.world->Ensure<PhysicsWorld>().Simulate(kDt);
  }
  Counters(state, city);
}
BENCHMARK(BM_PhysicsStepCrowded)
    ->ArgNames({"cars", "props", "half"})
    ->Args({1000, 2000, 400})
    ->Args({10000, 5000, 1200})
    ->Unit(benchmark::kMillisecond);

// The same crowd when only a quarter of the cars move in a frame (the rest wait their turn): the
// still ones, and their pairs, should cost next to nothing.
void BM_PhysicsStepMostStill(benchmark::State& state) {
  City city(int(state.range(0)), int(state.range(1)), float(state.range(2)));
  for (auto _ : state) {
    state.PauseTiming();
    city.Drive(4);
    state.ResumeTiming();
    city.world->Ensure<PhysicsWorld>().Simulate(kDt);
  }
  Counters(state, city);
}
BENCHMARK(BM_PhysicsStepMostStill)
    ->ArgNames({"cars", "props", "half"})
    ->Args({10000, 5000, 1200})
    ->Unit(benchmark::kMillisecond);

// Placing N cars one by one, each after an overlap query where it goes (spawning's pattern).
void BM_PlaceCarsWithQueries(benchmark::State& state) {
  for (auto _ : state) {
    City city(int(state.range(0)), 400, 1200, true);
    benchmark::DoNotOptimize(city.hits);
    state.PauseTiming();
    city.world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlaceCarsWithQueries)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(2);

// 100 rays of 40 units among the cars, from above at a slant (the kind of probe a camera or a
// driver makes), on poses read this frame.
void BM_BoundedRays100(benchmark::State& state) {
  City city(int(state.range(0)), 400, 600);
  std::uniform_real_distribution<float> pos(-590, 590);
  std::vector<Vec3> from;
  for (int i = 0; i < 100; ++i) from.push_back({pos(city.rng), 20, pos(city.rng)});
  int found = 0;
  for (auto _ : state)
    for (const Vec3& o : from) {
      RaycastHit hit;
      found += Physics::Raycast(o, Vec3(0.3f, -1, 0.2f), hit, 40) ? 1 : 0;
    }
  state.counters["hits"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BoundedRays100)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
