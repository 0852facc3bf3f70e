/*
 * Appends ground geometry to flat arrays, a rectangle passing through AddQuad to AddVertex and
 * AddTriangle, and works out the world corners of obstacle boxes.
 */
#include "engine/nav/NavTypes.h"

namespace fw {

void ObstacleBox::Corners(Vec3 out[8]) const {
  const Vec3& h = halfExtents;
  const Vec3 local[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z},
                         {-h.x, h.y, -h.z},  {h.x, h.y, -h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
  for (int i = 0; i < 8; ++i) out[i] = center + rotation * local[i];
}

int NavBuildInput::AddVertex(const Vec3& v) {
  verts.push_back(v.x);
  verts.push_back(v.y);
  verts.push_back(v.z);
  // The count already includes the new vertex, so the first call on empty input returns 0.
  return vertexCount() - 1;
}

void NavBuildInput::AddTriangle(int a, int b, int c) {
  tris.push_back(a);
  tris.push_back(b);
  tris.push_back(c);
}

void NavBuildInput::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  const int ia = AddVertex(a), ib = AddVertex(b), ic = AddVertex(c), id = AddVertex(d);
  AddTriangle(ia, ib, ic);
  AddTriangle(ia, ic, id);
}

void NavBuildInput::AddGroundRect(float x0, float z0, float x1, float z1, float y) {
  // With x0 < x1 and z0 < z1, this corner order makes both triangles' normals point up (+y).
  AddQuad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0});
}

}  // namespace fw
