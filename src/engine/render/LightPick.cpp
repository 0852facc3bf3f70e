/*
 * Turns the scene's lights into per-frame snapshots and ranks them for each object by render mode
 * and importance. The sun is found first, so that gathering can leave it out; the gathered vector
 * is then what the grid and the picks index into. A grid therefore has to be rebuilt whenever that
 * vector changes. Picking with the grid only narrows the candidates, since both ways run the same
 * ranking and the exact reach test is made there.
 */
#include "engine/render/LightPick.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace fw {

// The comparison is strict, so of equally bright suns the first in the list wins. Null when no
// live directional light exists.
const Light* FindSun(const std::vector<Light*>& lights) {
  const Light* sun = nullptr;
  for (const Light* l : lights)
    if (l->type == LightType::Directional && l->live() && (!sun || l->intensity > sun->intensity))
      sun = l;
  return sun;
}

std::vector<FrameLight> GatherLights(const std::vector<Light*>& lights, const Light* sun) {
  std::vector<FrameLight> out;
  for (const Light* l : lights) {
    // Directional lights other than the sun stay in and compete for slots like lamps.
    if (l == sun || !l->live() || l->intensity <= 0) continue;
    if (l->type != LightType::Directional && l->range <= 0) continue;
    const Transform* t = l->transform();
    FrameLight f;
    f.light = l;
    f.type = l->type;
    f.mode = l->renderMode;
    f.position = t->position();
    f.direction = t->forward();
    f.intensity = l->intensity;
    f.range = l->range;
    // Half the full cone angle, so 30 degrees gives 15. The clamp keeps the half angle within 0.5
    // to 89.5 degrees, where sine and cosine are both positive, as the cone test in Importance
    // needs.
    float half = std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
    f.cosHalf = std::cos(half);
    f.sinHalf = std::sin(half);
    f.color = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
    out.push_back(f);
  }
  return out;
}

namespace {

// Squared distance from p to the box (0 inside).
float DistanceSq(const Bounds& b, const Vec3& p) {
  // Per axis, how far the point lies past the box's face; negative means within it and counts as
  // 0. With extents of 1 about the origin, a point at x = 4 gives 3, so 9 squared.
  Vec3 d = glm::max(glm::abs(p - b.center) - b.extents, Vec3(0));
  return glm::dot(d, d);
}

// How much of the light reaches the bounds; <= 0 when it cannot reach them at all.
float Importance(const FrameLight& l, const Bounds& b) {
  if (l.type == LightType::Directional) return l.intensity;
  float d2 = DistanceSq(b, l.position);
  float r2 = l.range * l.range;
  // Returning here also keeps the division by r2 below from meeting a zero range.
  if (d2 >= r2) return 0;
  if (l.type == LightType::Spot) {
    // The cone against the bounds' sphere.
    Vec3 v = b.center - l.position;
    float radius = glm::length(b.extents);
    float along = glm::dot(v, l.direction);
    // The whole sphere lies behind the spot.
    if (along < -radius) return 0;
    // Rounding can push the difference slightly below zero when the centre is on the axis, hence
    // the max before the root.
    float perp = std::sqrt(std::max(glm::dot(v, v) - along * along, 0.0f));
    if (perp * l.cosHalf - along * l.sinHalf > radius) return 0;
  }
  // Falls from 1 at the light to 0 at its range: at distance 5 of 10, x is 0.75 and the factor
  // about 0.56. The small constant keeps a light that only just reaches above zero, because
  // callers read 0 as out of reach.
  float x = 1 - d2 / r2;
  return l.intensity * x * x + 1e-6f;
}

}  // namespace

bool LightReaches(const FrameLight& l, const Bounds& b) { return Importance(l, b) > 0; }

