/*
 * Checks the random ranges and seeding, then the angle conventions and number formatting of the
 * math helpers. The random tests seed the shared generator first, so their draws repeat from run
 * to run.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

using namespace fw;

TEST(Random, RealsIncludeBothEndsIntegersExcludeUpper) {
  Random::Seed(7);
  bool sawLowInt = false, sawTopInt = false;
  for (int i = 0; i < 20000; ++i) {
    float f = Random::Range(2.0f, 3.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 3.0f);
    // The upper bound is left out, so the largest value that can come is 2, which is what
    // sawTopInt looks for.
    int n = Random::Range(0, 3);
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 3);
    sawLowInt |= n == 0;
    sawTopInt |= n == 2;
    // Bounds given in reverse are accepted and still yield a value between 1 and 5.
    float g = Random::Range(5.0f, 1.0f);
    ASSERT_GE(g, 1.0f);
    ASSERT_LE(g, 5.0f);
  }
  EXPECT_TRUE(sawLowInt && sawTopInt);
  // An empty integer range gives back its bound instead of failing.
  EXPECT_EQ(Random::Range(4, 4), 4);
  EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}

TEST(Random, SameSeedSameSequence) {
  Random::Seed(42);
  std::vector<float> a;
  for (int i = 0; i < 10; ++i) a.push_back(Random::Value());
  Random::Seed(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Value(), a[i]);
}

TEST(Math, EulerConventions) {
  struct Case {
    Vec3 euler;
    Vec3 forward;
  } cases[] = {
      {{0, 90, 0}, {1, 0, 0}},    // positive yaw turns right (east)
      {{0, -90, 0}, {-1, 0, 0}},
      {{90, 0, 0}, {0, -1, 0}},   // positive pitch looks down
      {{0, 180, 0}, {0, 0, -1}},
  };
  for (auto& c : cases) {
    Vec3 f = math::Euler(c.euler) * Vec3(0, 0, 1);
    EXPECT_NEAR(f.x, c.forward.x, 1e-5);
    EXPECT_NEAR(f.y, c.forward.y, 1e-5);
    EXPECT_NEAR(f.z, c.forward.z, 1e-5);
  }
  // Roll first, then pitch, then yaw.
  Quat q = math::Euler(30, 40, 50);
  // Quaternion products apply from right to left, so the roll about z comes first and the yaw
  // about y last.
  Quat manual = math::AngleAxis(40, {0, 1, 0}) * math::AngleAxis(30, {1, 0, 0}) * math::AngleAxis(50, {0, 0, 1});
  // q and -q are the same rotation, so only the size of the dot product counts.
  EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1.0f, 1e-5);
  Vec3 back = math::ToEuler(q);
  EXPECT_NEAR(back.x, 30, 1e-3);
  EXPECT_NEAR(back.y, 40, 1e-3);
  EXPECT_NEAR(back.z, 50, 1e-3);
  Quat look = math::LookRotation({1, 0, 0});
  EXPECT_NEAR(math::ToEuler(look).y, 90, 1e-3);
}

TEST(Math, TextFormats) {
  EXPECT_EQ(math::FormatFixed(59.999, 2), "60.00");
  EXPECT_EQ(math::FormatFixed(1.0 / 0.0, 2), "Infinity");
  // 2.5 is exactly halfway and goes to the even digit, not up to 3.
  EXPECT_EQ(math::FormatFixed(2.5, 0), "2");
  EXPECT_EQ(math::FormatDigits(7, 4), "0007");
  // The digit count is a minimum width: longer numbers are not cut.
  EXPECT_EQ(math::FormatDigits(12345, 3), "12345");
}
