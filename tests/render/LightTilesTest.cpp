// Pieces of a large lit object on screen: each takes the lights that reach what it shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LightPick.h"
#include "engine/render/LightTiles.h"

namespace fw {
namespace {

constexpr int W = 320, H = 240;

class LightTilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* c = s.CreateObject("Camera");
    c->transform()->SetPosition({0, 60, -40});
    c->transform()->SetEulerAngles({55, 0, 0});
    cam = c->AddComponent<Camera>();
    viewProj = cam->projectionMatrix(float(W) / H) * cam->viewMatrix();
  }
  Light* Lamp(const Vec3& at, float range, LightRenderMode mode = LightRenderMode::ForcePixel) {
    GameObject* go = s.CreateObject("Lamp");
    go->transform()->SetPosition(at);
    Light* l = go->AddComponent<Light>();
    l->type = LightType::Point;
    l->range = range;
    l->intensity = 2;
    l->renderMode = mode;
    return l;
  }
  // The pixel (rows from the bottom) where a world point shows.
  bool PixelOf(const Vec3& p, int& x, int& y) const {
    Vec4 c = viewProj * Vec4(p, 1);
    if (c.w <= 0) return false;
    x = int((c.x / c.w * 0.5f + 0.5f) * W);
    y = int((c.y / c.w * 0.5f + 0.5f) * H);
    return x >= 0 && x < W && y >= 0 && y < H;
  }
  static bool Inside(const ScreenRect& r, int x, int y) { return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1; }

  World w;
  Scene& s = w.CreateEmptyScene();
  Camera* cam = nullptr;
  Mat4 viewProj{1};
  const ScreenRect view{0, 0, W, H};
};

TEST_F(LightTilesTest, ProjectedBoundsHoldTheBoxAndStopAtTheCamera) {
  Bounds ahead{{0, 0, 0}, {2, 0.1f, 2}};
  ScreenRect r = ProjectBounds(viewProj, ahead, view);
  ASSERT_FALSE(r.empty());
  EXPECT_TRUE(Inside(r, W / 2, H / 2)) << "the camera looks at the origin";
  for (const Vec3& corner : {Vec3(-2, 0, -2), Vec3(2, 0, 2), Vec3(-2, 0, 2), Vec3(2, 0, -2)}) {
    int x, y;
    ASSERT_TRUE(PixelOf(corner, x, y));
    EXPECT_TRUE(Inside(r, x, y));
  }
  EXPECT_LT((r.x1 - r.x0) * (r.y1 - r.y0), W * H / 4) << "a small box stays a small rectangle";
  EXPECT_TRUE(ProjectBounds(viewProj, Bounds{{0, 60, -80}, {1, 1, 1}}, view).empty()) << "behind the camera";
  // A ground box running from under the camera to far ahead: only what lies ahead counts, and it
  // is all on screen.
  ScreenRect under = ProjectBounds(viewProj, Bounds{{0, 0, 0}, {200, 0.1f, 200}}, view);
  EXPECT_EQ(under, view);
}

