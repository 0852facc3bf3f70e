#include "engine/render/LightTiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fw {

ScreenRect ProjectBounds(const Mat4& viewProj, const Bounds& b, const ScreenRect& viewport) {
  float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
  const Vec3 mn = b.min(), mx = b.max();
  for (int c = 0; c < 8; ++c) {
    Vec4 p = viewProj * Vec4(c & 1 ? mx.x : mn.x, c & 2 ? mx.y : mn.y, c & 4 ? mx.z : mn.z, 1);
    // A corner at or behind the eye: its projection says nothing, take the whole view.
    if (!(p.w > 1e-4f)) return viewport;
    for (int k = 0; k < 2; ++k) {
      float v = (k == 0 ? p.x : p.y) / p.w;
      lo[k] = std::min(lo[k], v);
      hi[k] = std::max(hi[k], v);
    }
  }
  const float w = float(viewport.x1 - viewport.x0), h = float(viewport.y1 - viewport.y0);
  auto px = [&](float ndc, float size, int origin, bool up) {
    float v = origin + (ndc * 0.5f + 0.5f) * size;
    v = std::clamp(v, -1e6f, 1e6f);
    return up ? int(std::ceil(v)) + 1 : int(std::floor(v)) - 1;
  };
  ScreenRect r{px(lo[0], w, viewport.x0, false), px(lo[1], h, viewport.y0, false), px(hi[0], w, viewport.x0, true),
               px(hi[1], h, viewport.y0, true)};
  r.x0 = std::max(r.x0, viewport.x0), r.y0 = std::max(r.y0, viewport.y0);
  r.x1 = std::min(r.x1, viewport.x1), r.y1 = std::min(r.y1, viewport.y1);
  if (r.empty()) return ScreenRect{};
  return r;
}

namespace {

// The part of `b` that light `l` can reach: the box of its range about it, within the bounds.
bool ReachBox(const FrameLight& l, const Bounds& b, Bounds& out) {
  if (l.type == LightType::Directional) {
    out = b;
    return true;
  }
  Vec3 lo = glm::max(b.min(), l.position - Vec3(l.range)), hi = glm::min(b.max(), l.position + Vec3(l.range));
  if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return false;
  out.center = (lo + hi) * 0.5f;
  out.extents = (hi - lo) * 0.5f;
  return true;
}

bool Overlaps(const ScreenRect& a, const ScreenRect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

}  // namespace

std::vector<LitPiece> SplitByLightReach(const std::vector<FrameLight>& lights, const LightPick& pick, const Bounds& b,
                                        const Mat4& viewProj, const ScreenRect& viewport, const ScreenRect& objectRect,
                                        int maxPixel, int cell) {
  std::vector<LitPiece> out;
  maxPixel = std::clamp(maxPixel, 0, 4);
  cell = std::max(cell, 1);
  // The candidates in the order the whole took them: forced ones in slots, spare forced ones,
  // then the automatic ones in slots.
  int cand[4 + LightPick::kMaxSpare];
  int n = 0;
  for (int i = 0; i < pick.pixelCount; ++i)
    if (lights[pick.pixel[i]].mode == LightRenderMode::ForcePixel) cand[n++] = pick.pixel[i];
  for (int i = 0; i < pick.spareCount; ++i) cand[n++] = pick.spare[i];
  for (int i = 0; i < pick.pixelCount; ++i)
    if (lights[pick.pixel[i]].mode != LightRenderMode::ForcePixel) cand[n++] = pick.pixel[i];
  ScreenRect reach[4 + LightPick::kMaxSpare];
  bool partial = false;
  for (int i = 0; i < n; ++i) {
    Bounds rb;
    reach[i] = ReachBox(lights[cand[i]], b, rb) ? ProjectBounds(viewProj, rb, viewport) : ScreenRect{};
    if (!(reach[i].x0 <= objectRect.x0 && reach[i].y0 <= objectRect.y0 && reach[i].x1 >= objectRect.x1 &&
          reach[i].y1 >= objectRect.y1))
      partial = true;
  }
  if (objectRect.empty() || n == 0 || (!partial && pick.spareCount == 0)) {
    out.push_back({objectRect, pick});
    return out;
  }
  // Cells on a grid fixed to the viewport, so that neighbouring objects cut alike.
  const int cx0 = (objectRect.x0 - viewport.x0) / cell, cx1 = (objectRect.x1 - 1 - viewport.x0) / cell + 1;
  const int cy0 = (objectRect.y0 - viewport.y0) / cell, cy1 = (objectRect.y1 - 1 - viewport.y0) / cell + 1;
  auto cellRect = [&](int cx, int cy) {
    ScreenRect r{viewport.x0 + cx * cell, viewport.y0 + cy * cell, viewport.x0 + (cx + 1) * cell,
                 viewport.y0 + (cy + 1) * cell};
    r.x0 = std::max(r.x0, objectRect.x0), r.y0 = std::max(r.y0, objectRect.y0);
    r.x1 = std::min(r.x1, objectRect.x1), r.y1 = std::min(r.y1, objectRect.y1);
    return r;
  };
  // Which candidates each cell takes, as a bit set; then runs of one set along each row, and runs
  // of rows with the same span and set stacked into one piece.
  struct Run {
    int x0, x1, y0, y1;
    uint32_t set;
  };
  std::vector<Run> open, done;
  for (int cy = cy0; cy < cy1; ++cy) {
    std::vector<Run> row;
    for (int cx = cx0; cx < cx1; ++cx) {
      const ScreenRect r = cellRect(cx, cy);
      uint32_t set = 0;
      int taken = 0;
      for (int i = 0; i < n && taken < maxPixel; ++i)
        if (Overlaps(reach[i], r)) {
          set |= 1u << i;
          ++taken;
        }
      if (!row.empty() && row.back().set == set && row.back().x1 == r.x0)
        row.back().x1 = r.x1;
      else
        row.push_back({r.x0, r.x1, r.y0, r.y1, set});
    }
    std::vector<Run> next;
    for (Run& r : row) {
      auto up = std::find_if(open.begin(), open.end(),
                             [&](const Run& o) { return o.x0 == r.x0 && o.x1 == r.x1 && o.set == r.set && o.y1 == r.y0; });
      if (up != open.end()) {
        r.y0 = up->y0;
        open.erase(up);
      }
      next.push_back(r);
    }
    done.insert(done.end(), open.begin(), open.end());
    open.swap(next);
  }
  done.insert(done.end(), open.begin(), open.end());
  for (const Run& r : done) {
    LitPiece p;
    p.rect = {r.x0, r.y0, r.x1, r.y1};
    p.lights.vertexCount = pick.vertexCount;
    for (int i = 0; i < pick.vertexCount; ++i) p.lights.vertex[i] = pick.vertex[i];
    // Slots in the order the whole ranked them.
    for (int i = 0; i < n; ++i)
      if (r.set & (1u << i)) p.lights.pixel[p.lights.pixelCount++] = cand[i];
    out.push_back(p);
  }
  return out;
}

}  // namespace fw
