/*
 * Tests world-space shapes for contact and for ray hits by reducing the pairings to a few helpers.
 * Intersect picks a helper by type: a capsule becomes a sphere at the closest or deepest point of
 * its segment, while boxes and terrain slabs are both seen through a BoxView. Where a helper takes
 * the pair the other way round, Intersect flips the normal, so that it still points from b towards
 * a. RaycastShape works on its own and reads a terrain's `top`, while contacts use the slab's
 * centre and half extents. Nothing here keeps state between calls.
 */
#include "engine/physics/Shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <glm/geometric.hpp>

namespace fw::physics {

namespace {

constexpr float kEps = 1e-7f;

// The dead zone gives 0 for nearly perpendicular directions, which lets Support return the middle
// of a face or edge instead of an arbitrary corner.
float Sign0(float x) { return x > 1e-6f ? 1.0f : (x < -1e-6f ? -1.0f : 0.0f); }

// Box-like view of a box or terrain slab.
struct BoxView {
  // `axis` borrows the Shape's array, so the Shape must outlive the view.
  Vec3 c;
  const Vec3* axis;
  Vec3 half;
};
BoxView AsBox(const Shape& s) { return {s.c, s.axis, s.half}; }

// Dot products undo the rotation only because the axes are unit length and perpendicular.
Vec3 ToLocal(const BoxView& b, const Vec3& p) {
  Vec3 d = p - b.c;
  return {glm::dot(d, b.axis[0]), glm::dot(d, b.axis[1]), glm::dot(d, b.axis[2])};
}
Vec3 ToWorld(const BoxView& b, const Vec3& q) { return b.c + b.axis[0] * q.x + b.axis[1] * q.y + b.axis[2] * q.z; }

// Signed distance from p to the box (negative inside).
float BoxSignedDistance(const BoxView& b, const Vec3& p) {
  // With half extents 1 and q = (0.5, 0, 0), d is (-0.5, -1, -1): the outside part is 0 and the
  // largest component gives -0.5, the way to the nearest face.
  Vec3 q = ToLocal(b, p);
  Vec3 d = glm::abs(q) - b.half;
  Vec3 outside = glm::max(d, Vec3(0));
  return glm::length(outside) + std::min(std::max(d.x, std::max(d.y, d.z)), 0.0f);
}

// The normal points from cb to ca. Within the margin the depth may be negative, meaning a gap.
bool SphereSphere(const Vec3& ca, float ra, const Vec3& cb, float rb, float margin, ContactInfo* out) {
  Vec3 d = ca - cb;
  float dist2 = glm::dot(d, d);
  float reach = ra + rb + margin;
  if (dist2 > reach * reach) return false;
  if (out) {
    float dist = std::sqrt(dist2);
    // Spheres with the same centre have no direction between them; up is used, which avoids
    // dividing by zero.
    out->normal = dist > kEps ? d / dist : Vec3(0, 1, 0);
    out->depth = ra + rb - dist;
    // Middle of the overlap: radii of 1 with centres 1.5 apart give depth 0.5 and a point 0.75
    // from cb.
    out->point = cb + out->normal * (rb - out->depth * 0.5f);
  }
  return true;
}

// The normal points from the box to the sphere. A centre outside the box is measured from the
// closest box point; one inside or on the surface has no such direction and takes a face normal
// instead.
bool SphereBox(const Vec3& p, float r, const BoxView& b, float margin, ContactInfo* out) {
  Vec3 q = ToLocal(b, p);
  Vec3 cl = glm::clamp(q, -b.half, b.half);
  Vec3 dl = q - cl;
  float dist2 = glm::dot(dl, dl);
  if (dist2 > kEps * kEps) {
    float reach = r + margin;
    if (dist2 > reach * reach) return false;
    if (out) {
      float dist = std::sqrt(dist2);
      Vec3 closest = ToWorld(b, cl);
      out->normal = (p - closest) / dist;
      out->depth = r - dist;
      out->point = closest;
    }
    return true;
  }
  if (out) {
    // Centre inside: leave through the nearest face.
    int best = 0;
    float bestGap = b.half[0] - std::fabs(q[0]);
    for (int i = 1; i < 3; ++i) {
      float gap = b.half[i] - std::fabs(q[i]);
      if (gap < bestGap) {
        bestGap = gap;
        best = i;
      }
    }
    float s = q[best] >= 0 ? 1.0f : -1.0f;
    out->normal = b.axis[best] * s;
    // The sphere has to travel to the face and then a full radius beyond it: half extent 1, q.x =
    // 0.8 and r = 0.5 give a gap of 0.2 and a depth of 0.7.
    out->depth = r + bestGap;
    out->point = p + out->normal * bestGap;
  }
  return true;
}

// The point of the segment deepest in (or nearest to) the box: the signed distance is convex
// along the segment, so a golden-section search finds it.
Vec3 DeepestOnSegment(const Vec3& a, const Vec3& b, const BoxView& box) {
  // The golden ratio lets a step reuse one of its two samples, so just one new distance is
  // computed per round. After 32 rounds the bracket is about 2e-7 of the segment.
  const float g = 0.6180339887f;
  float lo = 0, hi = 1;
  float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  float f1 = BoxSignedDistance(box, a + (b - a) * x1), f2 = BoxSignedDistance(box, a + (b - a) * x2);
  for (int i = 0; i < 32; ++i) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - g * (hi - lo);
      f1 = BoxSignedDistance(box, a + (b - a) * x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + g * (hi - lo);
      f2 = BoxSignedDistance(box, a + (b - a) * x2);
    }
  }
  float t = (lo + hi) * 0.5f;
  // The ends themselves may be best (search brackets the interior).
  float ft = BoxSignedDistance(box, a + (b - a) * t);
  float fa = BoxSignedDistance(box, a), fb = BoxSignedDistance(box, b);
  if (fa < ft && fa <= fb) return a;
  if (fb < ft) return b;
  return a + (b - a) * t;
}

// The deepest segment point stands for the whole capsule, so even a capsule lying flat yields a
// single contact point.
bool CapsuleBox(const Shape& cap, const BoxView& b, float margin, ContactInfo* out) {
  Vec3 p = DeepestOnSegment(cap.p0, cap.p1, b);
  return SphereBox(p, cap.r, b, margin, out);
}

// Furthest point of the box along dir. For a box resting flat, the two sideways axes give 0 and
// the result is the centre of its bottom face.
Vec3 Support(const BoxView& b, const Vec3& dir) {
  Vec3 p = b.c;
  for (int i = 0; i < 3; ++i) p += b.axis[i] * (Sign0(glm::dot(b.axis[i], dir)) * b.half[i]);
  return p;
}

// Separating axis test over 15 candidates: three face axes of a, three of b and nine edge cross
// products. One axis with a gap wider than the margin proves the boxes apart; otherwise the axis
// of least overlap becomes the normal.
bool BoxBox(const BoxView& a, const BoxView& b, float margin, ContactInfo* out) {
  Vec3 t = a.c - b.c;
  float best = std::numeric_limits<float>::max();
  Vec3 bestAxis{0, 1, 0};
  auto test = [&](Vec3 l, bool edge) {
    float len2 = glm::dot(l, l);
    if (len2 < 1e-10f) return true;  // parallel edges: covered by the face axes
    // Overlaps are compared between axes, so cross products must be brought to unit length first.
    l /= std::sqrt(len2);
    float ra = a.half.x * std::fabs(glm::dot(a.axis[0], l)) + a.half.y * std::fabs(glm::dot(a.axis[1], l)) +
               a.half.z * std::fabs(glm::dot(a.axis[2], l));
    float rb = b.half.x * std::fabs(glm::dot(b.axis[0], l)) + b.half.y * std::fabs(glm::dot(b.axis[1], l)) +
               b.half.z * std::fabs(glm::dot(b.axis[2], l));
    float dist = glm::dot(t, l);
    float overlap = ra + rb - std::fabs(dist);
    if (overlap < -margin) return false;
    // Prefer face axes unless an edge axis is clearly shallower.
    if (edge ? overlap + 1e-3f < best : overlap < best) {
      best = overlap;
      // t runs from b to a, so the sign of dist turns the axis towards a.
      bestAxis = dist >= 0 ? l : -l;
    }
    return true;
  };
  for (int i = 0; i < 3; ++i)
    if (!test(a.axis[i], false)) return false;
  for (int i = 0; i < 3; ++i)
    if (!test(b.axis[i], false)) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!test(glm::cross(a.axis[i], b.axis[j]), true)) return false;
  if (out) {
    out->normal = bestAxis;
    out->depth = best;
    // Goes from a's deepest feature half the depth back along the normal, to the middle of the
    // overlap.
    out->point = Support(a, -bestAxis) + bestAxis * (best * 0.5f);
  }
  return true;
}

