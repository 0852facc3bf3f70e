// Which renderers a quality preset leaves out by distance: small ones only, far from a
// perspective camera only.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDistance.h"

namespace fw {
namespace {

TEST(DrawDistance, OnlySmallBoundsFartherThanTheDistanceAreLeftOut) {
  const Vec3 eye(0, 2, 0);
  const struct {
    const char* what;
    Bounds b;
    bool ortho;
    bool out;
  } cases[] = {
      {"hydrant far", {{0, 0.5f, 80}, {0.35f, 0.5f, 0.35f}}, false, true},
      {"hydrant near", {{0, 0.5f, 40}, {0.35f, 0.5f, 0.35f}}, false, false},
      {"2 units long is still small", {{0, 0, 80}, {1, 0.2f, 0.2f}}, false, true},
      {"taxi body is not small", {{0, 1, 80}, {0.95f, 0.3f, 2.15f}}, false, false},
      {"tall lamp post is not small", {{0, 3, 80}, {0.1f, 3, 0.1f}}, false, false},
      // The nearest point counts, not the centre: this box's near face is 59.5 away.
      {"near face inside", {{0, 2, 60.4f}, {0.9f, 0.9f, 0.9f}}, false, false},
      {"radar view keeps all", {{0, 0.5f, 500}, {0.3f, 0.3f, 0.3f}}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BeyondDrawDistance(c.b, eye, c.ortho, 60), c.out);
  }
  // No distance (the high preset) leaves nothing out.
  EXPECT_FALSE(BeyondDrawDistance({{0, 0, 1e6f}, {0.1f, 0.1f, 0.1f}}, eye, false, 1e30f));
}

TEST(DrawDistance, TheCameraGivesItsPositionAndProjection) {
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* go = s.CreateObject("Camera");
  Camera* cam = go->AddComponent<Camera>();
  const Bounds prop{{0, 0, 100}, {0.3f, 0.3f, 0.3f}};
  EXPECT_TRUE(BeyondDrawDistance(*cam, prop, 60));
  go->transform()->SetPosition({0, 0, 50});
  EXPECT_FALSE(BeyondDrawDistance(*cam, prop, 60)) << "the camera came closer";
  go->transform()->SetPosition({0, 0, 0});
  cam->orthographic = true;
  EXPECT_FALSE(BeyondDrawDistance(*cam, prop, 60));
}

TEST(DrawDistance, FarObjectsGetTheirLightsPerVertexOnly) {
  World w;
  Scene& s = w.CreateEmptyScene();
  Camera* cam = s.CreateObject("Camera")->AddComponent<Camera>();
  const QualityLimits q{2, 3, 1e30f, 60};
  const struct {
    const char* what;
    Bounds b;
    bool ortho;
    int pixel, vertex;
  } cases[] = {
      {"near", {{0, 0, 30}, {1, 1, 1}}, false, 2, 3},
      {"a big tile whose near edge is close", {{0, 0, 80}, {25, 0, 25}}, false, 2, 3},
      {"far", {{0, 0, 90}, {1, 1, 1}}, false, 0, 3},
      {"far in the radar view", {{0, 0, 90}, {1, 1, 1}}, true, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cam->orthographic = c.ortho;
    LightSlots slots = LightSlotsFor(*cam, c.b, q);
    EXPECT_EQ(slots.pixel, c.pixel);
    EXPECT_EQ(slots.vertex, c.vertex);
  }
  // Far, the per-pixel slots' lights still find per-vertex ones.
  cam->orthographic = false;
  EXPECT_EQ(LightSlotsFor(*cam, {{0, 0, 90}, {1, 1, 1}}, QualityLimits{4, 2, 1e30f, 60}).vertex, 4);
  // The high preset never moves lights off the per-pixel path.
  EXPECT_EQ(LightSlotsFor(*cam, {{0, 0, 5000}, {1, 1, 1}}, LimitsFor(Quality::High)).pixel, 4);
}

}  // namespace
}  // namespace fw
