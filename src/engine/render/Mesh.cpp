#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace fw {

void Bounds::Encapsulate(const Vec3& p) {
  Vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
  center = (lo + hi) * 0.5f;
  extents = (hi - lo) * 0.5f;
}

bool Bounds::Intersects(const Bounds& o) const {
  Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

Bounds Bounds::Transformed(const Mat4& m) const {
  // Centre moves with the matrix; each new half-size is the sum of |axis| contributions.
  Vec3 c = Vec3(m * Vec4(center, 1));
  Vec3 e{0, 0, 0};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) e[row] += std::fabs(m[col][row]) * extents[col];
  return {c, e};
}

void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    bounds = {};
    return;
  }
  Vec3 lo = positions[0], hi = positions[0];
  for (const Vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bounds.center = (lo + hi) * 0.5f;
  bounds.extents = (hi - lo) * 0.5f;
}

namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
  std::shared_ptr<Mesh> m = std::make_shared<Mesh>();
  uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
    m->positions.push_back(p);
    m->normals.push_back(n);
    m->uvs.push_back(uv);
    return static_cast<uint32_t>(m->positions.size() - 1);
  }
  // Adds the triangle wound so that it is clockwise seen from the side its normals face: in the
  // left-handed world that is the side where (b - a) x (c - a) points.
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    const auto& P = m->positions;
    Vec3 face = glm::cross(P[b] - P[a], P[c] - P[a]);
    if (glm::dot(face, face) < 1e-14f) return;  // degenerate (poles)
    Vec3 n = m->normals[a] + m->normals[b] + m->normals[c];
    if (glm::dot(face, n) < 0) std::swap(b, c);
    m->indices.insert(m->indices.end(), {a, b, c});
  }
  // A grid of quads between rows of vertices: (r, s) -> first + r * (cols + 1) + s.
  void Grid(uint32_t first, int rows, int cols) {
    for (int r = 0; r < rows; ++r)
      for (int s = 0; s < cols; ++s) {
        uint32_t a = first + r * (cols + 1) + s, b = a + 1, c = a + (cols + 1), d = c + 1;
        Tri(a, b, d);
        Tri(a, d, c);
      }
  }
  std::shared_ptr<Mesh> Done(const char* name) {
    m->name = name;
    m->RecalculateBounds();
    return m;
  }
};

}  // namespace

std::shared_ptr<Mesh> Mesh::Box(const Vec3& size) {
  Builder b;
  Vec3 h = size * 0.5f;
  // Each face: normal, and two in-face axes u, v spanning the texture.
  const Vec3 faces[6][3] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},   // front (towards -z)
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},   // back
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // right
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // left
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // top
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},  // bottom
  };
  for (const auto& f : faces) {
    Vec3 n = f[0], u = f[1], v = f[2];
    uint32_t first = static_cast<uint32_t>(b.m->positions.size());
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        Vec3 p = n + u * (i ? 1.0f : -1.0f) + v * (j ? 1.0f : -1.0f);
        b.Vertex(p * h, n, {float(i), float(j)});
      }
    b.Grid(first, 1, 1);
  }
  return b.Done("Box");
}

std::shared_ptr<Mesh> Mesh::Plane(float sizeX, float sizeZ, int cells, float uvRepeat) {
  Builder b;
  cells = std::max(1, cells);
  for (int r = 0; r <= cells; ++r)
    for (int s = 0; s <= cells; ++s) {
      float u = float(s) / cells, v = float(r) / cells;
      b.Vertex({(u - 0.5f) * sizeX, 0, (v - 0.5f) * sizeZ}, {0, 1, 0}, {u * uvRepeat, v * uvRepeat});
    }
  b.Grid(0, cells, cells);
  std::shared_ptr<Mesh> m = b.Done("Plane");
  if (cells > 1) {
    m->coarse = Plane(sizeX, sizeZ, 1, uvRepeat);
    m->coarseVersion = m->version;
  }
  return m;
}

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
  Builder b;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i)
      b.Vertex({(i - 0.5f) * width, (j - 0.5f) * height, 0}, {0, 0, -1}, {float(i), float(j)});
  b.Grid(0, 1, 1);
  return b.Done("Quad");
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
  Builder b;
  segments = std::max(3, segments);
  float h = height * 0.5f;
  // Side: a ring at the bottom and the top; the seam vertex repeats for the uv wrap.
  for (int r = 0; r < 2; ++r)
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      Vec3 n{std::sin(a), 0, std::cos(a)};
      b.Vertex(n * radius + Vec3(0, r ? h : -h, 0), n, {float(s) / segments, float(r)});
    }
  b.Grid(0, 1, segments);
  for (int cap = 0; cap < 2; ++cap) {
    Vec3 n{0, cap ? 1.0f : -1.0f, 0};
    uint32_t centre = b.Vertex(n * h, n, {0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      b.Vertex(Vec3(std::sin(a) * radius, n.y * h, std::cos(a) * radius), n,
               {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (int s = 0; s < segments; ++s) b.Tri(centre, centre + 1 + s, centre + 2 + s);
  }
  return b.Done("Cylinder");
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
  Builder b;
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  for (int r = 0; r <= rings; ++r) {
    float theta = kPi * r / rings;  // from the bottom pole up
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      Vec3 n{std::sin(theta) * std::sin(a), -std::cos(theta), std::sin(theta) * std::cos(a)};
      b.Vertex(n * radius, n, {float(s) / segments, float(r) / rings});
    }
  }
  b.Grid(0, rings, segments);
  return b.Done("Sphere");
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments) {
  Builder b;
  segments = std::max(3, segments);
  height = std::max(height, 2 * radius);
  float half = height * 0.5f - radius;  // centre of each hemisphere
  int hemiRings = std::max(2, segments / 4);
  // Rows from the bottom pole to the top pole; the straight part joins the two equators.
  std::vector<std::pair<float, float>> rows;  // (theta from the bottom, y offset)
  for (int r = 0; r <= hemiRings; ++r) rows.push_back({0.5f * kPi * r / hemiRings, -half});
  for (int r = 0; r <= hemiRings; ++r) rows.push_back({0.5f * kPi + 0.5f * kPi * r / hemiRings, half});
  int total = static_cast<int>(rows.size());
  for (int r = 0; r < total; ++r) {
    float theta = rows[r].first;
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      Vec3 n{std::sin(theta) * std::sin(a), -std::cos(theta), std::sin(theta) * std::cos(a)};
      Vec3 p = n * radius + Vec3(0, rows[r].second, 0);
      b.Vertex(p, n, {float(s) / segments, (p.y + height * 0.5f) / height});
    }
  }
  b.Grid(0, total - 1, segments);
  return b.Done("Capsule");
}

}  // namespace fw
