// Navigation costs in a 600 x 600 city with 150 buildings: the mesh build, nearest-point queries
// and crowd updates from the default 30 cars up to 10,000 (several crowds on worker threads).
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavSurface.h"

using namespace fw;

namespace {

constexpr float kCity = 600;
constexpr float kDt = 1.0f / 60.0f;

// A small deterministic generator so every run sees the same city.
struct Lcg {
  uint64_t s;
  explicit Lcg(uint64_t seed) : s(seed) {}
  float Next() {
    // Unsigned overflow wraps modulo 2^64, which is the generator's modulus.
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    // Takes the top 24 bits, as the low bits of such a generator repeat quickly. A float holds 24
    // bits exactly, and dividing by 2^24 - 1 gives 0 to 1 with both ends possible.
    return static_cast<float>((s >> 40) & 0xffffff) / 16777215.0f;
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
};

NavBuildInput City() {
  NavBuildInput in;
  // Terrain as a grid of 10-unit quads, the way a terrain collector hands it over.
  for (float x = 0; x < kCity; x += 10)
    for (float z = 0; z < kCity; z += 10) in.AddGroundRect(x, z, x + 10, z + 10);
  Lcg r(7);
  for (int i = 0; i < 150; ++i) {
    ObstacleBox b;
    // Braced lists are evaluated left to right, so the draws keep their order and the city stays
    // the same. Adding or moving a draw changes every building after it.
    b.halfExtents = {r.Range(4, 12), r.Range(3, 15), r.Range(4, 12)};
    // The centre's height is the half height, so the box stands on the ground at 0; the extents
    // must be set first. The margin of 30 exceeds the largest half diagonal, about 17, so no
    // building overhangs the edge.
    b.center = {r.Range(30, kCity - 30), b.halfExtents.y, r.Range(30, kCity - 30)};
    b.rotation = math::Euler(0, r.Range(0, 90), 0);
    in.AddBox(b);
  }
  return in;
}

NavBuildSettings CarSettings() {
  NavBuildSettings s;
  s.agentRadius = 1.5f;
  s.agentHeight = 2.0f;
  return s;
}

// Built on the first call and then shared by the benchmarks that ask for it. They call it before
// their timed loops, so the build isn't in their figures.
const NavMeshData& CityMesh() {
  static NavMeshData mesh;
  static bool built = mesh.Build(City(), CarSettings());
  (void)built;
  return mesh;
}

// Args: voxel size in hundredths, tile size in cells, partition, threads.
void BM_BuildCity(benchmark::State& state) {
  const NavBuildInput in = City();
  NavBuildSettings s = CarSettings();
  // An argument of 75 means 0.75 units; benchmark arguments are whole numbers, hence the
  // hundredths.
  s.voxelSize = state.range(0) / 100.0f;
  s.tileSize = static_cast<int>(state.range(1));
  s.partition = static_cast<NavPartition>(state.range(2));
  s.threads = static_cast<int>(state.range(3));
  int polys = 0, tiles = 0;
  for (auto _ : state) {
    // A new mesh per iteration makes each one a full build; the counters keep the last build's
    // counts.
    NavMeshData mesh;
    if (!mesh.Build(in, s)) state.SkipWithError("build failed");
    polys = mesh.polygonCount();
    tiles = mesh.tileCount();
  }
  state.counters["polys"] = polys;
  state.counters["tiles"] = tiles;
}
// Real time, since the runs with several threads do work that the main thread's CPU time would not
// show.
BENCHMARK(BM_BuildCity)
    ->ArgNames({"voxel", "tile", "partition", "threads"})
    ->Args({50, 64, 2, 1})
    ->Args({75, 64, 2, 1})
    ->Args({100, 64, 2, 1})
    ->Args({75, 64, 0, 1})
    ->Args({75, 64, 1, 1})
    ->Args({75, 64, 2, 2})
    ->Args({50, 64, 2, 4})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_SamplePosition(benchmark::State& state) {
  const NavMeshData& mesh = CityMesh();
  Lcg r(11);
  int found = 0;
  for (auto _ : state) {
    NavMeshHit hit;
    // Adds 1 per hit; the sum goes to DoNotOptimize below so that the queries can't be dropped as
    // unused.
    found += mesh.SamplePosition({r.Range(50, kCity - 50), 0, r.Range(50, kCity - 50)}, hit, 100);
  }
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_SamplePosition)->Unit(benchmark::kMicrosecond);

// Agents wander between random points of the city, as the cars do.
struct Wanderers {
  NavCrowd crowd;
  std::vector<NavCrowd::AgentId> ids;
  Lcg r;
  // Keeps drawing points until exactly n agents stand on the mesh, so a missed sample costs
  // another try, not an agent. The same seed and mesh give the same starting points and first
  // destinations.
  Wanderers(const NavMeshData& mesh, int n, uint64_t seed) : crowd(n), r(seed) {
    crowd.SetMesh(&mesh);
    NavAgentParams p;
    p.radius = 1.5f;
    p.speed = 10;
    p.acceleration = 8;
    p.avoidance = ObstacleAvoidanceType::MedQualityObstacleAvoidance;
    while (static_cast<int>(ids.size()) < n) {
      NavMeshHit hit;
      if (!mesh.SamplePosition(RandomPoint(), hit, 100)) continue;
      NavCrowd::AgentId id = crowd.Add(hit.position, p);
      // Removed again before the retry, so that a rejected agent doesn't use up one of the crowd's
      // n places.
      if (!crowd.IsOnMesh(id)) {
        crowd.Remove(id);
        continue;
      }
      crowd.SetDestination(id, RandomPoint());
      ids.push_back(id);
    }
    for (int i = 0; i < 30; ++i) Step();  // past the first path requests
  }
  Vec3 RandomPoint() { return {r.Range(50, kCity - 50), 0, r.Range(50, kCity - 50)}; }
  void Step() {
    crowd.Update(kDt);
    // Agents within 10 units of their goal get a new one, so the crowd never settles. One whose
    // path is still pending is left alone, or its request would be replaced before it was
    // answered.
    for (NavCrowd::AgentId id : ids)
      if (!crowd.PathPending(id) && crowd.RemainingDistance(id) < 10) crowd.SetDestination(id, RandomPoint());
  }
};

void BM_CrowdUpdate(benchmark::State& state) {
  Wanderers w(CityMesh(), static_cast<int>(state.range(0)), 3);
  for (auto _ : state) w.Step();
  state.counters["agents"] = w.crowd.agentCount();
}
BENCHMARK(BM_CrowdUpdate)->Arg(30)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Several crowds (each with its share of the agents) stepped by a few workers, each worker taking
// every n-th crowd; the frame waits for the slowest. Small crowds keep their agents in cache.
class CrowdPool {
 public:
  // The crowds are all built before the first thread starts and the list never changes afterwards,
  // so workers may index it without the lock. The division is whole: 10000 agents in 16 crowds
  // gives 625 each. Seeds differ per crowd, so the crowds don't move alike.
  CrowdPool(const NavMeshData& mesh, int agents, int crowds, int workers) {
    for (int i = 0; i < crowds; ++i) parts_.push_back(std::make_unique<Wanderers>(mesh, agents / crowds, 100 + i));
    // The stride is captured by value because workers_ is set only after the threads start; after
    // that only Step reads it.
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this, i, workers] { Run(i, workers); });
    workers_ = workers;
  }
  // Raising gen_ along with quit_ is what gets a waiting worker past its condition; it then sees
  // quit_ and returns before doing any work. The joins must finish before the members go.
  ~CrowdPool() {
    {
      std::lock_guard<std::mutex> l(m_);
      quit_ = true;
      ++gen_;
    }
    cv_.notify_all();
    for (auto& t : threads_) t.join();
  }
  // Runs one frame on all workers and returns when the last is done. pending_ is set under the
  // same lock that raises gen_, so no worker can count down before it is set. One caller at a
  // time.
  void Step() {
    {
      std::lock_guard<std::mutex> l(m_);
      pending_ = workers_;
      ++gen_;
    }
    cv_.notify_all();
    std::unique_lock<std::mutex> l(m_);
    done_.wait(l, [&] { return pending_ == 0; });
  }