namespace {

// PickLights over the lights `each` hands out (indexes into `lights`).
template <class Each>
LightPick PickFrom(const std::vector<FrameLight>& lights, const Bounds& b, int maxPixel, int maxVertex, Each&& each) {
  LightPick pick;
  maxPixel = std::clamp(maxPixel, 0, 4);
  maxVertex = std::clamp(maxVertex, 0, 4);
  struct Cand {
    int index;
    float importance;
    int rank;  // 0 forced per-pixel, 1 automatic, 2 forced per-vertex
  };
  // Up to 64 candidates stay on the stack, so the usual object costs no allocation.
  Cand cands[64];
  int n = 0;
  std::vector<Cand> many;  // only when an object is reached by very many lights
  each([&](int i) {
    float imp = Importance(lights[i], b);
    if (imp <= 0) return;
    int rank = lights[i].mode == LightRenderMode::ForcePixel ? 0 : lights[i].mode == LightRenderMode::Auto ? 1 : 2;
    Cand c{i, imp, rank};
    if (n < 64)
      cands[n++] = c;
    else
      many.push_back(c);
  });
  Cand* first = cands;
  Cand* last = cands + n;
  if (!many.empty()) {
    // The first 64 join the overflow so that one sort sees them all; the pointers are taken
    // afterwards because the insert may move the storage.
    many.insert(many.begin(), cands, cands + n);
    first = many.data();
    last = many.data() + many.size();
  }
  // The index settles ties, which makes the order total: the result does not depend on the order
  // `each` hands the lights out.
  std::sort(first, last, [](const Cand& a, const Cand& c) {
    if (a.rank != c.rank) return a.rank < c.rank;
    if (a.importance != c.importance) return a.importance > c.importance;
    return a.index < c.index;
  });
  Cand vert[4];
  int nv = 0;
  for (Cand* c = first; c != last; ++c) {
    // With two pixel slots, three forced and one automatic light, the two best forced ones take
    // the slots, the third becomes spare and the automatic one goes per vertex. A forced per-pixel
    // light never falls back to a vertex slot here.
    if (c->rank < 2 && pick.pixelCount < maxPixel) {
      pick.pixel[pick.pixelCount++] = c->index;
    } else if (c->rank == 0) {
      if (pick.spareCount < LightPick::kMaxSpare) pick.spare[pick.spareCount++] = c->index;
    } else if (c->rank > 0 && nv < maxVertex) {
      // Forced per-vertex lights rank after the automatic ones; inside the vertex slots the
      // brightest goes first.
      int at = nv++;
      while (at > 0 && vert[at - 1].importance < c->importance) {
        vert[at] = vert[at - 1];
        --at;
      }
      vert[at] = *c;
    }
  }
  for (int i = 0; i < nv; ++i) pick.vertex[pick.vertexCount++] = vert[i].index;
  return pick;
}

}  // namespace

LightPick PickLights(const std::vector<FrameLight>& lights, const Bounds& b, int maxPixel, int maxVertex) {
  return PickFrom(lights, b, maxPixel, maxVertex, [&](auto&& take) {
    for (int i = 0; i < int(lights.size()); ++i) take(i);
  });
}

LightPick PickLights(const std::vector<FrameLight>& lights, const LightGrid& grid, const Bounds& b, int maxPixel,
                     int maxVertex) {
  // Reused from call to call to save an allocation per object; one per thread, so that threads do
  // not share it.
  thread_local std::vector<int> near;
  grid.Near(b, near);
  return PickFrom(lights, b, maxPixel, maxVertex, [&](auto&& take) {
    for (int i : near) take(i);
  });
}

// Lights filed everywhere: directional ones, and any whose reach is not a finite box.
bool Everywhere(const FrameLight& l) {
  return l.type == LightType::Directional || !std::isfinite(l.position.x) || !std::isfinite(l.position.z) ||
         !std::isfinite(l.range);
}