// Accepts null. It also runs after a miss, so callers may read `out` only when the test returned
// true.
void Flip(ContactInfo* out) {
  if (out) out->normal = -out->normal;
}

// Solves t² + 2bt + cc = 0 for a unit d and takes the nearer root. From x = -5 along +x at a unit
// sphere in the origin: b = -5, cc = 24, disc = 1, so t = 4. `t` can be written even when the
// result is false.
bool RaySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float& t) {
  Vec3 oc = o - c;
  float b = glm::dot(oc, d);
  float cc = glm::dot(oc, oc) - r * r;
  if (cc < 0) return false;  // starts inside
  float disc = b * b - cc;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  return t >= 0;
}

}  // namespace

Shape Shape::Sphere(const Vec3& c, float r) {
  Shape s;
  s.type = kSphere;
  s.c = c;
  s.r = r;
  return s;
}

Shape Shape::Capsule(const Vec3& p0, const Vec3& p1, float r) {
  Shape s;
  s.type = kCapsule;
  s.p0 = p0;
  s.p1 = p1;
  s.c = (p0 + p1) * 0.5f;
  s.r = r;
  return s;
}

Shape Shape::Box(const Vec3& c, const Vec3 axes[3], const Vec3& half) {
  Shape s;
  s.type = kBox;
  s.c = c;
  for (int i = 0; i < 3; ++i) s.axis[i] = axes[i];
  s.half = half;
  return s;
}

