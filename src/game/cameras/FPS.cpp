#include "game/cameras/FPS.h"

#include <limits>

#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace fw::game {

void FPS::Update() {
  if (!displayText) return;
  // A paused clock gives a zero frame: the rate reads as infinite.
  const double dt = Time::deltaTime();
  const double rate = dt > 0 ? 1.0 / dt : std::numeric_limits<double>::infinity();
  displayText->text = math::FormatFixed(rate, 2);
}

}  // namespace fw::game
