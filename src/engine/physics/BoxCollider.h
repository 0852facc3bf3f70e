// A box collider: `size` along the object's local axes around `center`, turned and scaled with
// the object.
#pragma once
#include "engine/physics/Collider.h"

namespace fw {

class BoxCollider : public Collider {
  FW_COMPONENT(BoxCollider)
 public:
  Vec3 size{1, 1, 1};
  physics::Shape BuildShape(const Mat4& localToWorld) const override;
  Vec4 shapeMeasures() const override;
};

}  // namespace fw
