/*
 * Checks the contact geometry on bare shapes, without a world or stepping. A table of shape pairs
 * goes through Intersect in both orders, comparing the hit, the depth and the normal with values
 * worked out by hand. Separate tests cover the margin, which lets nearly touching shapes count as
 * contacts, and the bounds of turned boxes, capsules and terrain.
 */
#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "engine/core/Math.h"
#include "engine/physics/Shape.h"

using namespace fw;
using physics::ContactInfo;
using physics::Intersect;
using physics::Shape;

namespace {

// Takes half extents, not full sizes, and angles in degrees. The box's axes are the unit vectors
// turned by the rotation.
Shape BoxAt(const Vec3& c, const Vec3& euler, const Vec3& half) {
  Quat q = math::Euler(euler);
  Vec3 axes[3] = {q * Vec3(1, 0, 0), q * Vec3(0, 1, 0), q * Vec3(0, 0, 1)};
  return Shape::Box(c, axes, half);
}
// The half segment leaves out the round ends, so the capsule reaches halfSegment + r above and
// below its centre.
Shape CapsuleY(const Vec3& c, float halfSegment, float r) {
  return Shape::Capsule(c - Vec3(0, halfSegment, 0), c + Vec3(0, halfSegment, 0), r);
}

struct PairCase {
  const char* name;
  Shape a, b;
  bool touching;
  float depth;   // checked when touching
  Vec3 normal;   // from b to a, checked when non-zero
};

}  // namespace

class ShapePairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(ShapePairs, ExactContact) {
  const PairCase& c = GetParam();
  ContactInfo ci;
  ASSERT_EQ(Intersect(c.a, c.b, 0, &ci), c.touching) << c.name;
  // The test is symmetric: swapping flips the normal only.
  ContactInfo back;
  ASSERT_EQ(Intersect(c.b, c.a, 0, &back), c.touching) << c.name << " (swapped)";
  // Depth and normal have no expected value for shapes that are apart.
  if (!c.touching) return;
  EXPECT_NEAR(ci.depth, c.depth, 2e-3) << c.name;
  EXPECT_NEAR(back.depth, c.depth, 2e-3) << c.name;
  if (c.normal != Vec3(0)) {
    // The distance between the two vectors catches a wrong length as well as a wrong direction.
    EXPECT_NEAR(glm::distance(ci.normal, c.normal), 0, 2e-3) << c.name;
    EXPECT_NEAR(glm::distance(back.normal, -c.normal), 0, 2e-3) << c.name;
  }
}

// Two boxes turned so that only the axis across their crossing edges separates them: A is rolled
// 45 degrees (a ridge along z at height sqrt 2), B pitched 45 degrees (a keel along x).
const float kRidge = std::sqrt(2.0f);