void LightGrid::Build(const std::vector<FrameLight>& lights) {
  // Kept for Near, which hands out every index when the bounds are not finite.
  all_ = int(lights.size());
  anywhere_.clear();
  items_.clear();
  // Zero cells marks an empty grid; Near checks this before calling Cells, whose clamps need at
  // least one cell.
  nx_ = nz_ = 0;
  float lo[2] = {0, 0}, hi[2] = {0, 0};
  bool any = false;
  for (const FrameLight& l : lights) {
    if (Everywhere(l)) continue;
    const float a[2] = {l.position.x - l.range, l.position.z - l.range};
    const float c[2] = {l.position.x + l.range, l.position.z + l.range};
    for (int k = 0; k < 2; ++k) {
      lo[k] = any ? std::min(lo[k], a[k]) : a[k];
      hi[k] = any ? std::max(hi[k], c[k]) : c[k];
    }
    any = true;
  }
  if (any) {
    // Cells about as wide as a street lamp's pool, fewer on a very wide city.
    cell_ = std::max({16.0f, (hi[0] - lo[0]) / kMaxCells, (hi[1] - lo[1]) / kMaxCells});
    x0_ = lo[0];
    z0_ = lo[1];
    // A span of 100 gives cells of 16 and 7 of them; a span of 3200 gives cells of 50 and 64 of
    // them. The upper clamp catches rounding that would yield one more.
    nx_ = std::clamp(int(std::ceil((hi[0] - lo[0]) / cell_)), 1, kMaxCells);
    nz_ = std::clamp(int(std::ceil((hi[1] - lo[1]) / cell_)), 1, kMaxCells);
  }
  // Two passes over the lights: count per cell, then file.
  first_.assign(size_t(nx_) * nz_ + 1, 0);
  auto cells = [&](const FrameLight& l, int& i0, int& i1, int& j0, int& j1) {
    Cells(l.position.x - l.range, l.position.x + l.range, l.position.z - l.range, l.position.z + l.range, i0, i1,
          j0, j1);
  };
  for (const FrameLight& l : lights) {
    if (Everywhere(l)) continue;
    int i0, i1, j0, j1;
    cells(l, i0, i1, j0, j1);
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) ++first_[size_t(j) * nx_ + i + 1];
  }
  // Counts were stored one entry to the right, so the running sum turns them into starts: counts
  // 2, 0, 3 become 0, 2, 2, 5, and cell 2 owns items 2 to 4.
  for (size_t c = 1; c < first_.size(); ++c) first_[c] += first_[c - 1];
  items_.resize(size_t(first_.back()));
  // Write positions per cell, in a copy because first_ must keep the starts. This pass must visit
  // the same cells as the count, or items would spill into a neighbour's range.
  std::vector<int> fill(first_.begin(), first_.end() - 1);
  for (int k = 0; k < int(lights.size()); ++k) {
    const FrameLight& l = lights[k];
    if (Everywhere(l)) {
      anywhere_.push_back(k);
      continue;
    }
    int i0, i1, j0, j1;
    cells(l, i0, i1, j0, j1);
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) items_[size_t(fill[size_t(j) * nx_ + i]++)] = k;
  }
}

// Needs a built grid. A coordinate on the far edge would floor to one past the last cell, so it is
// clamped back in.
void LightGrid::Cells(float x0, float x1, float z0, float z1, int& i0, int& i1, int& j0, int& j1) const {
  i0 = std::clamp(int(std::floor((x0 - x0_) / cell_)), 0, nx_ - 1);
  i1 = std::clamp(int(std::floor((x1 - x0_) / cell_)), 0, nx_ - 1);
  j0 = std::clamp(int(std::floor((z0 - z0_) / cell_)), 0, nz_ - 1);
  j1 = std::clamp(int(std::floor((z1 - z0_) / cell_)), 0, nz_ - 1);
}

void LightGrid::Near(const Bounds& b, std::vector<int>& out) const {
  // Such bounds cannot be turned into cell numbers, so every light is handed out and the caller's
  // reach test decides.
  if (!std::isfinite(b.center.x + b.extents.x) || !std::isfinite(b.center.z + b.extents.z)) {
    out.resize(size_t(all_));
    for (int i = 0; i < all_; ++i) out[size_t(i)] = i;
    return;
  }
  out = anywhere_;
  if (nx_ > 0) {
    const float bx0 = b.center.x - b.extents.x, bx1 = b.center.x + b.extents.x;
    const float bz0 = b.center.z - b.extents.z, bz1 = b.center.z + b.extents.z;
    // Cells outside the grid hold no light: clamp the box to it, or skip it when it misses.
    if (bx1 >= x0_ && bz1 >= z0_ && bx0 <= x0_ + cell_ * nx_ && bz0 <= z0_ + cell_ * nz_) {
      int i0, i1, j0, j1;
      Cells(bx0, bx1, bz0, bz1, i0, i1, j0, j1);
      for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
          const size_t c = size_t(j) * nx_ + i;
          out.insert(out.end(), items_.begin() + first_[c], items_.begin() + first_[c + 1]);
        }
    }
  }
  // A lamp over several cells is filed in each.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

// Both groups fit, being at most 4 each. Three pixel and two vertex lights leave the three and the
// first vertex light; the spares are dropped too.
void DemotePixelLights(LightPick& pick) {
  int merged[8];
  int n = 0;
  for (int i = 0; i < pick.pixelCount; ++i) merged[n++] = pick.pixel[i];
  for (int i = 0; i < pick.vertexCount; ++i) merged[n++] = pick.vertex[i];
  pick.pixelCount = 0;
  pick.spareCount = 0;
  pick.vertexCount = std::min(n, 4);
  for (int i = 0; i < pick.vertexCount; ++i) pick.vertex[i] = merged[i];
}

}  // namespace fw
