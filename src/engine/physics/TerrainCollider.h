// The collider of a flat terrain: the rectangle from the object's position along +x and +z at the
// object's height, solid below it. Rotation, scale and `center` do not apply.
#pragma once
#include "engine/physics/Collider.h"

namespace fw {

class Terrain;

class TerrainCollider : public Collider {
  FW_COMPONENT(TerrainCollider)
 public:
  // x and z extent; while either is zero the size of the Terrain on the same object is used.
  Vec3 size{0, 0, 0};
  Terrain* terrain() const;
  Vec3 effectiveSize() const;
  physics::Shape BuildShape(const Mat4& localToWorld) const override;
  Vec4 shapeMeasures() const override;
};

}  // namespace fw
