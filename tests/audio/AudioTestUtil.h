#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace fwtest {

// A sine tone; the timeline tests only need its length, the mix tests its sound.
inline fw::AudioClipPtr Tone(float seconds, float hz = 440, float amp = 0.5f, int rate = 44100) {
  std::vector<float> x(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < x.size(); ++i) x[i] = amp * std::sin(6.283185307f * hz * i / rate);
  return fw::AudioClip::Create("tone", std::move(x), rate);
}

// A world with the audio system in it; the global pause and volume are reset around each test.
class AudioWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    fw::AudioListener::SetPause(false);
    fw::AudioListener::SetVolume(1);
  }
  void TearDown() override {
    fw::AudioListener::SetPause(false);
    fw::AudioListener::SetVolume(1);
    fw::Time::SetTimeScale(1);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) w.Step(1.0f / 60.0f);
  }
  fw::AudioSource* Source(const char* name = "Speaker", fw::Vec3 at = {0, 0, 0}) {
    fw::GameObject* g = s.CreateObject(name);
    g->transform()->SetPosition(at);
    return g->AddComponent<fw::AudioSource>();
  }

  fw::World w;
  fw::Scene& s = w.CreateEmptyScene();
  fw::AudioSystem& audio = w.Ensure<fw::AudioSystem>();
};

}  // namespace fwtest
