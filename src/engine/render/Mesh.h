// Triangle meshes, all made procedurally (boxes, planes, cylinders, spheres, capsules, quads).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fw {

struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};  // half size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  void Encapsulate(const Vec3& p);
  bool Intersects(const Bounds& o) const;
  // Bounds of this box after a transform (the box of the eight transformed corners).
  Bounds Transformed(const Mat4& m) const;
};

class Mesh {
 public:
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  // Triangles; front faces wind clockwise seen from outside (left-handed world); the GL backend
  // converts in one place.
  std::vector<uint32_t> indices;
  Bounds bounds;
  uint64_t version = 1;
  // The same flat surface in as few triangles as it takes (a plane's cells as one), made with
  // it: where no per-vertex light falls on it the two look the same, and the fewer triangles
  // cost a software rasteriser far less. Only good while `version` is still `coarseVersion`.
  std::shared_ptr<Mesh> coarse;
  uint64_t coarseVersion = 0;
  const Mesh* CoarseOrNull() const { return coarse && coarseVersion == version ? coarse.get() : nullptr; }

  void RecalculateBounds();

  // Unit shapes centred at the origin unless told.
  static std::shared_ptr<Mesh> Box(const Vec3& size = {1, 1, 1});
  // A plane in x/z facing +y, `size` x `size`, split into `cells` x `cells` quads; uv 0..1 (or `uvRepeat`).
  static std::shared_ptr<Mesh> Plane(float sizeX = 10, float sizeZ = 10, int cells = 1, float uvRepeat = 1);
  // A quad in x/y facing -z (towards a viewer in front of it), uv 0..1 across.
  static std::shared_ptr<Mesh> Quad(float width = 1, float height = 1);
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int segments = 16);
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 12);
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 16);
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace fw
