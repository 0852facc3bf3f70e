// The visibility pass alone on the scale of the large level: 10,000 cars under one holder, each
// with a marker below it, both heard of; a share of the cars moves each frame, the camera stays.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

using namespace fw;

namespace {

class Listener : public Component {
  FW_COMPONENT(Listener)
 public:
  int turns = 0;
  void OnBecameVisible() override { ++turns; }
  void OnBecameInvisible() override { ++turns; }
};

// range(0): cars; range(1): each car moves every this many frames (0: none moves).
void BM_VisibilityPass(benchmark::State& st) {
  Screen::ResetForTesting();
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* cam = s.CreateObject("Camera");
  cam->AddComponent<Camera>()->farClipPlane = 400;
  cam->transform()->SetPosition({0, 30, -50});
  cam->transform()->SetEulerAngles({20, 0, 0});
  RenderSystem& rs = w.Ensure<RenderSystem>();
  MeshPtr body = Mesh::Box({1.8f, 1.5f, 4});
  MeshPtr mark = Mesh::Box({3, 0.2f, 3});
  Transform* holder = s.CreateObject("Vehicles")->transform();
  const int cars = static_cast<int>(st.range(0));
  const int every = static_cast<int>(st.range(1));
  std::vector<Transform*> moving;
  for (int i = 0; i < cars; ++i) {
    GameObject* car = s.CreateObject("Car", holder);
    // A square of cars around the camera's view: about a tenth of them in sight.
    car->transform()->SetPosition({static_cast<float>(i % 100) * 12 - 600, 0, static_cast<float>(i / 100) * 12 - 600});
    car->AddComponent<MeshRenderer>()->mesh = body;
    car->AddComponent<Listener>();
    GameObject* marker = s.CreateObject("Marker", car->transform());
    marker->transform()->SetLocalPosition({0, 20, 0});
    marker->AddComponent<MeshRenderer>()->mesh = mark;
    marker->AddComponent<Listener>();
    moving.push_back(car->transform());
  }
  rs.UpdateVisibility();
  rs.UpdateVisibility();
  long long frame = 0;
  for (auto _ : st) {
    ++frame;
    if (every > 0)
      for (int i = static_cast<int>(frame % every); i < cars; i += every) {
        Vec3 p = moving[i]->localPosition();
        p.x += (frame / every) % 2 ? 0.5f : -0.5f;
        moving[i]->SetLocalPosition(p);
      }
    rs.UpdateVisibility();
  }
}
BENCHMARK(BM_VisibilityPass)
    ->Args({10000, 8})
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->ArgNames({"cars", "movingEvery"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
