/*
 * Turns size and center into a world-space box, one local axis at a time.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace fw {

physics::Shape BoxCollider::BuildShape(const Mat4& m) const {
  Vec3 axes[3];
  Vec3 half;
  for (int i = 0; i < 3; ++i) {
    float s;
    axes[i] = physics::AxisOfMatrix(m, i, s);
    // A size of -2 gives the same half extent as 2: 1 at scale 1.
    half[i] = std::fabs(size[i]) * 0.5f * s;
  }
  return physics::Shape::Box(Vec3(m * Vec4(center, 1)), axes, half);
}

Vec4 BoxCollider::shapeMeasures() const { return Vec4(size, 0); }

}  // namespace fw