Shape Shape::Terrain(float x0, float z0, float y, float sizeX, float sizeZ) {
  Shape s;
  s.type = kTerrain;
  // Extents are made positive while the centre uses the signed size, so x0 = 10 with sizeX = -4
  // covers 6 to 10. A surface at y = 10 gives a centre at -15 and a bottom at -40.
  s.half = Vec3(std::fabs(sizeX) * 0.5f, kTerrainDepth * 0.5f, std::fabs(sizeZ) * 0.5f);
  s.c = Vec3(x0 + sizeX * 0.5f, y - kTerrainDepth * 0.5f, z0 + sizeZ * 0.5f);
  s.top = y;
  return s;
}

Aabb Shape::Bounds() const {
  switch (type) {
    case kSphere:
      return {c - Vec3(r), c + Vec3(r)};
    case kCapsule:
      return {glm::min(p0, p1) - Vec3(r), glm::max(p0, p1) + Vec3(r)};
    case kBox:
    case kTerrain: {
      // Sums how far the turned axes reach along the world axes: a box of half extents 1 turned 45
      // degrees about y reaches about 1.414 in x.
      Vec3 e = glm::abs(axis[0]) * half.x + glm::abs(axis[1]) * half.y + glm::abs(axis[2]) * half.z;
      return {c - e, c + e};
    }
  }
  return {};
}

