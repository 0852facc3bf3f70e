// Costs of the UI: rebuilding the font atlas when new characters appear (must stay in
// milliseconds), and the per-frame pointer test and press routing over a screen of widgets.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/imgui/UiFonts.h"

using namespace fw;

namespace {

// `n` distinct CJK ideographs (the game's three language files hold a few hundred).
std::string Ideographs(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    const uint32_t cp = 0x4E00 + static_cast<uint32_t>(i) * 7;
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

void BM_FontAtlasBuild(benchmark::State& state) {
  UiFonts fonts;
  if (!fonts.Load(UiFonts::DefaultFontPath())) {
    state.SkipWithError("fonts-wqy-microhei is not installed");
    return;
  }
  fonts.Want(Ideographs(static_cast<int>(state.range(0))));
  fonts.Want("ひらがなカタカナ");
  ImFontAtlas atlas;
  for (auto _ : state) {
    fonts.Build(atlas);
    benchmark::DoNotOptimize(atlas.TexWidth);
  }
  state.counters["glyphs"] = fonts.wantedCount();
  state.counters["atlasH"] = atlas.TexHeight;
}
BENCHMARK(BM_FontAtlasBuild)->Arg(100)->Arg(400)->Arg(1500)->Unit(benchmark::kMillisecond);

// A HUD-sized screen: 5 canvases of 40 widgets; the pointer test at a spot where nothing is.
void BM_PointerOverAndRouting(benchmark::State& state) {
  Input::Reset();
  Screen::SetSize(1280, 720);
  World w;
  Scene& s = w.CreateEmptyScene();
  w.Ensure<InputSystem>();
  w.Ensure<UiSystem>();
  for (int c = 0; c < 5; ++c) {
    GameObject* canvas = s.CreateObject("Canvas" + std::to_string(c));
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>()->sortingOrder = c;
    for (int i = 0; i < 40; ++i) {
      GameObject* go = s.CreateObject("W" + std::to_string(i), canvas->transform());
      go->AddComponent<RectTransform>()->SetTopLeft(static_cast<float>(i % 10) * 100, static_cast<float>(i / 10) * 40, 90, 30);
      if (i % 2) go->AddComponent<Button>();
      else go->AddComponent<Text>()->text = "label";
    }
  }
  Input::FeedMouseMove(640, 600);
  for (auto _ : state) {
    w.Step(1 / 60.f);
    benchmark::DoNotOptimize(EventSystem::PointerOverWidget());
  }
}
BENCHMARK(BM_PointerOverAndRouting)->Unit(benchmark::kMicrosecond);

}  // namespace