 private:
  // A worker compares gen_ with the last generation it saw, so a spurious wake-up does nothing and
  // a notify sent before it waits isn't lost. It can't skip a generation either, because Step
  // waits for every worker before raising gen_ again.
  void Run(int first, int stride) {
    uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait(l, [&] { return gen_ != seen; });
        seen = gen_;
        if (quit_) return;
      }
      // With 16 crowds and 4 workers, worker 1 steps crowds 1, 5, 9 and 13. No crowd belongs to
      // two workers, so the stepping needs no lock.
      for (size_t i = first; i < parts_.size(); i += stride) parts_[i]->Step();
      std::lock_guard<std::mutex> l(m_);
      if (--pending_ == 0) done_.notify_one();
    }
  }
  std::vector<std::unique_ptr<Wanderers>> parts_;
  std::vector<std::thread> threads_;
  std::mutex m_;
  std::condition_variable cv_, done_;
  // Frame number, guarded by m_ like pending_ and quit_. It starts equal to each worker's seen, so
  // new threads sleep until the first Step.
  uint64_t gen_ = 0;
  int pending_ = 0;
  int workers_ = 1;
  bool quit_ = false;
};

// Args: agents, crowds, worker threads.
void BM_ParallelCrowds(benchmark::State& state) {
  CrowdPool pool(CityMesh(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                 static_cast<int>(state.range(2)));
  for (auto _ : state) pool.Step();
}
// Real time, because the calling thread mostly sleeps in Step while the workers run.
BENCHMARK(BM_ParallelCrowds)
    ->ArgNames({"agents", "crowds", "threads"})
    ->Args({10000, 2, 2})
    ->Args({10000, 16, 2})
    ->Args({10000, 16, 4})
    ->Args({10000, 8, 8})
    ->Args({10000, 16, 8})
    ->Args({1000, 2, 2})
    ->Args({1000, 4, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The whole path through the World: agent components, their crowd and the transforms.
void BM_WorldAgents(benchmark::State& state) {
  World w;
  Scene& s = w.CreateEmptyScene();
  auto* surface = s.CreateObject("NavMesh")->AddComponent<NavSurface>();
  surface->agentRadius = 1.5f;
  surface->BuildNavMesh(City());
  Lcg r(5);
  std::vector<NavMeshAgent*> agents;
  while (static_cast<int>(agents.size()) < state.range(0)) {
    NavMeshHit hit;
    if (!surface->navMeshData()->SamplePosition({r.Range(50, 550), 0, r.Range(50, 550)}, hit, 100)) continue;
    GameObject* go = s.CreateObject("Car");
    // Placed before the agent is added, so the component starts with its object already on the
    // mesh.
    go->transform()->SetPosition(hit.position);
    auto* a = go->AddComponent<NavMeshAgent>();
    a->radius = 1.5f;
    a->speed = 10;
    a->obstacleAvoidanceType = ObstacleAvoidanceType::MedQualityObstacleAvoidance;
    a->SetDestination({r.Range(50, 550), 0, r.Range(50, 550)});
    agents.push_back(a);
  }
  // Half a second of game time untimed, to get the first path requests out of the way.
  for (int i = 0; i < 30; ++i) w.Step(kDt);
  for (auto _ : state) {
    w.Step(kDt);
    // Retargeting is timed as well, as in Wanderers::Step, so the two benchmarks can be compared.
    for (NavMeshAgent* a : agents)
      if (!a->pathPending() && a->remainingDistance() < 10) a->SetDestination({r.Range(50, 550), 0, r.Range(50, 550)});
  }
}
BENCHMARK(BM_WorldAgents)->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
