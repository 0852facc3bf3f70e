// NavMeshData::Build: Recast voxelises the input tile by tile (on worker threads when asked) and
// Detour takes the tiles. The queries on the result live in NavMeshData.cpp.
#include "engine/nav/NavMeshData.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/nav/NavDetour.h"
#include "engine/nav/NavMeshDataImpl.h"

namespace fw {

using namespace navdetail;

namespace {

// One tile's Detour data, null when the tile came out empty. The buffer is owned by whoever holds
// this struct until the mesh accepts it; the struct itself frees nothing.
struct TileData {
  unsigned char* data = nullptr;
  int size = 0;
  int polys = 0;
};

// Triangles of one kind (ground or obstacle) and the tiles each one touches.
struct TriSet {
  // The vertex and index arrays are borrowed and must outlive the set; `areas` holds one entry per
  // triangle.
  const float* verts = nullptr;
  int nverts = 0;
  const int* tris = nullptr;
  std::vector<unsigned char> areas;
  std::vector<std::vector<int>> perTile;  // triangle indices by tile
};

// Lists each triangle under the tiles its bounding rectangle on the ground touches, widened by the
// border, since a tile also rasterises a margin of its neighbours. With tiles 10 wide and a border
// of 1, a triangle from x 8 to 9.5 reaches 10.5 and goes into columns 0 and 1. One wholly outside
// the grid ends up with x0 > x1 or y0 > y1 and is listed nowhere.
void Bucket(TriSet& set, int ntris, const float* bmin, float tileWorld, float border, int tw, int th) {
  set.perTile.assign(static_cast<size_t>(tw) * th, {});
  for (int t = 0; t < ntris; ++t) {
    float mn[2] = {1e30f, 1e30f}, mx[2] = {-1e30f, -1e30f};
    for (int k = 0; k < 3; ++k) {
      const float* v = &set.verts[set.tris[t * 3 + k] * 3];
      mn[0] = std::min(mn[0], v[0]);
      mx[0] = std::max(mx[0], v[0]);
      mn[1] = std::min(mn[1], v[2]);
      mx[1] = std::max(mx[1], v[2]);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor((mn[0] - border - bmin[0]) / tileWorld)));
    const int x1 = std::min(tw - 1, static_cast<int>(std::floor((mx[0] + border - bmin[0]) / tileWorld)));
    const int y0 = std::max(0, static_cast<int>(std::floor((mn[1] - border - bmin[2]) / tileWorld)));
    const int y1 = std::min(th - 1, static_cast<int>(std::floor((mx[1] + border - bmin[2]) / tileWorld)));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) set.perTile[static_cast<size_t>(y) * tw + x].push_back(t);
  }
}

// Rasterises the set's triangles of one tile into the heightfield.
bool Rasterize(rcContext& ctx, const TriSet& set, size_t tile, rcHeightfield& hf, int mergeThr,
               std::vector<int>& tris, std::vector<unsigned char>& areas) {
  const std::vector<int>& list = set.perTile[tile];
  // Nothing to draw is a success; false is kept for a failure in Recast.
  if (list.empty()) return true;
  tris.clear();
  areas.clear();
  for (int t : list) {
    // Only indices are copied. They still refer to the set's full vertex array, so no renumbering
    // is needed.
    tris.insert(tris.end(), set.tris + t * 3, set.tris + t * 3 + 3);
    areas.push_back(set.areas[t]);
  }
  return rcRasterizeTriangles(&ctx, set.verts, set.nverts, tris.data(), areas.data(),
                              static_cast<int>(areas.size()), hf, mergeThr);
}

// An obstacle's footprint (convex hull of its corners seen from above) and height range.
struct Footprint {
  std::vector<float> verts;  // x, y, z per hull vertex
  float hmin = 0, hmax = 0;
  float bmin[2] = {0, 0}, bmax[2] = {0, 0};
};

