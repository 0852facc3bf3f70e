#include "engine/render/LightTiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fw {

ScreenRect ProjectBounds(const Mat4& viewProj, const Bounds& b, const ScreenRect& viewport) {
  // The corners in clip space; the part of the box behind the near limit is cut away along the
  // edges that cross it, so that a box the camera stands in still projects to what lies ahead.
  constexpr float kNear = 1e-3f;
  Vec4 c[8];
  const Vec3 mn = b.min(), mx = b.max();
  for (int i = 0; i < 8; ++i) c[i] = viewProj * Vec4(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z, 1);
  float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
  bool any = false;
  auto take = [&](const Vec4& p) {
    for (int k = 0; k < 2; ++k) {
      float v = std::clamp((k == 0 ? p.x : p.y) / p.w, -1e4f, 1e4f);
      lo[k] = std::min(lo[k], v);
      hi[k] = std::max(hi[k], v);
    }
    any = true;
  };
  for (int i = 0; i < 8; ++i) {
    if (!(c[i].w > kNear)) continue;
    take(c[i]);
    for (int bit = 1; bit < 8; bit <<= 1) {
      const Vec4& o = c[i ^ bit];
      if (o.w > kNear) continue;
      float t = (c[i].w - kNear) / (c[i].w - o.w);  // along the edge to where it crosses
      take(c[i] + (o - c[i]) * t);
    }
  }
  if (!any) return ScreenRect{};
  const float w = float(viewport.x1 - viewport.x0), h = float(viewport.y1 - viewport.y0);
  auto px = [&](float ndc, float size, int origin, bool up) {
    float v = origin + (ndc * 0.5f + 0.5f) * size;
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

// The object's bounds cut into boxes of about kPartSize a side (at most kMaxParts of them): a
// light's reach on screen is that of the parts it reaches, which follows a lamp's round pool
// across a lawn or along a hedge much closer than one box about the whole would.
constexpr float kPartSize = 8;
constexpr int kMaxParts = 64;

std::vector<Bounds> Parts(const Bounds& b) {
  int n[3];
  for (int k = 0; k < 3; ++k) n[k] = std::clamp(int(std::ceil(2 * b.extents[k] / kPartSize)), 1, kMaxParts);
  while (n[0] * n[1] * n[2] > kMaxParts) {
    int k = n[0] >= n[1] && n[0] >= n[2] ? 0 : n[1] >= n[2] ? 1 : 2;
    n[k] = (n[k] + 1) / 2;
  }
  std::vector<Bounds> out;
  out.reserve(size_t(n[0] * n[1] * n[2]));
  const Vec3 mn = b.min();
  const Vec3 step(2 * b.extents.x / n[0], 2 * b.extents.y / n[1], 2 * b.extents.z / n[2]);
  for (int i = 0; i < n[0]; ++i)
    for (int j = 0; j < n[1]; ++j)
      for (int k = 0; k < n[2]; ++k) {
        Bounds p;
        p.extents = step * 0.5f;
        p.center = mn + Vec3(float(i) + 0.5f, float(j) + 0.5f, float(k) + 0.5f) * step;
        out.push_back(p);
      }
  return out;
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
  if (objectRect.empty() || n == 0) {
    out.push_back({objectRect, pick});
    return out;
  }
  // Cells on a grid fixed to the viewport, so that neighbouring objects cut alike; each holds the
  // set of candidates whose reach shows on it.
  const int cx0 = (objectRect.x0 - viewport.x0) / cell, cx1 = (objectRect.x1 - 1 - viewport.x0) / cell + 1;
  const int cy0 = (objectRect.y0 - viewport.y0) / cell, cy1 = (objectRect.y1 - 1 - viewport.y0) / cell + 1;
  const int cw = cx1 - cx0, ch = cy1 - cy0;
  std::vector<uint32_t> reached(size_t(cw * ch), 0);
  const std::vector<Bounds> parts = Parts(b);
  std::vector<ScreenRect> partRects(parts.size());
  for (size_t p = 0; p < parts.size(); ++p) {
    ScreenRect& r = partRects[p];
    r = ProjectBounds(viewProj, parts[p], viewport);
    r.x0 = std::max(r.x0, objectRect.x0), r.y0 = std::max(r.y0, objectRect.y0);
    r.x1 = std::min(r.x1, objectRect.x1), r.y1 = std::min(r.y1, objectRect.y1);
  }
  bool everywhere = true;  // every candidate reaches every part
  for (int i = 0; i < n; ++i)
    for (size_t p = 0; p < parts.size(); ++p) {
      const ScreenRect& r = partRects[p];
      if (r.empty()) continue;
      if (!LightReaches(lights[cand[i]], parts[p])) {
        everywhere = false;
        continue;
      }
      const int ax0 = (r.x0 - viewport.x0) / cell - cx0, ax1 = (r.x1 - 1 - viewport.x0) / cell - cx0;
      const int ay0 = (r.y0 - viewport.y0) / cell - cy0, ay1 = (r.y1 - 1 - viewport.y0) / cell - cy0;
      for (int y = std::max(ay0, 0); y <= std::min(ay1, ch - 1); ++y)
        for (int x = std::max(ax0, 0); x <= std::min(ax1, cw - 1); ++x) reached[size_t(y * cw + x)] |= 1u << i;
    }
  if (everywhere && pick.spareCount == 0) {
    out.push_back({objectRect, pick});
    return out;
  }
  auto cellRect = [&](int cx, int cy) {
    ScreenRect r{viewport.x0 + cx * cell, viewport.y0 + cy * cell, viewport.x0 + (cx + 1) * cell,
                 viewport.y0 + (cy + 1) * cell};
    r.x0 = std::max(r.x0, objectRect.x0), r.y0 = std::max(r.y0, objectRect.y0);
    r.x1 = std::min(r.x1, objectRect.x1), r.y1 = std::min(r.y1, objectRect.y1);
    return r;
  };
  // Runs of one set along each row, then runs of rows with the same span and set stacked into
  // one piece.
  struct Run {
    int x0, x1, y0, y1;
    uint32_t set;
  };
  std::vector<Run> open, done;
  for (int cy = cy0; cy < cy1; ++cy) {
    std::vector<Run> row;
    for (int cx = cx0; cx < cx1; ++cx) {
      const ScreenRect r = cellRect(cx, cy);
      const uint32_t all = reached[size_t((cy - cy0) * cw + (cx - cx0))];
      uint32_t set = 0;
      int taken = 0;
      for (int i = 0; i < n && taken < maxPixel; ++i)
        if (all & (1u << i)) {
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