// Depth is the shortest way out. A sphere at 0.8 in the box is 0.2 below the top face, plus its
// radius 0.5 gives 0.7. The box turned by 10 degrees reaches cos 10 + sin 10 = 1.15846 along x, so
// the depth is 1 + 1.15846 - 1.8 = 0.35846. The capsule end near the corner is 0.3 off along x and
// y, less than its radius 0.4, but 0.424 diagonally, so testing the face axes alone would report a
// false hit. Terrain is solid below its surface, so its side pushes outwards.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ShapePairs,
    ::testing::Values(
        PairCase{"spheres overlap", Shape::Sphere({0, 0, 0}, 1), Shape::Sphere({1.5f, 0, 0}, 1), true, 0.5f, {-1, 0, 0}},
        PairCase{"spheres apart", Shape::Sphere({0, 0, 0}, 1), Shape::Sphere({2.1f, 0, 0}, 1), false, 0, {}},
        PairCase{"parallel capsules", CapsuleY({0, 0, 0}, 1, 0.5f), CapsuleY({0.9f, 0.5f, 0}, 1, 0.5f), true, 0.1f,
                 {-1, 0, 0}},
        PairCase{"parallel capsules apart", CapsuleY({0, 0, 0}, 1, 0.5f), CapsuleY({1.1f, 0, 0}, 1, 0.5f), false, 0, {}},
        PairCase{"crossed capsules", Shape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.5f),
                 Shape::Capsule({0, 0.9f, -2}, {0, 0.9f, 2}, 0.5f), true, 0.1f, {0, -1, 0}},
        PairCase{"capsules end to end", CapsuleY({0, 0, 0}, 1, 0.5f), CapsuleY({0, 2.8f, 0}, 1, 0.5f), true, 0.2f,
                 {0, -1, 0}},
        PairCase{"sphere by capsule side", Shape::Sphere({0.8f, 0.3f, 0}, 0.5f), CapsuleY({0, 0, 0}, 1, 0.5f), true,
                 0.2f, {1, 0, 0}},
        PairCase{"sphere in box, nearest face", Shape::Sphere({0, 0.8f, 0}, 0.5f), BoxAt({0, 0, 0}, {}, {1, 1, 1}),
                 true, 0.7f, {0, 1, 0}},
        PairCase{"sphere at turned box edge", Shape::Sphere({1.9f, 0, 0}, 0.5f), BoxAt({0, 0, 0}, {0, 45, 0}, {1, 1, 1}),
                 true, 0.5f - (1.9f - kRidge), {1, 0, 0}},
        PairCase{"box edges crossed and touching", BoxAt({0, 0, 0}, {0, 0, 45}, {1, 1, 1}),
                 BoxAt({0, 2.7f, 0}, {45, 0, 0}, {1, 1, 1}), true, 2 * kRidge - 2.7f, {0, -1, 0}},
        PairCase{"box edges crossed, apart across the edges only", BoxAt({0, 0, 0}, {0, 0, 45}, {1, 1, 1}),
                 BoxAt({0, 3.0f, 0}, {45, 0, 0}, {1, 1, 1}), false, 0, {}},
        PairCase{"boxes face to face", BoxAt({0, 0, 0}, {}, {1, 1, 1}), BoxAt({1.8f, 0.3f, 0}, {0, 10, 0}, {1, 1, 1}),
                 true, 0.35846f, {-1, 0, 0}},
        PairCase{"capsule through a box", Shape::Capsule({-3, 0.2f, 0}, {3, 0.2f, 0}, 0.25f),
                 BoxAt({0, 0, 0}, {}, {1, 1, 1}), true, 1.05f, {0, 1, 0}},
        PairCase{"capsule end near a box corner", Shape::Capsule({1.3f, 1.3f, 0}, {3, 3, 0}, 0.4f),
                 BoxAt({0, 0, 0}, {}, {1, 1, 1}), false, 0, {}},
        PairCase{"capsule lying on a box", Shape::Capsule({-3, 1.45f, 0}, {3, 1.45f, 0}, 0.5f),
                 BoxAt({0, 0, 0}, {}, {1, 1, 1}), true, 0.05f, {0, 1, 0}},
        PairCase{"turned box corner on terrain", BoxAt({0, 1.3f, 0}, {0, 0, 45}, {1, 1, 1}),
                 Shape::Terrain(-10, -10, 0, 20, 20), true, kRidge - 1.3f, {0, 1, 0}},
        PairCase{"turned box above terrain", BoxAt({0, 1.5f, 0}, {0, 0, 45}, {1, 1, 1}),
                 Shape::Terrain(-10, -10, 0, 20, 20), false, 0, {}},
        PairCase{"sphere beside the terrain rectangle", Shape::Sphere({10.4f, -1, 0}, 0.5f),
                 Shape::Terrain(-10, -10, 0, 20, 20), true, 0.1f, {1, 0, 0}}),
    [](const auto& info) { return fwtest::CaseName(info.param.name); });

TEST(ShapeMargin, NearlyTouchingCountsWithinTheMargin) {
  Shape a = Shape::Sphere({0, 0, 0}, 1), b = Shape::Sphere({2.005f, 0, 0}, 1);
  ContactInfo ci;
  EXPECT_FALSE(Intersect(a, b, 0));
  ASSERT_TRUE(Intersect(a, b, 0.01f, &ci));
  // Within the margin the depth goes negative and gives the gap: 2 - 2.005 = -0.005. Code that
  // pushes shapes apart by the depth must allow for that.
  EXPECT_NEAR(ci.depth, -0.005f, 1e-5);
  Shape box = BoxAt({0, 0, 0}, {}, {1, 1, 1});
  // The same gap between two box faces, so that the margin is also checked for boxes.
  EXPECT_FALSE(Intersect(box, BoxAt({2.005f, 0, 0}, {}, {1, 1, 1}), 0));
  EXPECT_TRUE(Intersect(box, BoxAt({2.005f, 0, 0}, {}, {1, 1, 1}), 0.01f));
}

TEST(ShapeBounds, CoverEachShape) {
  Aabb b = BoxAt({0, 0, 0}, {0, 45, 0}, {1, 1, 1}).Bounds();
  // Turned by 45 degrees about y, the box reaches its edge at sqrt 2 along x, while its height
  // stays 1.
  EXPECT_NEAR(b.max.x, kRidge, 1e-5);
  EXPECT_NEAR(b.max.y, 1, 1e-5);
  Aabb c = Shape::Capsule({0, 0, 0}, {0, 4, 0}, 0.5f).Bounds();
  EXPECT_EQ(c.min, Vec3(-0.5f, -0.5f, -0.5f));
  // The bounds of the segment grow by the radius on each side, so the top is 4 + 0.5.
  EXPECT_EQ(c.max, Vec3(0.5f, 4.5f, 0.5f));
  Aabb t = Shape::Terrain(-300, -300, 0, 600, 600).Bounds();
  // The terrain's top is its surface height, and x and z run from the start corner over the size:
  // -300 + 600 = 300.
  EXPECT_NEAR(t.max.y, 0, 1e-5);
  EXPECT_NEAR(t.min.x, -300, 1e-3);
  EXPECT_NEAR(t.max.z, 300, 1e-3);
}
