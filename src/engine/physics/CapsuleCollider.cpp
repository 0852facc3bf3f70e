/*
 * Builds a world-space capsule as a segment between its cap centers plus a radius.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace fw {

physics::Shape CapsuleCollider::BuildShape(const Mat4& m) const {
  // Unclamped, another direction could index past s and axis.
  const int dir = std::clamp(direction, 0, 2);
  float s[3];
  Vec3 axis[3];
  for (int i = 0; i < 3; ++i) axis[i] = physics::AxisOfMatrix(m, i, s[i]);
  // The larger cross scale sets the radius, as the section stays round.
  float across = std::max(s[(dir + 1) % 3], s[(dir + 2) % 3]);
  float r = std::fabs(radius) * across;
  float h = std::fabs(height) * s[dir];
  // At unit scale, height 2 and radius 0.5 leave 1 - 0.5 = 0.5.
  float halfSegment = std::max(0.0f, h * 0.5f - r);
  Vec3 c(m * Vec4(center, 1));
  return physics::Shape::Capsule(c - axis[dir] * halfSegment, c + axis[dir] * halfSegment, r);
}

Vec4 CapsuleCollider::shapeMeasures() const { return Vec4(radius, height, float(direction), 0); }

}  // namespace fw
