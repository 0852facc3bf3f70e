/*
 * Checks the generated meshes and the Bounds arithmetic by geometry rather than against stored
 * vertex lists. One parameterized test compares extents, normals and triangle winding over a table
 * of shapes; the others fix the facing and texture repeat of the flat shapes and how boxes
 * transform, grow and touch.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"

namespace fw {
namespace {

struct ShapeCase {
  const char* name;
  MeshPtr mesh;
  // Half sizes: a 2 x 4 x 6 box gives {1, 2, 3}. The capsule's 3 is its full height, caps
  // included, so it gives 1.5.
  Vec3 extents;
};

class ShapeTest : public ::testing::TestWithParam<int> {};

std::vector<ShapeCase> Shapes() {
  return {
      {"box", Mesh::Box({2, 4, 6}), {1, 2, 3}},
      {"plane", Mesh::Plane(10, 20, 4, 3), {5, 0, 10}},
      {"quad", Mesh::Quad(2, 3), {1, 1.5f, 0}},
      {"cylinder", Mesh::Cylinder(0.5f, 2, 12), {0.5f, 1, 0.5f}},
      {"sphere", Mesh::Sphere(1.5f, 16, 12), {1.5f, 1.5f, 1.5f}},
      {"capsule", Mesh::Capsule(0.5f, 3, 16), {0.5f, 1.5f, 0.5f}},
  };
}

TEST_P(ShapeTest, BoundsNormalsAndWindingFaceOutward) {
  ShapeCase c = Shapes()[GetParam()];
  const Mesh& m = *c.mesh;
  SCOPED_TRACE(c.name);
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.positions.size(), m.normals.size());
  ASSERT_EQ(m.positions.size(), m.uvs.size());
  EXPECT_EQ(m.indices.size() % 3, 0u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(m.bounds.extents[i], c.extents[i], 1e-3f);
    EXPECT_NEAR(m.bounds.center[i], 0, 1e-3f);
  }
  for (const Vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1, 1e-3f);
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    ASSERT_LT(m.indices[t + 2], m.positions.size());
    Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], cc = m.positions[m.indices[t + 2]];
    Vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
    // The plane and the quad pass through the origin, so their normals are perpendicular to this
    // centroid and the dot product below would be 0.
    Vec3 centroid = (a + b + cc) / 3.0f;
    // Closed shapes are convex around the origin: the normal points away from it.
    if (std::string(c.name) != "plane" && std::string(c.name) != "quad") {
      EXPECT_GT(glm::dot(n, centroid), 0) << "triangle " << t / 3;
    }
    // Clockwise seen from outside in the left-handed world: (b - a) x (c - a) along the normal.
    EXPECT_GT(glm::dot(glm::cross(b - a, cc - a), n), 0) << "triangle " << t / 3;
  }
}

// The range excludes 6, giving indices 0 to 5 into Shapes(). It has to follow the table's length,
// or a row goes untested or is read past the end.
INSTANTIATE_TEST_SUITE_P(Shapes, ShapeTest, ::testing::Range(0, 6));

TEST(MeshTest, PlaneFacesUpAndRepeatsUv) {
  auto p = Mesh::Plane(10, 10, 4, 3);
  // 4 divisions per side make 5 x 5 vertices and 16 cells of two triangles each.
  EXPECT_EQ(p->positions.size(), 25u);
  EXPECT_EQ(p->indices.size(), 4u * 4u * 6u);
  float maxU = 0;
  for (auto& uv : p->uvs) maxU = std::max(maxU, uv.x);
  EXPECT_FLOAT_EQ(maxU, 3);
  for (auto& n : p->normals) EXPECT_EQ(n, Vec3(0, 1, 0));
}

TEST(MeshTest, QuadFacesMinusZ) {
  auto q = Mesh::Quad();
  for (auto& n : q->normals) EXPECT_EQ(n, Vec3(0, 0, -1));
}

TEST(BoundsTest, TransformedRotatedBoxGrows) {
  Bounds b{{0, 0, 0}, {1, 0.5f, 2}};
  // Yaw of 90 degrees swaps x and z extents; translation moves the centre.
  Mat4 m = glm::translate(Mat4(1), Vec3(3, 0, 0)) * glm::mat4_cast(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
  Bounds t = b.Transformed(m);
  // The rotation applies first, leaving the centre at the origin before it moves to x = 3; in the
  // other order the yaw would swing the translation onto the z axis.
  EXPECT_NEAR(t.center.x, 3, 1e-5f);
  EXPECT_NEAR(t.extents.x, 2, 1e-5f);
  EXPECT_NEAR(t.extents.z, 1, 1e-5f);
  EXPECT_NEAR(t.extents.y, 0.5f, 1e-5f);
}

TEST(BoundsTest, EncapsulateAndIntersect) {
  Bounds b{{0, 0, 0}, {0, 0, 0}};
  b.Encapsulate({2, -1, 4});
  EXPECT_EQ(b.min(), Vec3(0, -1, 0));
  EXPECT_EQ(b.max(), Vec3(2, 0, 4));
  // b ends at x = 2 and this box spans 2 to 3, so a shared face counts. Centred at 2.6 it starts
  // at 2.1 and misses.
  EXPECT_TRUE(b.Intersects({{2.5f, 0, 0}, {0.5f, 0.5f, 0.5f}}));   // touching
  EXPECT_FALSE(b.Intersects({{2.6f, 0, 0}, {0.5f, 0.5f, 0.5f}}));
}

}  // namespace
}  // namespace fw
