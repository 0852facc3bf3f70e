// Whole-scene frame costs: the sandbox drawn offscreen on the software rasterizer, the level's
// simulation headless (crowd, collision and game logic, no drawing) and its HUD drawn offscreen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "content/Scenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/imgui/ImGuiUi.h"
#include "game/core/ManagerVevudoduRure.h"
#include "game/lighting/DayNightCycle.h"

using namespace fw;

namespace {

constexpr const char* kLevel = "Vevudodu Rure";

// CPU time of the whole process (the rasteriser's threads included), in ms.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The level reads and writes the player's settings: a run of its own keeps them in a folder of its own.
struct TempXdgHome {
  TempXdgHome() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "fareway-bench-XXXXXX").string();
    if (const char* made = mkdtemp(tmpl.data())) dir = made;
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) setenv(v, dir.c_str(), 1);
  }
  ~TempXdgHome() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
};

struct SceneRun {
  explicit SceneRun(const std::string& scene, bool draw, const content::SceneOptions& options = {},
                    int crowds = 1, int workers = 1, uint64_t seed = 1) {
    Random::Seed(seed);
    Screen::SetSize(1280, 720);
    content::RegisterScenes(world, options);
    world.Ensure<NavSystem>().SetCrowdPartition(crowds, workers);
    world.Ensure<InputSystem>();
    world.Ensure<UiSystem>();
    render = &world.Ensure<RenderSystem>();
    world.Ensure<AudioSystem>();
    if (draw) AttachGl();
    if (!world.LoadSceneNow(scene)) error = "no scene " + scene;
  }
  // Draws from now on (meshes and textures go up at their first frame).
  void AttachGl() {
    std::string err;
    std::unique_ptr<GlRenderBackend> gl = GlRenderBackend::CreateOffscreen(1280, 720, &err);
    if (!gl) error = err;
    glRaw = gl.get();
    render->SetBackend(std::move(gl));
    if (glRaw && imgui.Init())
      render->backend().SetOverlay([this](int w, int h) {
        if (!drawOverlay) return;
        // The scene's drawing is done first, so that only the overlay's own work is timed.
        glRaw->Finish();
        const auto t0 = std::chrono::steady_clock::now();
        imgui.Draw(w, h);
        glRaw->Finish();
        overlaySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      });
  }
  ~SceneRun() {
    if (glRaw) imgui.Shutdown();
  }
  void Frame() {
    world.Step(1.0f / 60.0f);
    if (glRaw) glRaw->Finish();
  }
  // Plays the level until its thirty taxis are on the road (one every 5 s from the start).
  bool FillLevel() {
    auto* manager = world.activeScene() ? world.activeScene()->FindComponent<game::ManagerVevudoduRure>() : nullptr;
    if (!manager) return false;
    for (int i = 0; i < 150 * 60 && manager->GetCarsUsed() < manager->maxCarsOnRoad; ++i) Frame();
    for (int i = 0; i < 60; ++i) Frame();
    cars = manager->GetCarsOnRoad();
    return cars == manager->maxCarsOnRoad;
  }
  TempXdgHome home;
  World world;
  RenderSystem* render = nullptr;
  GlRenderBackend* glRaw = nullptr;
  ImGuiUi imgui;
  bool drawOverlay = true;
  double overlaySeconds = 0;
  int cars = 0;
  std::string error;
};

}  // namespace