// A lawn with a forced lamp at each corner and one halfway along each side (eight in all, as
// the city's sidewalks have): no piece takes more than four, every point of the lawn a lamp
// reaches is drawn in a piece that has that lamp, the pieces do not overlap, and the vertex
// lights stay the lawn's.
TEST_F(LightTilesTest, EveryPointGetsTheLampsThatReachItAndNoPieceMoreThanFour) {
  const Bounds lawn{{0, 0.05f, 0}, {32, 0.05f, 32}};
  std::vector<Light*> lamps;
  for (float x : {-50.0f, 0.0f, 50.0f})
    for (float z : {-50.0f, 0.0f, 50.0f})
      if (x != 0 || z != 0) lamps.push_back(Lamp({x, 7.5f, z}, 38));
  Lamp({0, 1, 0}, 6, LightRenderMode::ForceVertex);
  auto fl = GatherLights(Light::all(), nullptr);
  LightPick whole = PickLights(fl, lawn);
  ASSERT_EQ(whole.pixelCount, 4);
  ASSERT_EQ(whole.spareCount, 4) << "the lawn as one object loses half its lamps";
  ASSERT_EQ(whole.vertexCount, 1);
  const ScreenRect rect = ProjectBounds(viewProj, lawn, view);
  const std::vector<LitPiece> pieces = SplitByLightReach(fl, whole, lawn, viewProj, view, rect, 4, 16);
  ASSERT_GT(pieces.size(), 1u);
  int area = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const LitPiece& p = pieces[i];
    EXPECT_LE(p.lights.pixelCount, 4);
    EXPECT_EQ(p.lights.vertexCount, 1);
    EXPECT_EQ(p.lights.vertex[0], whole.vertex[0]);
    EXPECT_FALSE(p.rect.empty());
    area += (p.rect.x1 - p.rect.x0) * (p.rect.y1 - p.rect.y0);
    for (size_t j = i + 1; j < pieces.size(); ++j) {
      const ScreenRect& a = p.rect;
      const ScreenRect& b = pieces[j].rect;
      EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1) << "pieces " << i << " and " << j;
    }
  }
  EXPECT_EQ(area, (rect.x1 - rect.x0) * (rect.y1 - rect.y0)) << "the pieces cover the lawn's rectangle";
  int lampsSeen[8] = {};
  for (float x = -31.5f; x <= 31.5f; x += 1.5f)
    for (float z = -31.5f; z <= 31.5f; z += 1.5f) {
      const Vec3 p(x, 0.1f, z);
      int px, py;
      if (!PixelOf(p, px, py)) continue;
      auto piece = std::find_if(pieces.begin(), pieces.end(), [&](const LitPiece& q) { return Inside(q.rect, px, py); });
      ASSERT_NE(piece, pieces.end()) << "a lawn pixel outside every piece";
      for (size_t k = 0; k < lamps.size(); ++k) {
        if (glm::length(lamps[k]->transform()->position() - p) >= lamps[k]->range) continue;
        ++lampsSeen[k];
        const int* first = piece->lights.pixel;
        const int* last = first + piece->lights.pixelCount;
        EXPECT_TRUE(std::any_of(first, last, [&](int i) { return fl[i].light == lamps[k]; }))
            << "lamp " << k << " does not light (" << x << ", " << z << ")";
      }
    }
  for (int k = 0; k < 8; ++k) EXPECT_GT(lampsSeen[k], 0) << "lamp " << k << " reaches the lawn somewhere";
  // And most of the lawn, its middle, is reached by no lamp at all: drawn without per-pixel lights.
  int px, py;
  ASSERT_TRUE(PixelOf({0, 0.1f, 0}, px, py));
  auto middle = std::find_if(pieces.begin(), pieces.end(), [&](const LitPiece& q) { return Inside(q.rect, px, py); });
  ASSERT_NE(middle, pieces.end());
  EXPECT_EQ(middle->lights.pixelCount, 0);
}

// Lights that reach the whole object everywhere, without spares: one piece, the pick as it was.
TEST_F(LightTilesTest, LightsReachingEverywhereLeaveTheObjectWhole) {
  const Bounds box{{0, 1, 0}, {4, 1, 4}};
  Lamp({0, 3, 0}, 40);
  Lamp({3, 3, 3}, 40, LightRenderMode::Auto);
  auto fl = GatherLights(Light::all(), nullptr);
  LightPick whole = PickLights(fl, box);
  ASSERT_EQ(whole.pixelCount, 2);
  const ScreenRect rect = ProjectBounds(viewProj, box, view);
  const std::vector<LitPiece> pieces = SplitByLightReach(fl, whole, box, viewProj, view, rect, 4, 16);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].rect, rect);
  EXPECT_EQ(std::vector<int>(pieces[0].lights.pixel, pieces[0].lights.pixel + 2),
            std::vector<int>(whole.pixel, whole.pixel + 2));
}

}  // namespace
}  // namespace fw
