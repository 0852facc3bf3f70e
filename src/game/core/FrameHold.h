// A run of frames in which a far object's per-frame work waits (the level of detail of large
// cities): set from the next frame on, so it holds whichever of two components runs first.
#pragma once

#include <algorithm>

#include "engine/core/Time.h"

namespace fw::game {

struct FrameHold {
  long long from = 0, until = 0;  // frames [from, until) are held

  void Set(int frames) {
    from = Time::frameCount() + 1;
    until = from + std::max(frames, 0);
  }
  void Clear() { from = until = 0; }
  bool Holds(long long frame) const { return frame >= from && frame < until; }
};

}  // namespace fw::game
