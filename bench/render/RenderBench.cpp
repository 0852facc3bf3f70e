// Frame time of the GL backend on a city-sized load: 2,000 boxes on a tiled ground, the sun and
// 16 point and spot lights, 1280x720 offscreen. The software rasteriser's thread count comes
// from LP_NUM_THREADS (run once with 2 and once unset for every core).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderBackend.h"

using namespace fw;

namespace {

// CPU time of the whole process (the rasteriser's threads included), in ms.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void BuildCity(Scene& s, bool tiledGround) {
  GameObject* cam = s.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  cam->transform()->SetPosition({0, 40, -110});
  cam->transform()->SetEulerAngles({22, 0, 0});

  GameObject* sun = s.CreateObject("Sun");
  sun->transform()->SetEulerAngles({35, 40, 0});
  Light* sl = sun->AddComponent<Light>();
  sl->type = LightType::Directional;
  sl->intensity = 0.6f;

  // The ground in 10 x 10 tiles of 20 units so that each tile meets few lights.
  auto groundMat = Material::Create("Ground", {0.45f, 0.5f, 0.4f, 1});
  const float size = 200;
  int tiles = tiledGround ? 10 : 1;
  float tile = size / tiles;
  auto tileMesh = Mesh::Plane(tile, tile, 1, 2);
  for (int i = 0; i < tiles; ++i)
    for (int j = 0; j < tiles; ++j) {
      GameObject* g = s.CreateObject("Ground tile");
      g->transform()->SetPosition({-size / 2 + tile * (i + 0.5f), 0, -size / 2 + tile * (j + 0.5f)});
      auto* r = g->AddComponent<MeshRenderer>();
      r->mesh = tileMesh;
      r->SetSharedMaterial(groundMat);
    }

  // 2,000 boxes in a 50 x 40 grid, a few materials.
  auto box = Mesh::Box();
  MaterialPtr mats[4] = {Material::Create("A", {0.8f, 0.3f, 0.2f, 1}), Material::Create("B", {0.2f, 0.5f, 0.8f, 1}),
                         Material::Create("C", {0.8f, 0.8f, 0.7f, 1}), Material::Create("D", {0.9f, 0.8f, 0.1f, 1})};
  for (int i = 0; i < 50; ++i)
    for (int j = 0; j < 40; ++j) {
      GameObject* b = s.CreateObject("Box");
      float h = 1 + float((i * 7 + j * 13) % 5);
      b->transform()->SetPosition({-98 + i * 4.0f, h / 2, -78 + j * 4.0f});
      b->transform()->SetLocalScale({2, h, 2});
      auto* r = b->AddComponent<MeshRenderer>();
      r->mesh = box;
      r->SetSharedMaterial(mats[(i + j) % 4]);
    }

  // 16 lights: 8 street lamps (spots pointing down) and 8 point lights.
  for (int k = 0; k < 16; ++k) {
    GameObject* l = s.CreateObject("Lamp");
    float x = -80 + (k % 4) * 50.0f, z = -60 + (k / 4) * 40.0f;
    l->transform()->SetPosition({x, 6, z});
    Light* li = l->AddComponent<Light>();
    li->intensity = 1.5f;
    li->color = {1, 0.85f, 0.6f, 1};
    if (k % 2 == 0) {
      li->type = LightType::Spot;
      li->spotAngle = 70;
      li->range = 14;
      l->transform()->SetEulerAngles({90, 0, 0});
    } else {
      li->type = LightType::Point;
      li->range = 12;
    }
  }
}

void BM_CityFrame(benchmark::State& state) {
  const bool tiled = state.range(0) != 0;
  Screen::SetSize(1280, 720);
  RenderSettings::Reset();
  std::string error;
  auto backend = GlRenderBackend::CreateOffscreen(1280, 720, &error);
  if (!backend) {
    state.SkipWithError(("no offscreen GL: " + error).c_str());
    return;
  }
  GlRenderBackend* gl = backend.get();
  std::string label = gl->rendererName();
  const char* threads = std::getenv("LP_NUM_THREADS");
  label += threads ? std::string(", LP_NUM_THREADS=") + threads : std::string(", all cores");
  World w;
  Scene& s = w.CreateEmptyScene();
  RenderSystem& rs = w.Ensure<RenderSystem>();
  rs.SetBackend(std::move(backend));
  BuildCity(s, tiled);
  w.Step(1.0f / 60.0f);  // uploads
  gl->Finish();
  double cpu0 = ProcessCpuMs();
  for (auto _ : state) {
    w.Step(1.0f / 60.0f);
    gl->Finish();
  }
  // Summed over every thread: steadier than the wall time on a busy machine.
  state.counters["cpu_ms_all_threads"] = (ProcessCpuMs() - cpu0) / double(state.iterations());
  const auto& st = gl->lastFrameStats();
  state.counters["draws"] = st.drawCalls;
  state.counters["objects"] = st.objectsDrawn;
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(label);
}

}  // namespace

BENCHMARK(BM_CityFrame)->Arg(1)->ArgName("tiledGround")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_CityFrame)->Arg(0)->ArgName("tiledGround")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
