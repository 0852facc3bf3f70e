/*
 * Turns the radius, centre and object matrix into a world-space sphere.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace fw {

physics::Shape SphereCollider::BuildShape(const Mat4& m) const {
  float sx, sy, sz;
  physics::AxisOfMatrix(m, 0, sx);
  physics::AxisOfMatrix(m, 1, sy);
  physics::AxisOfMatrix(m, 2, sz);
  // Scale (1, 2, 3) with radius 0.5 gives 1.5; the sign of the radius is dropped.
  return physics::Shape::Sphere(Vec3(m * Vec4(center, 1)), std::fabs(radius) * std::max(sx, std::max(sy, sz)));
}

Vec4 SphereCollider::shapeMeasures() const { return Vec4(radius, 0, 0, 0); }

}  // namespace fw
