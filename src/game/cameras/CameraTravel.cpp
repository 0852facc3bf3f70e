#include "game/cameras/CameraTravel.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace fw::game {

CameraTravel::CameraTravel(World& /*w*/) : System(kSlot) {
  // Made in the middle of a frame by the first sleeper: this frame's reading is taken now.
  Read();
}

void CameraTravel::Read() {
  Camera* cam = Camera::main();
  const bool was = present_;
  present_ = cam != nullptr;
  if (!present_) return;
  const Vec3 now = cam->transform()->position();
  if (was) travelled_ += static_cast<double>(math::Distance(now, at_));
  at_ = now;
}

void CameraTravel::WakeAfter(Component* sleeper, double distance, long long napEnd) {
  watches_.push_back({travelled_ + distance, napEnd, sleeper});
}

void CameraTravel::Forget(const Component* sleeper) {
  for (Watch& w : watches_)
    if (w.sleeper == sleeper) w.napEnd = 0;
}

void CameraTravel::Step(Phase phase) {
  if (phase != Phase::Input) return;
  Read();
  const long long frame = Time::frameCount();
  // One pass over a dense list: a watch whose nap ends this frame (or was forgotten) goes, one
  // the camera has used up wakes its sleeper and goes.
  size_t kept = 0;
  for (size_t i = 0; i < watches_.size(); ++i) {
    const Watch w = watches_[i];
    if (w.napEnd <= frame) continue;
    if (!present_ || travelled_ >= w.at) {
      w.sleeper->Wake();
      continue;
    }
    watches_[kept++] = w;
  }
  watches_.resize(kept);
}

}  // namespace fw::game