// Grown by half a cell each way, so that every cell the box touches counts as covered (cells are
// marked by their centres).
Footprint MakeFootprint(const ObstacleBox& box, float halfCell) {
  Vec3 c[8];
  box.Corners(c);
  Footprint f;
  f.hmin = f.hmax = c[0].y;
  // The 8 corners, each shifted four ways, give 32 points; Vec2's y holds the world z.
  std::vector<Vec2> pts;
  for (const Vec3& v : c) {
    for (float dx : {-halfCell, halfCell})
      for (float dz : {-halfCell, halfCell}) pts.push_back({v.x + dx, v.z + dz});
    f.hmin = std::min(f.hmin, v.y);
    f.hmax = std::max(f.hmax, v.y);
  }
  // Monotone chain hull.
  std::sort(pts.begin(), pts.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Positive when o, a, b turn left. Popping on <= 0 also drops collinear and duplicate points,
  // which a box seen from above has plenty of.
  auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  std::vector<Vec2> hull(pts.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The way back over the sorted points. `t` keeps the pops from eating into the half of the hull
  // already finished.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
    hull[k++] = pts[i - 1];
  }
  // The second pass ends on the starting point, so the last entry is a duplicate.
  hull.resize(k > 1 ? k - 1 : k);
  f.bmin[0] = f.bmin[1] = 1e30f;
  f.bmax[0] = f.bmax[1] = -1e30f;
  for (const Vec2& h : hull) {
    f.verts.insert(f.verts.end(), {h.x, f.hmin, h.y});
    f.bmin[0] = std::min(f.bmin[0], h.x);
    f.bmax[0] = std::max(f.bmax[0], h.x);
    f.bmin[1] = std::min(f.bmin[1], h.y);
    f.bmax[1] = std::max(f.bmax[1], h.y);
  }
  return f;
}

struct RecastTile {
  rcHeightfield* hf = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  // Cleans up after each early return of BuildTile; Recast's free functions accept null for stages
  // not reached.
  ~RecastTile() {
    rcFreeHeightField(hf);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

// Takes one tile from triangles to Detour data: heightfield, compact heightfield, regions,
// contours, polygons, detail mesh. A failed stage or an empty result returns a TileData without
// data, which Build skips. It writes only to its own locals and the caller's scratch buffers, so
// several threads may run it on the same inputs.
TileData BuildTile(rcContext& ctx, const rcConfig& base, const NavBuildSettings& s, int tx, int ty,
                   const TriSet& ground, const TriSet& solids, const std::vector<Footprint>& footprints,
                   int tw, std::vector<int>& scratchTris,
                   std::vector<unsigned char>& scratchAreas) {
  TileData out;
  const size_t tile = static_cast<size_t>(ty) * tw + tx;
  // Obstacles alone yield nothing to walk on, so a tile without ground is skipped before any
  // allocation.
  if (ground.perTile[tile].empty()) return out;

  rcConfig cfg = base;
  const float tileWorld = cfg.tileSize * cfg.cs;
  cfg.bmin[0] = base.bmin[0] + tx * tileWorld;
  cfg.bmin[2] = base.bmin[2] + ty * tileWorld;
  cfg.bmax[0] = base.bmin[0] + (tx + 1) * tileWorld;
  cfg.bmax[2] = base.bmin[2] + (ty + 1) * tileWorld;
  // The border is added around the tile's own square. With 64 cells of 0.25 and a border of 5,
  // column 2 covers 32 to 48 from the origin and is rasterised from 30.75 to 49.25, which is the
  // 74 cells of cfg.width.
  cfg.bmin[0] -= cfg.borderSize * cfg.cs;
  cfg.bmin[2] -= cfg.borderSize * cfg.cs;
  cfg.bmax[0] += cfg.borderSize * cfg.cs;
  cfg.bmax[2] += cfg.borderSize * cfg.cs;

  RecastTile rt;
  rt.hf = rcAllocHeightfield();
  if (!rt.hf || !rcCreateHeightfield(&ctx, *rt.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return out;
  // Ground first, then the obstacles' faces: their spans carry no area, so roofs are never
  // walkable and the ground under a low overhang loses its clearance.
  if (!Rasterize(ctx, ground, tile, *rt.hf, cfg.walkableClimb, scratchTris, scratchAreas)) return out;
  if (!Rasterize(ctx, solids, tile, *rt.hf, cfg.walkableClimb, scratchTris, scratchAreas)) return out;

  // No ledge filter: ground is slope-filtered already, and a drop leaves its spans unconnected,
  // which the erosion below treats as an edge (it is a tenth of the build time).
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *rt.hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *rt.hf);

  rt.chf = rcAllocCompactHeightfield();
  if (!rt.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *rt.hf, *rt.chf))
    return out;
  rcFreeHeightField(rt.hf);
  // Freed early to save memory; the null keeps the destructor from freeing it twice.
  rt.hf = nullptr;
  // A box's faces leave its inside hollow: the ground within its footprint goes too, before the
  // erosion, so that the clearance is kept around it.
  for (const Footprint& f : footprints) {
    // A footprint's second coordinate is world z, hence index 1 against index 2.
    if (f.bmax[0] < cfg.bmin[0] || f.bmin[0] > cfg.bmax[0] || f.bmax[1] < cfg.bmin[2] || f.bmin[1] > cfg.bmax[2])
      continue;
    // The range starts one cell height below the box, so ground just under its base goes too,
    // while ground well below a raised box stays.
    rcMarkConvexPolyArea(&ctx, f.verts.data(), static_cast<int>(f.verts.size() / 3), f.hmin - cfg.ch, f.hmax,
                         RC_NULL_AREA, *rt.chf);
  }
  // The clearance: everything within the agent's radius of a solid or an edge goes.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *rt.chf)) return out;
  // Only the watershed partition needs a distance field, so the other two skip that cost. All must
  // run after the erosion, or regions would cover ground that has been taken away.
  switch (s.partition) {
    case NavPartition::Watershed:
      if (!rcBuildDistanceField(&ctx, *rt.chf)) return out;
      if (!rcBuildRegions(&ctx, *rt.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return out;
      break;
    case NavPartition::Monotone:
      if (!rcBuildRegionsMonotone(&ctx, *rt.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return out;
      break;
    default:
      if (!rcBuildLayerRegions(&ctx, *rt.chf, cfg.borderSize, cfg.minRegionArea)) return out;
      break;
  }

  rt.cset = rcAllocContourSet();
  if (!rt.cset || !rcBuildContours(&ctx, *rt.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *rt.cset))
    return out;
  if (rt.cset->nconts == 0) return out;
  rt.pmesh = rcAllocPolyMesh();
  if (!rt.pmesh || !rcBuildPolyMesh(&ctx, *rt.cset, cfg.maxVertsPerPoly, *rt.pmesh)) return out;
  rt.dmesh = rcAllocPolyMeshDetail();
  if (!rt.dmesh || !rcBuildPolyMeshDetail(&ctx, *rt.pmesh, *rt.chf, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *rt.dmesh))
    return out;
  // Detour indexes vertices with 16 bits and refuses a tile with 0xffff or more of them.
  if (rt.pmesh->npolys == 0 || rt.pmesh->nverts >= 0xffff) return out;

  // Polygons must carry non-zero flags or no query filter lets them through.
  for (int i = 0; i < rt.pmesh->npolys; ++i) {
    // RC_WALKABLE_AREA is 63, far too high to be shifted into a 16-bit flag, so it is replaced
    // before the flag is made.
    if (rt.pmesh->areas[i] == RC_WALKABLE_AREA) rt.pmesh->areas[i] = kNavWalkableArea;
    rt.pmesh->flags[i] = static_cast<unsigned short>(1u << rt.pmesh->areas[i]);
  }

  dtNavMeshCreateParams p;
  std::memset(&p, 0, sizeof(p));
  p.verts = rt.pmesh->verts;
  p.vertCount = rt.pmesh->nverts;
  p.polys = rt.pmesh->polys;
  p.polyAreas = rt.pmesh->areas;
  p.polyFlags = rt.pmesh->flags;
  p.polyCount = rt.pmesh->npolys;
  p.nvp = rt.pmesh->nvp;
  p.detailMeshes = rt.dmesh->meshes;
  p.detailVerts = rt.dmesh->verts;
  p.detailVertsCount = rt.dmesh->nverts;
  p.detailTris = rt.dmesh->tris;
  p.detailTriCount = rt.dmesh->ntris;
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentClimb;
  p.tileX = tx;
  p.tileY = ty;
  p.tileLayer = 0;
  // These bounds no longer include the border: rcBuildContours takes it off again, so neighbouring
  // tiles meet edge to edge.
  rcVcopy(p.bmin, rt.pmesh->bmin);
  rcVcopy(p.bmax, rt.pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  // Detour copies what it needs into a new buffer, so the Recast meshes may go when `rt` does.
  if (!dtCreateNavMeshData(&p, &out.data, &out.size)) {
    out.data = nullptr;
    out.size = 0;
    return out;
  }
  out.polys = rt.pmesh->npolys;
  return out;
}

void ReportNoGround() { std::fprintf(stderr, "navmesh: no walkable ground in the build input\n"); }

}  // namespace

// Replaces the current mesh with one built from the input. The old mesh is dropped first, so a
// failed build leaves none. Steps: classify the ground by slope, turn boxes into solids and
// footprints, sort triangles into tiles, build the tiles, then hand them to one Detour mesh.
bool NavMeshData::Build(const NavBuildInput& input, const NavBuildSettings& settingsIn) {
  const auto t0 = std::chrono::steady_clock::now();
  impl_.reset();
  settings_ = settingsIn;
  bounds_ = NavBounds{};
  NavBuildSettings& s = settings_;
  // `s` refers to settings_, so the corrected values are the ones stored. The lower limits also
  // keep the divisions by voxel size below from dividing by zero.
  s.voxelSize = std::max(s.voxelSize, 0.01f);
  s.voxelHeight = std::max(s.voxelHeight, 0.01f);
  s.tileSize = std::clamp(s.tileSize, 16, 1024);
  // Common exit: records the time taken and, on failure, drops the mesh.
  auto finish = [&](bool ok) {
    buildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!ok) {
      impl_.reset();
      ReportNoGround();
    }
    return ok;
  };

  const int nverts = input.vertexCount();
  const int ntris = input.triangleCount();
  if (nverts == 0 || ntris == 0) return finish(false);
  // The loops below index the vertices unchecked, so one bad index rejects the whole input.
  for (int i : input.tris)
    if (i < 0 || i >= nverts) return finish(false);

  // Ground triangles walkable by slope, either winding.
  TriSet ground;
  ground.verts = input.verts.data();
  ground.nverts = nverts;
  ground.tris = input.tris.data();
  ground.areas.assign(ntris, RC_NULL_AREA);
  const float cosSlope = std::cos(s.agentSlope * kDeg2Rad);
  bool anyWalkable = false;
  NavBounds groundBounds;
  for (int t = 0; t < ntris; ++t) {
    const float* a = &input.verts[input.tris[t * 3] * 3];
    const float* b = &input.verts[input.tris[t * 3 + 1] * 3];
    const float* c = &input.verts[input.tris[t * 3 + 2] * 3];
    float e0[3], e1[3], n[3];
    rcVsub(e0, b, a);
    rcVsub(e1, c, a);
    rcVcross(n, e0, e1);
    const float len = std::sqrt(rcVdot(n, n));
    // A triangle without area has no normal to divide by; it stays unwalkable and does not widen
    // the bounds.
    if (len <= 0) continue;
    // The upward share of the normal is the cosine of the slope. With a limit of 45 degrees
    // (0.707), a 30 degree ramp gives 0.866 and passes, a wall gives 0 and does not.
    if (std::fabs(n[1]) / len >= cosSlope) {
      ground.areas[t] = RC_WALKABLE_AREA;
      anyWalkable = true;
    }
    for (const float* v : {a, b, c}) groundBounds.Encapsulate(FromDt(v));
  }
  if (!anyWalkable) return finish(false);

  // Bounds given with the input decide x and z, but the height is widened to take in all the
  // ground, steep parts included.
  bounds_ = input.bounds.valid() ? input.bounds : groundBounds;
  bounds_.min.y = std::min(bounds_.min.y, groundBounds.min.y);
  bounds_.max.y = std::max(bounds_.max.y, groundBounds.max.y);

  // Obstacle boxes as closed solids.
  std::vector<float> solidVerts;
  std::vector<int> solidTris;
  static const int kBoxTris[36] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                   1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
  for (const ObstacleBox& box : input.boxes) {
    Vec3 c[8];
    box.Corners(c);
    const int base = static_cast<int>(solidVerts.size() / 3);
    for (const Vec3& v : c) {
      solidVerts.insert(solidVerts.end(), {v.x, v.y, v.z});
      // Recast clips triangles to the heightfield's bounds, so the top must clear the tallest box.
      bounds_.max.y = std::max(bounds_.max.y, v.y);
    }
    for (int i : kBoxTris) solidTris.push_back(base + i);
  }
  std::vector<Footprint> footprints;
  // Just under half a cell, so a box that ends exactly on a cell border does not claim the next
  // cell as well.
  for (const ObstacleBox& box : input.boxes) footprints.push_back(MakeFootprint(box, s.voxelSize * 0.49f));
  TriSet solids;
  solids.verts = solidVerts.data();
  solids.nverts = static_cast<int>(solidVerts.size() / 3);
  solids.tris = solidTris.data();
  solids.areas.assign(solidTris.size() / 3, RC_NULL_AREA);

  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.voxelSize;
  cfg.ch = s.voxelHeight;
  cfg.walkableSlopeAngle = s.agentSlope;
  // Height rounds up and climb rounds down, so rounding never admits a lower gap or a higher step
  // than asked. With cells 0.25 high, a height of 1.9 becomes 8 cells and a climb of 0.4 becomes
  // 1.
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch)));
  cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(s.agentClimb / cfg.ch)));
  // One cell more than the radius: simplifying the outlines may cut up to 0.9 cells into the
  // clearance, and the agent's radius must stay clear everywhere.
  cfg.walkableRadius = std::max(0, static_cast<int>(std::ceil(s.agentRadius / cfg.cs))) + 1;
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 0.9f;
  // From world area to cells: 2 square units at a voxel size of 0.25 are 32 cells.
  cfg.minRegionArea = std::max(0, static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs)));
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = 6;
  cfg.tileSize = s.tileSize;
  // Wider than the erosion, so that the edge of the margin cannot eat into the tile itself. A
  // radius of 0.5 with 0.25 voxels gives a walkable radius of 3 and a border of 5.
  cfg.borderSize = cfg.walkableRadius + 2;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  // At 0 Recast adds no height samples inside the polygons.
  cfg.detailSampleDist = s.buildHeightMesh ? cfg.cs * 6 : 0;
  cfg.detailSampleMaxError = cfg.ch;
  ToDt(bounds_.min, cfg.bmin);
  ToDt(bounds_.max, cfg.bmax);
  cfg.bmin[1] -= cfg.ch;  // room for the ground's own span
  cfg.bmax[1] += cfg.ch * 2;

  int gw = 0, gh = 0;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gw, &gh);
  // Rounded up, so a partly filled last tile counts: 130 cells in tiles of 64 make 3.
  const int tw = (gw + cfg.tileSize - 1) / cfg.tileSize;
  const int th = (gh + cfg.tileSize - 1) / cfg.tileSize;
  if (tw <= 0 || th <= 0) return finish(false);
  const float tileWorld = cfg.tileSize * cfg.cs;
  const float border = cfg.borderSize * cfg.cs;
  Bucket(ground, ntris, cfg.bmin, tileWorld, border, tw, th);
  Bucket(solids, static_cast<int>(solids.areas.size()), cfg.bmin, tileWorld, border, tw, th);

  // Tiles are independent: with several threads each takes the next tile not yet built.
  std::vector<TileData> byTile(static_cast<size_t>(tw) * th);
  std::atomic<int> next{0};
  auto worker = [&] {
    // Each worker has its own context and scratch buffers; false turns off Recast's logging and
    // timers.
    rcContext ctx(false);
    std::vector<int> scratchTris;
    std::vector<unsigned char> scratchAreas;
    for (int t = next++; t < tw * th; t = next++)
      byTile[t] = BuildTile(ctx, cfg, s, t % tw, t / tw, ground, solids, footprints, tw, scratchTris, scratchAreas);
  };
  int threads = s.threads > 0 ? s.threads : static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0, which becomes 1 here; threads beyond the number of tiles
  // would find no work.
  threads = std::clamp(threads, 1, std::max(1, tw * th));
  if (threads == 1) {
    worker();
  } else {
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
  }
  std::vector<TileData> built;
  int maxTilePolys = 0;
  // Gathered in tile order after the join, so the order in which tiles enter the mesh does not
  // depend on the threads.
  for (TileData& d : byTile) {
    if (!d.data) continue;
    maxTilePolys = std::max(maxTilePolys, d.polys);
    built.push_back(d);
  }
  // For failures before the tiles are handed over, while their buffers still belong to this
  // function.
  auto freeBuilt = [&] {
    for (TileData& d : built) dtFree(d.data);
    built.clear();
  };
  if (built.empty()) return finish(false);

  // Poly refs are 32 bits: tile bits + poly bits + at least 10 salt bits.
  const int tileBits = std::max(1, static_cast<int>(std::ceil(std::log2(static_cast<double>(tw * th)))));
  const int polyBits = 22 - tileBits;
  if (polyBits < 1 || maxTilePolys > (1 << polyBits)) {
    std::fprintf(stderr, "navmesh: too many tiles or polygons for the mesh (%d x %d tiles); use larger voxels\n", tw, th);
    freeBuilt();
    impl_.reset();
    // Leaves without `finish`, so the message above is not followed by the one about missing
    // ground.
    buildMs_ = 0;
    return false;
  }
  auto impl = std::make_unique<Impl>();
  impl->mesh = dtAllocNavMesh();
  dtNavMeshParams params;
  std::memset(&params, 0, sizeof(params));
  // The origin and tile size must match those BuildTile used, since Detour finds a tile from a
  // position through them.
  rcVcopy(params.orig, cfg.bmin);
  params.tileWidth = tileWorld;
  params.tileHeight = tileWorld;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  if (!impl->mesh || dtStatusFailed(impl->mesh->init(&params))) {
    freeBuilt();
    return finish(false);
  }
  for (TileData& d : built) {
    // With this flag the mesh frees the buffer once it has accepted it. A refused buffer is still
    // ours, so it is freed here and the build goes on without that tile.
    if (dtStatusFailed(impl->mesh->addTile(d.data, d.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(d.data);
      continue;
    }
    ++impl->tiles;
    impl->polys += d.polys;
  }
  // Only the pointers are dropped: the buffers now belong to the mesh or have been freed.
  built.clear();
  impl->query = dtAllocNavMeshQuery();
  if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, kNavMaxQueryNodes))) return finish(false);
  // Published only once both mesh and query are ready. If no tile was accepted, `finish` drops it
  // again.
  impl_ = std::move(impl);
  return finish(impl_->tiles > 0);
}

}  // namespace fw
