/*
 * Builds the ground slab from the matrix's translation column and a size that may come from the
 * Terrain.
 */
#include "engine/physics/TerrainCollider.h"

#include "engine/physics/Terrain.h"

namespace fw {

Terrain* TerrainCollider::terrain() const { return GetComponent<Terrain>(); }

Vec3 TerrainCollider::effectiveSize() const {
  // One zero is enough to replace the whole size: (200, 0, 0) takes all of the Terrain's.
  if (size.x != 0 && size.z != 0) return size;
  if (Terrain* t = terrain()) return t->size;
  return size;
}

physics::Shape TerrainCollider::BuildShape(const Mat4& m) const {
  Vec3 p(m[3]);
  Vec3 s = effectiveSize();
  return physics::Shape::Terrain(p.x, p.z, p.y, s.x, s.z);
}

Vec4 TerrainCollider::shapeMeasures() const { return Vec4(effectiveSize(), 0); }

}  // namespace fw
