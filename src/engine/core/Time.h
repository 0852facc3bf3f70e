// Frame time of the game: scaled and unscaled step, time scale, game time and real time.
// The frame loop writes it; everything else reads it.
#pragma once
#include <cstddef>

namespace fw {

class Time {
 public:
  static float deltaTime() { return s_.delta; }
  static float unscaledDeltaTime() { return s_.unscaledDelta; }
  static float timeScale() { return s_.scale; }
  static void SetTimeScale(float s) { s_.scale = s < 0 ? 0 : s; }
  // Scaled game time since start.
  static double time() { return s_.time; }
  // Unscaled time since start (simulated in headless runs).
  static double real() { return s_.real; }
  static long long frameCount() { return s_.frame; }
  // The scaled step of one of the last kRecentFrames frames (a sleeper making up for the frames
  // it slept through); the current step for any older one.
  static constexpr int kRecentFrames = 64;
  static float deltaTimeOf(long long frame) {
    if (frame > s_.frame || frame <= s_.frame - kRecentFrames || frame < 0) return s_.delta;
    return recent_[static_cast<size_t>(frame) % kRecentFrames];
  }

  // Frame loop only: advance by one frame of `realStep` seconds.
  static void Advance(float realStep) {
    s_.unscaledDelta = realStep;
    s_.delta = realStep * s_.scale;
    s_.time += s_.delta;
    s_.real += realStep;
    ++s_.frame;
    recent_[static_cast<size_t>(s_.frame) % kRecentFrames] = s_.delta;
  }
  static void Reset() {
    s_ = State{0, 0, 1, 0, 0, 0};
    for (float& d : recent_) d = 0;
  }

 private:
  struct State {
    float delta, unscaledDelta, scale;
    double time, real;
    long long frame;
  };
  static inline State s_{0, 0, 1, 0, 0, 0};
  static inline float recent_[kRecentFrames] = {};
};

}  // namespace fw
