/*
 * Answers nearest-point, path and ray queries against a built Detour mesh. Each query resets its
 * output, gives up on an empty mesh and turns the area mask into a filter; path and ray then snap
 * their start onto a polygon, because Detour searches from a polygon reference. They share the one
 * query object in impl_ and overwrite its search state, so calls must not overlap.
 */
#include "engine/nav/NavMeshData.h"

#include <DetourCommon.h>

#include <cmath>

#include "engine/nav/NavMeshDataImpl.h"

namespace fw {

using namespace navdetail;

NavMeshData::NavMeshData() = default;
// Defined here, where Impl is a complete type, because the unique_ptr has to delete it.
NavMeshData::~NavMeshData() = default;

// A mesh without tiles counts as empty too. The queries test this before they dereference impl_,
// which starts out null.
bool NavMeshData::empty() const { return !impl_ || !impl_->mesh || impl_->tiles == 0; }
int NavMeshData::tileCount() const { return impl_ ? impl_->tiles : 0; }
int NavMeshData::polygonCount() const { return impl_ ? impl_->polys : 0; }
dtNavMesh* NavMeshData::detourMesh() const { return impl_ ? impl_->mesh : nullptr; }

bool NavMeshData::SamplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance, int areaMask) const {
  hit = NavMeshHit{};
  if (empty()) return false;
  const dtQueryFilter f = MakeFilter(areaMask);
  float pos[3], nearest[3], dist = 0;
  ToDt(source, pos);
  dtPolyRef ref = 0;
  if (!NearestPoint(*impl_->query, f, pos, maxDistance, &ref, nearest, &dist)) return false;
  hit.position = FromDt(nearest);
  hit.distance = dist;
  hit.mask = AreaMaskOf(*impl_->mesh, ref);
  // Reports a constant up vector, not the slope of the polygon found.
  hit.normal = math::kUp;
  hit.hit = true;
  return true;
}

bool NavMeshData::CalculatePath(const Vec3& source, const Vec3& target, int areaMask, NavMeshPath& path) const {
  path.ClearCorners();
  if (empty()) return false;
  const dtQueryFilter f = MakeFilter(areaMask);
  // End points may lie this far off the mesh: height 2 and radius 0.5 give max(2, 1) = 2.
  const float snap = std::max(settings_.agentHeight, settings_.agentRadius * 2);
  float spos[3], tpos[3], sNear[3], tNear[3];
  ToDt(source, spos);
  ToDt(target, tpos);
  dtPolyRef sref = 0, tref = 0;
  if (!NearestPoint(*impl_->query, f, spos, snap, &sref, sNear, nullptr)) return false;
  if (!NearestPoint(*impl_->query, f, tpos, snap, &tref, tNear, nullptr)) return false;
  constexpr int kMaxPolys = 1024;
  dtPolyRef polys[kMaxPolys];
  int npolys = 0;
  dtStatus st = impl_->query->findPath(sref, tref, sNear, tNear, &f, polys, &npolys, kMaxPolys);
  if (dtStatusFailed(st) || npolys == 0) return false;
  // If the target can't be reached, Detour still succeeds with a route to the polygon it found
  // nearest to it, so the last polygon differs from tref.
  bool partial = polys[npolys - 1] != tref || dtStatusDetail(st, DT_PARTIAL_RESULT);
  float endPos[3];
  dtVcopy(endPos, tNear);
  // Moves the end onto the last polygon reached, so the corners stop there and not at the
  // unreachable target.
  if (polys[npolys - 1] != tref) impl_->query->closestPointOnPoly(polys[npolys - 1], tNear, endPos, nullptr);
  constexpr int kMaxCorners = 256;
  float straight[kMaxCorners * 3];
  int nstraight = 0;
  st = impl_->query->findStraightPath(sNear, endPos, polys, npolys, straight, nullptr, nullptr, &nstraight, kMaxCorners);
  if (dtStatusFailed(st) || nstraight == 0) return false;
  for (int i = 0; i < nstraight; ++i) path.corners.push_back(FromDt(&straight[i * 3]));
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

bool NavMeshData::Raycast(const Vec3& source, const Vec3& target, NavMeshHit& hit, int areaMask) const {
  hit = NavMeshHit{};
  if (empty()) return false;
  const dtQueryFilter f = MakeFilter(areaMask);
  const float snap = std::max(settings_.agentHeight, settings_.agentRadius * 2);
  float spos[3], tpos[3], sNear[3];
  ToDt(source, spos);
  ToDt(target, tpos);
  dtPolyRef sref = 0;
  // A start with no mesh within snap counts as blocked on the spot: distance 0 at the unsnapped
  // source.
  if (!NearestPoint(*impl_->query, f, spos, snap, &sref, sNear, nullptr)) {
    hit.position = source;
    hit.distance = 0;
    hit.hit = true;
    return true;
  }
  float t = 0, normal[3] = {0, 0, 0};
  constexpr int kMaxPolys = 256;
  dtPolyRef polys[kMaxPolys];
  int npolys = 0;
  if (dtStatusFailed(impl_->query->raycast(sref, sNear, tpos, &f, &t, normal, polys, &npolys, kMaxPolys))) return false;
  // Detour sets t to FLT_MAX when the ray meets no wall, hence the clamp to 1. With t = 0.25 on a
  // level 8 unit ray, the hit lies 2 units out.
  const bool blocked = t <= 1.0f;
  const float tt = blocked ? t : 1.0f;
  float end[3];
  dtVlerp(end, sNear, tpos, tt);
  if (npolys > 0) {
    float h = 0;
    // The ray runs in the xz plane, so the interpolated y can leave the surface; the last polygon
    // supplies the real height before the distance is measured.
    if (dtStatusSucceed(impl_->query->getPolyHeight(polys[npolys - 1], end, &h))) end[1] = h;
    hit.mask = AreaMaskOf(*impl_->mesh, polys[npolys - 1]);
  }
  hit.position = FromDt(end);
  hit.normal = FromDt(normal);
  hit.distance = dtVdist(sNear, end);
  hit.hit = blocked;
  return blocked;
}

}  // namespace fw
