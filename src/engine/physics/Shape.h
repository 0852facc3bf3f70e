// World-space collision shapes and the exact tests between them: contact (with normal, depth
// and point), overlap, ray and bounds. Colliders build these from their transforms each step.
#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace fw {

// Axis-aligned box in world space.
struct Aabb {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  bool Intersects(const Aabb& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
           max.z >= o.min.z;
  }
  bool Contains(const Vec3& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
  }
  Aabb Expanded(float by) const { return {min - Vec3(by), max + Vec3(by)}; }
};

namespace physics {

// A terrain is solid below its surface down to this depth (deep enough that nothing falls through
// in one step, shallow enough to keep float precision at the surface).
constexpr float kTerrainDepth = 50.0f;

struct Shape {
  enum Type : uint8_t { kSphere, kCapsule, kBox, kTerrain };
  Type type = kSphere;
  Vec3 c{0, 0, 0};                            // centre (sphere, box, terrain slab), segment middle (capsule)
  Vec3 axis[3]{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // box axes, unit length
  Vec3 half{0, 0, 0};                         // box / terrain slab half extents
  Vec3 p0{0, 0, 0}, p1{0, 0, 0};              // capsule segment ends
  float r = 0;                                // sphere / capsule radius
  float top = 0;                              // terrain surface height

  static Shape Sphere(const Vec3& c, float r);
  static Shape Capsule(const Vec3& p0, const Vec3& p1, float r);
  static Shape Box(const Vec3& c, const Vec3 axes[3], const Vec3& half);
  // The rectangle [x0, x0 + sizeX] x [z0, z0 + sizeZ] at height y, solid below.
  static Shape Terrain(float x0, float z0, float y, float sizeX, float sizeZ);

  Aabb Bounds() const;
  void Translate(const Vec3& d);
};

struct ContactInfo {
  Vec3 normal{0, 1, 0};  // from b towards a
  float depth = 0;       // > 0 penetrating, < 0 apart (within the margin)
  Vec3 point{0, 0, 0};
};

// True when a and b are no further apart than `margin` (touching counts); fills `out` if given.
bool Intersect(const Shape& a, const Shape& b, float margin, ContactInfo* out = nullptr);

// Nearest entry of the ray (origin, unit direction) into the shape within maxDistance. A ray that
// starts inside a shape does not hit it; a terrain is hit only on its surface, from above.
bool RaycastShape(const Shape& s, const Vec3& origin, const Vec3& dir, float maxDistance, float& distance,
                  Vec3& normal);

// Closest points between segments [p1,q1] and [p2,q2].
void ClosestSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, Vec3& c1, Vec3& c2);
Vec3 ClosestPointOnSegment(const Vec3& p, const Vec3& a, const Vec3& b);

// Unit axis i of an object-to-world matrix and the scale along it (a vanished axis keeps its
// direction with scale 0).
Vec3 AxisOfMatrix(const Mat4& m, int i, float& scale);

}  // namespace physics
}  // namespace fw