void Shape::Translate(const Vec3& d) {
  c += d;
  p0 += d;
  p1 += d;
  // Rays use `top` and contacts use `c`, so the two must move together.
  if (type == kTerrain) top += d.y;
}

// The scale is a length and so not negative; mirroring shows up in the returned direction instead.
// A vanished column yields world axis i, which keeps the result a unit vector.
Vec3 AxisOfMatrix(const Mat4& m, int i, float& scale) {
  Vec3 col(m[i]);
  scale = glm::length(col);
  if (scale > 1e-12f) return col / scale;
  Vec3 unit(0);
  unit[i] = 1;
  scale = 0;
  return unit;
}

Vec3 ClosestPointOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  Vec3 ab = b - a;
  float l2 = glm::dot(ab, ab);
  // A segment shorter than about 0.0003 counts as a point, which avoids dividing by almost zero.
  if (l2 < kEps) return a;
  float t = std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f);
  return a + ab * t;
}

// Finds the best s on the first line, derives t on the second, and solves s again if t had to be
// clamped to an end. Segments too short to have a direction are handled as points.
void ClosestSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, Vec3& c1, Vec3& c2) {
  Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0, t = 0;
  if (a <= kEps && e <= kEps) {
    c1 = p1;
    c2 = p2;
    return;
  }
  if (a <= kEps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = glm::dot(d1, r);
    if (e <= kEps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = glm::dot(d1, d2);
      float denom = a * e - b * b;
      // denom shrinks to 0 for parallel lines, so s starts at 0 there. With x from 0 to 10 against
      // x from 12 to 20, t comes out as -1.5, is clamped to 0, and s becomes 1: the two facing
      // ends.
      s = denom > kEps * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

// Handles each pairing once: with the types swapped, the same helper runs with its arguments
// exchanged and the normal is flipped.
bool Intersect(const Shape& a, const Shape& b, float margin, ContactInfo* out) {
  using T = Shape::Type;
  if (a.type == T::kSphere) {
    if (b.type == T::kSphere) return SphereSphere(a.c, a.r, b.c, b.r, margin, out);
    if (b.type == T::kCapsule) return SphereSphere(a.c, a.r, ClosestPointOnSegment(a.c, b.p0, b.p1), b.r, margin, out);
    return SphereBox(a.c, a.r, AsBox(b), margin, out);
  }
  if (a.type == T::kCapsule) {
    if (b.type == T::kSphere) {
      bool hit = SphereSphere(b.c, b.r, ClosestPointOnSegment(b.c, a.p0, a.p1), a.r, margin, out);
      Flip(out);
      return hit;
    }
    if (b.type == T::kCapsule) {
      Vec3 ca, cb;
      ClosestSegmentSegment(a.p0, a.p1, b.p0, b.p1, ca, cb);
      return SphereSphere(ca, a.r, cb, b.r, margin, out);
    }
    return CapsuleBox(a, AsBox(b), margin, out);
  }
  // a is a box or terrain slab.
  if (b.type == T::kSphere || b.type == T::kCapsule) {
    bool hit = b.type == T::kSphere ? SphereBox(b.c, b.r, AsBox(a), margin, out) : CapsuleBox(b, AsBox(a), margin, out);
    Flip(out);
    return hit;
  }
  return BoxBox(AsBox(a), AsBox(b), margin, out);
}

// d must be unit length, or t would not be a distance. `distance` and `normal` are written only on
// a hit.
bool RaycastShape(const Shape& s, const Vec3& o, const Vec3& d, float maxDistance, float& distance, Vec3& normal) {
  using T = Shape::Type;
  float t = 0;
  switch (s.type) {
    case T::kSphere: {
      if (!RaySphere(o, d, s.c, s.r, t) || t > maxDistance) return false;
      distance = t;
      normal = glm::normalize(o + d * t - s.c);
      return true;
    }
    case T::kCapsule: {
      if (glm::distance(ClosestPointOnSegment(o, s.p0, s.p1), o) < s.r) return false;  // starts inside
      Vec3 ba = s.p1 - s.p0, oa = o - s.p0;
      float baba = glm::dot(ba, ba), bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
      float rdoa = glm::dot(d, oa), oaoa = glm::dot(oa, oa);
      float best = std::numeric_limits<float>::max();
      Vec3 bestN{0, 1, 0};
      // Quadratic for the endless cylinder, multiplied through by baba to avoid normalising the
      // axis. qa near 0 means a ray along the axis, which can enter only through the end spheres.
      float qa = baba - bard * bard;
      if (baba > kEps && std::fabs(qa) > kEps) {
        float qb = baba * rdoa - baoa * bard;
        float qc = baba * oaoa - baoa * baoa - s.r * s.r * baba;
        float h = qb * qb - qa * qc;
        if (h >= 0) {
          float tt = (-qb - std::sqrt(h)) / qa;
          // Position along the axis times baba, so 0 to baba spans the body between the end
          // spheres.
          float y = baoa + tt * bard;
          if (tt >= 0 && y > 0 && y < baba) {
            best = tt;
            bestN = (oa + d * tt - ba * (y / baba)) / s.r;
          }
        }
      }
      for (const Vec3& cap : {s.p0, s.p1}) {
        if (RaySphere(o, d, cap, s.r, t) && t < best) {
          // Only the part of the end sphere outside the cylinder counts; the body test covers the rest.
          Vec3 p = o + d * t;
          float y = glm::dot(p - s.p0, ba);
          // A capsule shrunk to a point has no usable y, so its end spheres count whole.
          if (baba <= kEps || y <= 0 || y >= baba) {
            best = t;
            bestN = (p - cap) / s.r;
          }
        }
      }
      if (best == std::numeric_limits<float>::max() || best > maxDistance) return false;
      distance = best;
      normal = glm::normalize(bestN);
      return true;
    }
    case T::kBox: {
      BoxView b = AsBox(s);
      Vec3 lo = ToLocal(b, o);
      Vec3 ld{glm::dot(d, b.axis[0]), glm::dot(d, b.axis[1]), glm::dot(d, b.axis[2])};
      // Keeps the latest entry and the earliest exit over the three pairs of faces; entry after
      // exit is a miss. From x = -5 along +x at half extent 1, the x pair gives 4 and 6, and the
      // normal is -x.
      float tmin = -std::numeric_limits<float>::max(), tmax = std::numeric_limits<float>::max();
      int axis = -1;
      float sign = 0;
      for (int i = 0; i < 3; ++i) {
        // A ray parallel to a pair of faces stays between them or misses; dividing by its
        // near-zero component would be useless.
        if (std::fabs(ld[i]) < 1e-12f) {
          if (std::fabs(lo[i]) > b.half[i]) return false;
          continue;
        }
        float t1 = (-b.half[i] - lo[i]) / ld[i], t2 = (b.half[i] - lo[i]) / ld[i];
        float sg = -1;
        if (t1 > t2) {
          std::swap(t1, t2);
          sg = 1;
        }
        if (t1 > tmin) {
          tmin = t1;
          axis = i;
          sign = sg;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
      }
      if (axis < 0 || tmin < 0 || tmin > maxDistance) return false;  // inside, behind or too far
      distance = tmin;
      normal = b.axis[axis] * sign;
      return true;
    }
    case T::kTerrain: {
      if (d.y >= 0 || o.y < s.top) return false;
      // Both terms are zero or negative here: top 0, o.y = 10 and d.y = -0.5 give t = 20.
      t = (s.top - o.y) / d.y;
      if (t > maxDistance) return false;
      Vec3 p = o + d * t;
      if (p.x < s.c.x - s.half.x || p.x > s.c.x + s.half.x || p.z < s.c.z - s.half.z || p.z > s.c.z + s.half.z)
        return false;
      distance = t;
      normal = Vec3(0, 1, 0);
      return true;
    }
  }
  return false;
}

}  // namespace fw::physics
