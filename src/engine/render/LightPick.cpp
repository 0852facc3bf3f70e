#include "engine/render/LightPick.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace fw {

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
  Vec3 d = glm::max(glm::abs(p - b.center) - b.extents, Vec3(0));
  return glm::dot(d, d);
}

// How much of the light reaches the bounds; <= 0 when it cannot reach them at all.
float Importance(const FrameLight& l, const Bounds& b) {
  if (l.type == LightType::Directional) return l.intensity;
  float d2 = DistanceSq(b, l.position);
  float r2 = l.range * l.range;
  if (d2 >= r2) return 0;
  if (l.type == LightType::Spot) {
    // The cone against the bounds' sphere.
    Vec3 v = b.center - l.position;
    float radius = glm::length(b.extents);
    float along = glm::dot(v, l.direction);
    if (along < -radius) return 0;
    float perp = std::sqrt(std::max(glm::dot(v, v) - along * along, 0.0f));
    if (perp * l.cosHalf - along * l.sinHalf > radius) return 0;
  }
  float x = 1 - d2 / r2;
  return l.intensity * x * x + 1e-6f;
}

}  // namespace

bool LightReaches(const FrameLight& l, const Bounds& b) { return Importance(l, b) > 0; }

LightPick PickLights(const std::vector<FrameLight>& lights, const Bounds& b, int maxPixel, int maxVertex) {
  LightPick pick;
  maxPixel = std::clamp(maxPixel, 0, 4);
  maxVertex = std::clamp(maxVertex, 0, 4);
  struct Cand {
    int index;
    float importance;
    int rank;  // 0 forced per-pixel, 1 automatic, 2 forced per-vertex
  };
  Cand cands[64];
  int n = 0;
  std::vector<Cand> many;  // only when an object is reached by very many lights
  for (int i = 0; i < int(lights.size()); ++i) {
    float imp = Importance(lights[i], b);
    if (imp <= 0) continue;
    int rank = lights[i].mode == LightRenderMode::ForcePixel ? 0 : lights[i].mode == LightRenderMode::Auto ? 1 : 2;
    Cand c{i, imp, rank};
    if (n < 64)
      cands[n++] = c;
    else
      many.push_back(c);
  }
  Cand* first = cands;
  Cand* last = cands + n;
  if (!many.empty()) {
    many.insert(many.begin(), cands, cands + n);
    first = many.data();
    last = many.data() + many.size();
  }
  std::sort(first, last, [](const Cand& a, const Cand& c) {
    if (a.rank != c.rank) return a.rank < c.rank;
    if (a.importance != c.importance) return a.importance > c.importance;
    return a.index < c.index;
  });
  Cand vert[4];
  int nv = 0;
  for (Cand* c = first; c != last; ++c) {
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
