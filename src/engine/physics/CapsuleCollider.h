// A capsule collider: `height` (end to end, caps included) along local axis `direction`
// (0 = x, 1 = y, 2 = z) with `radius`, around `center`. Shorter than two radii it is a sphere.
#pragma once
#include "engine/physics/Collider.h"

namespace fw {

class CapsuleCollider : public Collider {
  FW_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  physics::Shape BuildShape(const Mat4& localToWorld) const override;
  Vec4 shapeMeasures() const override;
};

}  // namespace fw