// The sandbox at 1280x720, drawn at noon and at night (lamps and spots on).
static void BM_SandboxFrame(benchmark::State& st) {
  SceneRun run("Sandbox", true);
  if (!run.error.empty() || !run.glRaw) {
    st.SkipWithError(run.error.c_str());
    return;
  }
  const int warm = static_cast<int>(st.range(0));  // frames before timing: 1800 = noon, 3120 = night
  for (int i = 0; i < warm; ++i) run.Frame();
  for (auto _ : st) run.Frame();
  st.counters["fps"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SandboxFrame)->Arg(1800)->Arg(3120)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sandbox's simulation alone (no GL): the engine's own per-frame cost.
static void BM_SandboxSimulation(benchmark::State& st) {
  SceneRun run("Sandbox", false);
  for (auto _ : st) run.Frame();
}
BENCHMARK(BM_SandboxSimulation)->Unit(benchmark::kMicrosecond);

// The level's simulation per frame once its thirty taxis wander (crowd, collision, game logic,
// the manager feeding every HUD text), headless: no drawing.
static void BM_LevelSimulation(benchmark::State& st) {
  SceneRun run(kLevel, false);
  if (!run.error.empty() || !run.FillLevel()) {
    st.SkipWithError(run.error.empty() ? "the level did not reach thirty taxis" : run.error.c_str());
    return;
  }
  for (auto _ : st) run.Frame();
  st.counters["taxis"] = run.cars;
}
BENCHMARK(BM_LevelSimulation)->Unit(benchmark::kMicrosecond);

// The level's simulation with many taxis on a wider city (its layout tiled; headless, no drawing).
// The manager's maximum is raised and the taxis are spawned a few hundred a frame rather than one
// every 5 s. Args: taxis, city tiles per side, crowds, worker threads. Beside the whole frame,
// crowd_ms is the share of stepping the navigation crowds, and sim_per_crowd their ratio;
// physics_ms is the share of the physics step. The level's crowd detail (far taxis move every few
// frames) acts above its agent count; `far_agents` is how many of them were far in the last frame.
static void LevelScale(benchmark::State& st, bool crowdDetail) {
  const int taxis = static_cast<int>(st.range(0));
  content::SceneOptions options;
  options.cityTiles = static_cast<int>(st.range(1));
  SceneRun run(kLevel, false, options, static_cast<int>(st.range(2)), static_cast<int>(st.range(3)));
  auto* manager = run.world.activeScene() ? run.world.activeScene()->FindComponent<game::ManagerVevudoduRure>() : nullptr;
  if (!run.error.empty() || !manager) {
    st.SkipWithError(run.error.empty() ? "no level manager" : run.error.c_str());
    return;
  }
  if (NavSystem* nav = NavSystem::Current(); nav && !crowdDetail) nav->SetLevelOfDetail(nullptr);
  run.Frame();
  manager->maxCarsOnRoad = taxis;
  for (int frame = 0; frame < 600 && manager->GetCarsUsed() < taxis; ++frame) {
    for (int i = 0; i < 250 && manager->GetCarsUsed() < taxis; ++i) manager->SpawnCar();
    run.Frame();
  }
  for (int i = 0; i < 120; ++i) run.Frame();
  NavSystem* nav = NavSystem::Current();
  const double crowd0 = nav ? nav->crowdSeconds() : 0;
  PhysicsWorld* physics = World::FindInLive<PhysicsWorld>();
  const double physics0 = physics ? physics->stepSeconds() : 0;
  const double nav0 = nav ? nav->stepSeconds() : 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : st) run.Frame();
  const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double crowd = nav ? nav->crowdSeconds() - crowd0 : 0;
  const double n = static_cast<double>(st.iterations());
  st.counters["crowd_ms"] = 1000.0 * crowd / n;
  st.counters["physics_ms"] = physics ? 1000.0 * (physics->stepSeconds() - physics0) / n : 0;
  // The whole navigation step: the crowds and the agents' objects read and written around them.
  st.counters["nav_ms"] = nav ? 1000.0 * (nav->stepSeconds() - nav0) / n : 0;
  st.counters["sim_per_crowd"] = crowd > 0 ? whole / crowd : 0;
  // The passenger walks in the same crowds; the rest are the taxis still on the road.
  st.counters["agents"] = nav ? static_cast<double>(nav->agents().size()) : 0;
  int far = 0;
  if (nav)
    for (const NavMeshAgent* a : nav->agents()) far += a->isFarDetail();
  st.counters["far_agents"] = far;
}
static void BM_LevelScale(benchmark::State& st) { LevelScale(st, true); }
BENCHMARK(BM_LevelScale)
    ->ArgNames({"taxis", "tiles", "crowds", "threads"})
    ->Args({30, 1, 1, 1})
    ->Args({1000, 2, 1, 1})
    ->Args({1000, 2, 16, 2})
    ->Args({10000, 4, 1, 1})
    ->Args({10000, 4, 16, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The same without the crowd detail: every taxi moves every frame.
static void BM_LevelScaleEveryTaxiEveryFrame(benchmark::State& st) { LevelScale(st, false); }
BENCHMARK(BM_LevelScaleEveryTaxiEveryFrame)
    ->ArgNames({"taxis", "tiles", "crowds", "threads"})
    ->Args({1000, 2, 16, 2})
    ->Args({10000, 4, 16, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A whole offscreen frame of the filled level at 1280x720 with and without the screens' overlay
// (arg 1 / 0), and beside it the overlay's own cost per frame: the HUD canvases laid out and
// drawn, waited for on the GL side.
static void BM_LevelFrameOffscreen(benchmark::State& st) {
  SceneRun run(kLevel, true);
  if (!run.error.empty() || !run.glRaw || !run.FillLevel()) {
    st.SkipWithError(run.error.empty() ? "no offscreen GL, or the level did not fill" : run.error.c_str());
    return;
  }
  run.drawOverlay = st.range(0) != 0;
  run.overlaySeconds = 0;
  for (auto _ : st) run.Frame();
  st.counters["overlay_ms"] = 1000.0 * run.overlaySeconds / static_cast<double>(st.iterations());
}
BENCHMARK(BM_LevelFrameOffscreen)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The filled level drawn offscreen at 1280x720 at a fixed hour: 12 (noon, lights off) or 0
// (midnight, street lamps and every taxi's beam on), the clock held still. The software
// rasteriser's threads come from LP_NUM_THREADS: run once with 2 and once unset for every core.
static void BM_LevelFrameAtHour(benchmark::State& st) {
  // Filling takes 150 s of game time: it runs without drawing, the GL backend comes after.
  // The seed chooses where Tamsel stands, so what the camera looks at: seed 4 faces the lit block.
  SceneRun run(kLevel, false, {}, 1, 1, static_cast<uint64_t>(st.range(1)));
  const bool filled = run.error.empty() && run.FillLevel();
  if (filled) run.AttachGl();
  if (!run.error.empty() || !run.glRaw) {
    st.SkipWithError(run.error.empty() ? "no offscreen GL" : run.error.c_str());
    return;
  }
  Scene* scene = run.world.activeScene();
  auto* cycle = scene ? scene->FindComponent<game::DayNightCycle>() : nullptr;
  auto* manager = scene ? scene->FindComponent<game::ManagerVevudoduRure>() : nullptr;
  if (!filled || !cycle || !manager) {
    st.SkipWithError("the level did not fill, or has no clock");
    return;
  }
  const float hour = static_cast<float>(st.range(0));
  const bool night = hour < 6 || hour > 18;
  cycle->SetSpeed(1 << 30);  // a game day of 34 years: the sun stands still
  cycle->SetTime(hour);
  manager->SwitchLights(night);
  for (int i = 0; i < 60; ++i) run.Frame();
  // The taxis stand still too, so that every run draws the same picture (and no new shader
  // variant is compiled while timing).
  Time::SetTimeScale(0);
  for (int i = 0; i < 10; ++i) run.Frame();
  const double cpu0 = ProcessCpuMs();
  for (auto _ : st) run.Frame();
  Time::SetTimeScale(1);
  // Summed over every thread (the rasteriser's included): steadier than the wall time on a busy machine.
  st.counters["cpu_ms_all_threads"] = (ProcessCpuMs() - cpu0) / static_cast<double>(st.iterations());
  const auto& fs = run.glRaw->lastFrameStats();
  st.counters["draws"] = fs.drawCalls;
  st.counters["objects"] = fs.objectsDrawn;
  st.counters["draws_depth"] = fs.depthDraws;
  st.counters["draws_opaque"] = fs.opaqueDraws;
  st.counters["draws_blended"] = fs.blendedDraws;
  for (int n = 0; n <= 4; ++n) st.counters["lit_pix" + std::to_string(n)] = fs.litByPixelLights[n];
  st.counters["variants"] = fs.variantsUsed;
  st.counters["pieces"] = fs.litPieces;
  st.counters["triangles"] = static_cast<double>(fs.triangles);
  st.counters["fps"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
  const char* threads = std::getenv("LP_NUM_THREADS");
  st.SetLabel(std::string(night ? "midnight" : "noon") +
              (threads ? std::string(", LP_NUM_THREADS=") + threads : std::string(", all cores")));
}
BENCHMARK(BM_LevelFrameAtHour)->ArgNames({"hour", "seed"})->Args({12, 1})->Args({0, 1})->Args({12, 4})->Args({0, 4})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

// Loading the level: building the scene, the navigation mesh and placing the first actors.
static void BM_LevelLoad(benchmark::State& st) {
  for (auto _ : st) {
    SceneRun run(kLevel, false);
    run.Frame();
    if (!run.error.empty()) st.SkipWithError(run.error.c_str());
  }
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// Rebuilding the level's navigation mesh from its colliders (the agents stay on it).
static void BM_LevelNavMeshBuild(benchmark::State& st) {
  SceneRun run(kLevel, false);
  run.Frame();
  NavSurface* surface = nullptr;
  run.world.ForEachObject([&](GameObject& g) {
    if (!surface) surface = g.GetComponent<NavSurface>();
  });
  if (!surface) {
    st.SkipWithError("the level has no navigation surface");
    return;
  }
  for (auto _ : st)
    if (!surface->BuildNavMesh()) st.SkipWithError("build failed");
}
BENCHMARK(BM_LevelNavMeshBuild)->Unit(benchmark::kMillisecond)->Iterations(5);
