// What sound costs: synthesising the game's clips at start (part of the level start budget),
// and one frame of the audio phase with a city's worth of sources on the OpenAL loopback device.
#include <benchmark/benchmark.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/audio/openal/OpenAlBackend.h"
#include "engine/core/World.h"

namespace {

void BM_SynthEffects(benchmark::State& state) {
  using namespace fw::synth;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Horn(0));
    benchmark::DoNotOptimize(Horn(1));
    benchmark::DoNotOptimize(Horn(2));
    benchmark::DoNotOptimize(EngineLoop());
    benchmark::DoNotOptimize(Accelerate());
    benchmark::DoNotOptimize(Braking());
    benchmark::DoNotOptimize(Alert());
    benchmark::DoNotOptimize(Shutter());
    benchmark::DoNotOptimize(Steps());
    benchmark::DoNotOptimize(Idle());
    benchmark::DoNotOptimize(Pain());
    benchmark::DoNotOptimize(Hit());
    benchmark::DoNotOptimize(Arrival());
    benchmark::DoNotOptimize(Flash());
    benchmark::DoNotOptimize(Whir());
  }
}
BENCHMARK(BM_SynthEffects)->Unit(benchmark::kMillisecond);

void BM_SynthMusic(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(fw::synth::Music(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SynthMusic)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// 30 taxis with engine loops and horns, 30 other emitters, one listener; one frame of audio.
void BM_AudioFrame(benchmark::State& state) {
  fw::World w;
  fw::Scene& s = w.CreateEmptyScene();
  auto backend = fw::OpenAlBackend::Open(true);
  if (!backend) {
    state.SkipWithError("no OpenAL loopback device");
    return;
  }
  w.Ensure<fw::AudioSystem>().SetBackend(std::move(backend));
  s.CreateObject("Camera")->AddComponent<fw::AudioListener>();
  auto engine = fw::synth::EngineLoop(), horn = fw::synth::Horn(0), whir = fw::synth::Whir();
  std::vector<fw::AudioSource*> cars;
  for (int i = 0; i < 60; ++i) {
    fw::GameObject* g = s.CreateObject("Emitter");
    g->transform()->SetPosition({static_cast<float>(i % 10) * 8, 0, static_cast<float>(i / 10) * 8});
    auto* a = g->AddComponent<fw::AudioSource>();
    a->clip = i < 30 ? engine : whir;
    a->loop = true;
    a->Play();
    if (i < 30) cars.push_back(a);
  }
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 30 == 0)
      for (auto* c : cars) c->PlayOneShot(horn);
    for (auto* c : cars) c->transform()->Translate({0, 0, 0.1f});
    w.Step(1 / 60.0f);
  }
}
BENCHMARK(BM_AudioFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
