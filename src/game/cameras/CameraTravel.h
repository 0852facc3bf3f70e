// How far the main camera has travelled, measured once a frame before the updates, and the
// sleepers to wake once it has gone a given distance (far taxis between their looks).
#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace fw::game {

class CameraTravel : public System {
 public:
  // In the input phase, after the systems of the engine: the camera as the updates will find it.
  static constexpr SystemSlot kSlot = static_cast<SystemSlot>(200);
  explicit CameraTravel(World& w);

  // The main camera's place at this frame's reading; false without a main camera.
  bool present() const { return present_; }
  const Vec3& at() const { return at_; }
  // The length of the camera's path so far (readings joined by straight lines).
  double travelled() const { return travelled_; }

  // Wakes `sleeper` once the camera has travelled `distance` more, unless its nap ends first
  // (in frame `napEnd`). Without a camera at a reading every sleeper is woken.
  void WakeAfter(Component* sleeper, double distance, long long napEnd);
  // A sleeper going away.
  void Forget(const Component* sleeper);

  void Step(Phase phase) override;

 private:
  void Read();
  struct Watch {
    double at;  // the travel that wakes it
    long long napEnd;
    Component* sleeper;
  };
  std::vector<Watch> watches_;
  bool present_ = false;
  Vec3 at_{0, 0, 0};
  double travelled_ = 0;
};

}  // namespace fw::game
