// The world of the ad tests: an empty scene, a 1280 x 720 landscape screen, the desktop player,
// time at scale 1 and a seeded generator; everything the tests change is put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"

namespace adstest {

constexpr float kDt = 1.0f / 60;

class AdsWorld : public ::testing::Test {
 protected:
  AdsWorld() {
    fw::Application::ResetForTesting();
    fw::Screen::ResetForTesting();
    fw::Time::Reset();
    fw::Random::Seed(7);
  }
  ~AdsWorld() override {
    fw::Application::ResetForTesting();
    fw::Screen::ResetForTesting();
    fw::Time::Reset();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) w.Step(kDt);
  }
  // Real seconds, whatever the time scale.
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds / kDt + 0.5)); }

  fw::World w;
  fw::Scene& s = w.CreateEmptyScene();
};

}  // namespace adstest
