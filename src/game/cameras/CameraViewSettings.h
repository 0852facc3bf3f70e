// One preset view of the main camera: its place and angles under the anchor, and its field of view.
#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace fw::game {

struct CameraViewSettings {
  Vec3 positionalOffset{0, 0, 0};  // local to the anchor: x right, y up, z forward
  Vec3 initialRotation{0, 0, 0};   // local Euler degrees: x pitch (down), y yaw, z roll
  int32_t FOV = 35;                // vertical, degrees

  CameraViewSettings() = default;
  CameraViewSettings(const Vec3& posOffset, const Vec3& iniRotation, int32_t fov)
      : positionalOffset(posOffset), initialRotation(iniRotation), FOV(fov) {}
};

}  // namespace fw::game
