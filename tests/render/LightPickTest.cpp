#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/World.h"
#include "engine/render/GraphicsOptions.h"
#include "engine/render/Light.h"
#include "engine/render/LightPick.h"

namespace fw {
namespace {

class LightPickTest : public ::testing::Test {
 protected:
  Light* Add(LightType type, const Vec3& at, float intensity, float range,
             LightRenderMode mode = LightRenderMode::Auto) {
    GameObject* go = s.CreateObject("Light");
    go->transform()->SetPosition(at);
    Light* l = go->AddComponent<Light>();
    l->type = type;
    l->intensity = intensity;
    l->range = range;
    l->renderMode = mode;
    return l;
  }
  std::vector<const Light*> Pixel(const LightPick& p, const std::vector<FrameLight>& fl) {
    std::vector<const Light*> out;
    for (int i = 0; i < p.pixelCount; ++i) out.push_back(fl[p.pixel[i]].light);
    return out;
  }
  World w;
  Scene& s = w.CreateEmptyScene();
};

TEST_F(LightPickTest, SunIsTheBrightestDirectionalLight) {
  Add(LightType::Directional, {}, 0.5f, 0);
  Light* bright = Add(LightType::Directional, {}, 1.2f, 0);
  Light* off = Add(LightType::Directional, {}, 3, 0);
  off->SetEnabled(false);
  EXPECT_EQ(FindSun(Light::all()), bright);
  auto fl = GatherLights(Light::all(), bright);
  ASSERT_EQ(fl.size(), 1u) << "the other directional light is a candidate, the sun is not";
}

TEST_F(LightPickTest, LightsOutOfReachAreSkipped) {
  // A ground tile from x=0..10; lamps along a street.
  Bounds tile{{5, 0, 5}, {5, 0, 5}};
  Light* near = Add(LightType::Point, {12, 1, 5}, 1, 3);   // 2 beyond the edge, reaches
  Add(LightType::Point, {20, 1, 5}, 5, 5);                  // too far for its range
  auto fl = GatherLights(Light::all(), nullptr);
  LightPick p = PickLights(fl, tile);
  EXPECT_EQ(Pixel(p, fl), std::vector<const Light*>{near});
  EXPECT_EQ(p.vertexCount, 0);
}

TEST(DemotePixelLights, PixelLightsGoAheadOfTheVertexOnesAndFourStay) {
  const struct {
    std::vector<int> pixel, vertex, expected;
  } cases[] = {
      {{}, {}, {}},
      {{3, 1}, {}, {3, 1}},
      {{}, {2, 5}, {2, 5}},
      {{7, 8}, {1, 2}, {7, 8, 1, 2}},
      {{7, 8, 9}, {1, 2, 3}, {7, 8, 9, 1}},
      {{4, 5, 6, 7}, {0, 1, 2, 3}, {4, 5, 6, 7}},
  };
  for (const auto& c : cases) {
    LightPick p;
    for (int i : c.pixel) p.pixel[p.pixelCount++] = i;
    for (int i : c.vertex) p.vertex[p.vertexCount++] = i;
    DemotePixelLights(p);
    EXPECT_EQ(p.pixelCount, 0);
    EXPECT_EQ(std::vector<int>(p.vertex, p.vertex + p.vertexCount), c.expected);
  }
}

TEST_F(LightPickTest, SpotConeMissingTheBoundsIsSkipped) {
  Bounds box{{0, 0, 10}, {1, 1, 1}};
  Light* ahead = Add(LightType::Spot, {0, 0, 0}, 1, 20);  // shines along +z: hits
  Light* away = Add(LightType::Spot, {0, 0, 5}, 1, 20);
  away->transform()->SetEulerAngles({0, 180, 0});  // shines back along -z
  auto fl = GatherLights(Light::all(), nullptr);
  EXPECT_EQ(Pixel(PickLights(fl, box), fl), std::vector<const Light*>{ahead});
}

TEST_F(LightPickTest, ForcedPixelFirstThenAutoByImportanceAndVertexLightsApart) {
  Bounds obj{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
  Light* forcedFar = Add(LightType::Point, {0, 0, 9}, 0.2f, 10, LightRenderMode::ForcePixel);
  Light* a1 = Add(LightType::Point, {0, 0, 1}, 1, 10);
  Light* a2 = Add(LightType::Point, {0, 0, 2}, 1, 10);
  Light* a3 = Add(LightType::Point, {0, 0, 3}, 1, 10);
  Light* a4 = Add(LightType::Point, {0, 0, 4}, 1, 10);  // fifth by rank: a per-vertex light
  Light* vtx = Add(LightType::Point, {0, 0, 1}, 5, 10, LightRenderMode::ForceVertex);
  auto fl = GatherLights(Light::all(), nullptr);
  LightPick p = PickLights(fl, obj);
  EXPECT_EQ(Pixel(p, fl), (std::vector<const Light*>{forcedFar, a1, a2, a3}));
  ASSERT_EQ(p.vertexCount, 2);
  std::vector<const Light*> v{fl[p.vertex[0]].light, fl[p.vertex[1]].light};
  EXPECT_EQ(v, (std::vector<const Light*>{vtx, a4}));
}

TEST_F(LightPickTest, AtMostFourOfEach) {
  Bounds obj{{0, 0, 0}, {1, 1, 1}};
  for (int i = 0; i < 12; ++i) Add(LightType::Point, {float(i % 3), 1, float(i / 3)}, 1, 10);
  auto fl = GatherLights(Light::all(), nullptr);
  LightPick p = PickLights(fl, obj);
  EXPECT_EQ(p.pixelCount, 4);
  EXPECT_EQ(p.vertexCount, 4);
}

TEST_F(LightPickTest, QualityLimitsShrinkTheSlotsInTheSameOrder) {
  // The same lights as above: forced per-pixel, four automatic by distance, one forced per-vertex.
  Bounds obj{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
  Light* forcedFar = Add(LightType::Point, {0, 0, 9}, 0.2f, 10, LightRenderMode::ForcePixel);
  Light* a1 = Add(LightType::Point, {0, 0, 1}, 1, 10);
  Light* a2 = Add(LightType::Point, {0, 0, 2}, 1, 10);
  Add(LightType::Point, {0, 0, 3}, 1, 10);
  Add(LightType::Point, {0, 0, 4}, 1, 10);
  Light* vtx = Add(LightType::Point, {0, 0, 1}, 5, 10, LightRenderMode::ForceVertex);
  auto fl = GatherLights(Light::all(), nullptr);
  const struct {
    int maxPixel, maxVertex;
    std::vector<const Light*> pixel, vertex;
  } cases[] = {
      {4, 4, {forcedFar, a1, a2, fl[3].light}, {vtx, fl[4].light}},
      // Automatic lights left out of the per-pixel slots take the per-vertex ones before forced
      // per-vertex lights do.
      {1, 2, {forcedFar}, {a1, a2}},
      {2, 4, {forcedFar, a1}, {vtx, a2, fl[3].light, fl[4].light}},
      {0, 0, {}, {}},
      // Out of range: as many as there are slots.
      {9, -3, {forcedFar, a1, a2, fl[3].light}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.maxPixel << " per-pixel, " << c.maxVertex << " per-vertex");
    LightPick p = PickLights(fl, obj, c.maxPixel, c.maxVertex);
    EXPECT_EQ(Pixel(p, fl), c.pixel);
    std::vector<const Light*> v;
    for (int i = 0; i < p.vertexCount; ++i) v.push_back(fl[p.vertex[i]].light);
    EXPECT_EQ(v, c.vertex);
  }
}

TEST_F(LightPickTest, PresetsGiveFewerLightsFromHighToLow) {
  const QualityLimits high = LimitsFor(Quality::High), medium = LimitsFor(Quality::Medium), low = LimitsFor(Quality::Low);
  EXPECT_EQ(high.pixelLights, 4);
  EXPECT_EQ(high.vertexLights, 4);
  EXPECT_LE(medium.pixelLights + medium.vertexLights, high.pixelLights + high.vertexLights);
  EXPECT_LT(low.pixelLights, medium.pixelLights);
  EXPECT_LT(low.smallPropDistance, medium.smallPropDistance);
  EXPECT_LT(medium.smallPropDistance, high.smallPropDistance);
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

// A hedge reached by six forced lamps: four take the slots, nearest first, and the other two are
// kept as spares (best first) for the pieces they reach; automatic lights never become spares.
TEST_F(LightPickTest, ForcedLampsPastTheSlotsAreKeptAsSpares) {
  Bounds hedge{{0, 0.5f, 0}, {30, 0.5f, 1}};
  std::vector<Light*> lamps;
  for (float x : {-25.0f, -15.0f, -5.0f, 5.0f, 15.0f, 25.0f})
    lamps.push_back(Add(LightType::Point, {x, 3, 2 + std::abs(x) * 0.05f}, 2, 8, LightRenderMode::ForcePixel));
  Add(LightType::Point, {0, 1, 0}, 1, 5);  // automatic: no slot left, so per vertex
  auto fl = GatherLights(Light::all(), nullptr);
  LightPick p = PickLights(fl, hedge);
  EXPECT_EQ(Pixel(p, fl), (std::vector<const Light*>{lamps[2], lamps[3], lamps[1], lamps[4]}));
  ASSERT_EQ(p.spareCount, 2);
  EXPECT_EQ(fl[p.spare[0]].light, lamps[0]);
  EXPECT_EQ(fl[p.spare[1]].light, lamps[5]);
  EXPECT_EQ(p.vertexCount, 1);
  // Worked out per vertex, an object has no spares either.
  DemotePixelLights(p);
  EXPECT_EQ(p.spareCount, 0);
}


// Picking through the grid of lights chooses exactly what weighing every light chooses: lamps
// of every kind and mode over a city, against boxes small and large, inside and outside it.
TEST(LightGrid, PicksTheSameLightsAsWeighingEveryLight) {
  uint32_t state = 12345;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1u << 24);
  };
  auto range = [&](float a, float b) { return a + (b - a) * next(); };
  std::vector<FrameLight> lights;
  for (int k = 0; k < 300; ++k) {
    FrameLight l{};
    const float kind = next();
    l.type = kind < 0.02f ? LightType::Directional : kind < 0.5f ? LightType::Spot : LightType::Point;
    const float mode = next();
    l.mode = mode < 0.3f ? LightRenderMode::ForcePixel : mode < 0.5f ? LightRenderMode::ForceVertex : LightRenderMode::Auto;
    l.position = {range(-50, 550), range(0, 8), range(-50, 550)};
    l.direction = glm::normalize(Vec3(range(-1, 1), -1, range(-1, 1)));
    l.intensity = range(0.2f, 3);
    l.range = k == 7 ? 400.0f : range(2, 30);  // one lamp that reaches over much of the city
    const float half = range(10, 60) * kDeg2Rad;
    l.cosHalf = std::cos(half);
    l.sinHalf = std::sin(half);
    l.color = Vec3(1) * l.intensity;
    lights.push_back(l);
  }
  // Some lamps stand on one spot, so that many reach the same box and the slots overflow.
  for (int k = 0; k < 80; ++k) {
    FrameLight l = lights[size_t(k)];
    l.position = {100 + range(-3, 3), 2, 100 + range(-3, 3)};
    lights.push_back(l);
  }
  LightGrid grid;
  grid.Build(lights);
  std::vector<Bounds> boxes = {
      {{100, 0, 100}, {2, 1, 2}},      // among the crowded lamps
      {{250, 0, 250}, {260, 0, 260}},  // the whole city
      {{-500, 0, 0}, {10, 1, 10}},     // off the grid: only the directional lights
      {{250, 0, 10}, {255, 0.5f, 1}},  // a long hedge
      {{0, 0, 0}, {0, 0, 0}},          // a point
  };
  for (int k = 0; k < 400; ++k)
    boxes.push_back({{range(-80, 580), range(0, 10), range(-80, 580)}, {range(0, 40), range(0, 5), range(0, 40)}});
  for (const Bounds& b : boxes)
    for (int slots : {0, 2, 4}) {
      const LightPick all = PickLights(lights, b, slots, 4);
      const LightPick near = PickLights(lights, grid, b, slots, 4);
      const auto same = [](const int* a, int na, const int* c, int nc) {
        return std::vector<int>(a, a + na) == std::vector<int>(c, c + nc);
      };
      EXPECT_TRUE(same(all.pixel, all.pixelCount, near.pixel, near.pixelCount)) << b.center.x << "," << b.center.z;
      EXPECT_TRUE(same(all.vertex, all.vertexCount, near.vertex, near.vertexCount)) << b.center.x << "," << b.center.z;
      EXPECT_TRUE(same(all.spare, all.spareCount, near.spare, near.spareCount)) << b.center.x << "," << b.center.z;
    }
  // The crowded spot really overflowed the slots, and the box off the city got no lamp.
  const LightPick crowded = PickLights(lights, grid, boxes[0]);
  EXPECT_EQ(crowded.pixelCount, 4);
  EXPECT_GT(crowded.spareCount, 0);
  const LightPick off = PickLights(lights, grid, boxes[2], 4, 4);
  for (int i = 0; i < off.pixelCount; ++i) EXPECT_EQ(lights[size_t(off.pixel[i])].type, LightType::Directional);
}

}  // namespace
}  // namespace fw
