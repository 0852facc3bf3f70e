// A sphere collider of `radius` around `center`; the largest axis of the object's scale scales it.
#pragma once
#include "engine/physics/Collider.h"

namespace fw {

class SphereCollider : public Collider {
  FW_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;
  physics::Shape BuildShape(const Mat4& localToWorld) const override;
  Vec4 shapeMeasures() const override;
};

}  // namespace fw
