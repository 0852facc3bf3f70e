// Whole-scene frame costs: the sandbox drawn offscreen on the software rasterizer, and the city's
// simulation headless (crowd, collision and game logic, no drawing).
#include <benchmark/benchmark.h>

#include <memory>

#include "content/Scenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/imgui/ImGuiUi.h"

using namespace fw;

namespace {

struct SceneRun {
  explicit SceneRun(const std::string& scene, bool draw) {
    Random::Seed(1);
    Screen::SetSize(1280, 720);
    content::RegisterScenes(world);
    world.Ensure<InputSystem>();
    world.Ensure<UiSystem>();
    std::unique_ptr<GlRenderBackend> gl;
    if (draw) {
      std::string err;
      gl = GlRenderBackend::CreateOffscreen(1280, 720, &err);
      if (!gl) error = err;
    }
    glRaw = gl.get();
    render = &world.Ensure<RenderSystem>();
    render->SetBackend(std::move(gl));
    world.Ensure<AudioSystem>();
    if (glRaw && imgui.Init()) render->backend().SetOverlay([this](int w, int h) { imgui.Draw(w, h); });
    if (!world.LoadSceneNow(scene)) error = "no scene " + scene;
  }
  ~SceneRun() {
    if (glRaw) imgui.Shutdown();
  }
  void Frame() {
    world.Step(1.0f / 60.0f);
    if (glRaw) glRaw->Finish();
  }
  World world;
  RenderSystem* render = nullptr;
  GlRenderBackend* glRaw = nullptr;
  ImGuiUi imgui;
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

// The test city's simulation per frame: 30 cars (crowd, collision, game logic), the passenger,
// lights and props; no drawing.
static void BM_CitySimulation(benchmark::State& st) {
  SceneRun run("City", false);
  if (!run.error.empty()) {
    st.SkipWithError(run.error.c_str());
    return;
  }
  for (int i = 0; i < 120; ++i) run.Frame();  // past the start-up frames
  for (auto _ : st) run.Frame();
}
BENCHMARK(BM_CitySimulation)->Unit(benchmark::kMicrosecond);

// Loading the test city: building the scene, the navigation mesh and placing every actor.
static void BM_CityLoad(benchmark::State& st) {
  for (auto _ : st) {
    SceneRun run("City", false);
    run.Frame();
    if (!run.error.empty()) st.SkipWithError(run.error.c_str());
  }
}
BENCHMARK(BM_CityLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// Rebuilding the test city's navigation mesh from its colliders (the agents stay on it).
static void BM_CityNavMeshBuild(benchmark::State& st) {
  SceneRun run("City", false);
  run.Frame();
  NavSurface* surface = nullptr;
  run.world.ForEachObject([&](GameObject& g) {
    if (!surface) surface = g.GetComponent<NavSurface>();
  });
  if (!surface) {
    st.SkipWithError("the city has no navigation surface");
    return;
  }
  for (auto _ : st)
    if (!surface->BuildNavMesh()) st.SkipWithError("build failed");
}
BENCHMARK(BM_CityNavMeshBuild)->Unit(benchmark::kMillisecond)->Iterations(5);
