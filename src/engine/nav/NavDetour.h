// Internal to the navigation layer: conversions and queries shared by the mesh and the crowds.
// Includes Detour, so only the layer's own .cpp files include it.
#pragma once
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/nav/NavTypes.h"

namespace fw::navdetail {

inline void ToDt(const Vec3& v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
inline Vec3 FromDt(const float* p) { return {p[0], p[1], p[2]}; }

// Polygons carry the flag 1 << area, so an area mask is directly the include flags.
dtQueryFilter MakeFilter(int areaMask);

// Nearest point on the mesh within a true distance of `pos`. Detour's own search takes a box and
// picks by its own measure; this grows a cube around `pos` and keeps the closest point found,
// stopping once that point lies within the cube searched (nothing outside can be closer).
bool NearestPoint(const dtNavMeshQuery& q, const dtQueryFilter& f, const float* pos, float maxDist,
                  dtPolyRef* ref, float* nearest, float* dist);

int AreaMaskOf(const dtNavMesh& mesh, dtPolyRef ref);

}  // namespace fw::navdetail
