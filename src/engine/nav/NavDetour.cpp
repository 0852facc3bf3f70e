/*
 * Builds Detour filters from area masks and finds the true nearest surface point. NearestPoint
 * runs box queries of growing size; Detour hands the polygons of each box to ClosestPolyQuery,
 * whose best result carries over from one box to the next.
 */
#include "engine/nav/NavDetour.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace fw::navdetail {

dtQueryFilter MakeFilter(int areaMask) {
  dtQueryFilter f;
  f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  f.setExcludeFlags(0);
  return f;
}

namespace {
class ClosestPolyQuery : public dtPolyQuery {
 public:
  ClosestPolyQuery(const dtNavMeshQuery& q, const float* pos) : q_(q), pos_(pos) {}
  void process(const dtMeshTile* /*tile*/, dtPoly** /*polys*/, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float pt[3];
      bool over = false;
      if (dtStatusFailed(q_.closestPointOnPoly(refs[i], pos_, pt, &over))) continue;
      const float d2 = dtVdistSqr(pos_, pt);
      if (d2 < bestD2) {
        bestD2 = d2;
        best = refs[i];
        dtVcopy(bestPt, pt);
      }
    }
  }
  float bestD2 = FLT_MAX;
  dtPolyRef best = 0;
  float bestPt[3] = {0, 0, 0};

 private:
  const dtNavMeshQuery& q_;
  const float* pos_;
};
}  // namespace

bool NearestPoint(const dtNavMeshQuery& q, const dtQueryFilter& f, const float* pos, float maxDist,
                  dtPolyRef* ref, float* nearest, float* dist) {
  // Written as a negation so that NaN is refused along with negative distances.
  if (!(maxDist >= 0)) return false;
  ClosestPolyQuery cq(q, pos);
  float h = std::min(maxDist, 2.0f);
  for (;;) {
    const float ext[3] = {h, h, h};
    q.queryPolygons(pos, ext, &f, &cq);
    if (cq.best && cq.bestD2 <= h * h) break;  // nothing outside the cube can be closer
    if (h >= maxDist) break;
    // With maxDist 10 the half extents run 2, 8, 10.
    h = std::min(maxDist, h * 4);
  }
  // A cube's corners lie farther out than maxDist, so the true distance is tested once more.
  if (!cq.best || cq.bestD2 > maxDist * maxDist) return false;
  if (ref) *ref = cq.best;
  if (nearest) dtVcopy(nearest, cq.bestPt);
  if (dist) *dist = std::sqrt(cq.bestD2);
  return true;
}

int AreaMaskOf(const dtNavMesh& mesh, dtPolyRef ref) {
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  // A ref that does not resolve yields 0, which shares no bit with any mask.
  if (dtStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly)) || !poly) return 0;
  return 1 << poly->getArea();
}

}  // namespace fw::navdetail
