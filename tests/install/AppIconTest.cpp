// The drawn taxi icon: a see-through outside, the night-blue tile, the yellow body and dark wheels
// at every size the desktop asks for.
#include <gtest/gtest.h>

#include "app/AppIcon.h"

namespace {

struct Px {
  int r, g, b, a;
};

// The pixel under a point of the 256-unit drawing.
Px At(const std::vector<uint8_t>& img, int size, float x, float y) {
  int px = int(x * size / 256.f), py = int(y * size / 256.f);
  const uint8_t* p = &img[(size_t(py) * size + px) * 4];
  return {p[0], p[1], p[2], p[3]};
}

TEST(AppIcon, DrawsTheTaxiAtEverySize) {
  for (int size : {16, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const auto img = fw::app::DrawAppIcon(size);
    ASSERT_EQ(img.size(), size_t(size) * size * 4);
    EXPECT_EQ(At(img, size, 0, 0).a, 0) << "corner outside the rounded tile";
    EXPECT_EQ(At(img, size, 255, 255).a, 0);
    Px tile = At(img, size, 128, 236);
    EXPECT_EQ(tile.a, 255);
    EXPECT_LT(tile.r, 60);
    EXPECT_GT(tile.b, tile.r);
    Px body = At(img, size, 50, 130);
    EXPECT_EQ(body.a, 255);
    EXPECT_GT(body.r, 200);
    EXPECT_GT(body.g, 150);
    EXPECT_LT(body.b, 100) << "taxi yellow";
    Px tyre = At(img, size, 60, 205);
    EXPECT_LT(tyre.r + tyre.g + tyre.b, 150) << "dark wheel";
  }
}

TEST(AppIcon, EdgesAreSmoothedNotJagged) {
  // Row 20 at 256 px crosses the tile's rounded corner: the pixel it cuts is partly covered.
  const auto img = fw::app::DrawAppIcon(256);
  int partial = 0;
  for (int x = 0; x < 60; ++x) {
    int a = img[(size_t(20) * 256 + x) * 4 + 3];
    if (a > 0 && a < 255) ++partial;
  }
  EXPECT_GT(partial, 0);
}

TEST(AppIcon, NoPixelsForNoSize) {
  EXPECT_TRUE(fw::app::DrawAppIcon(0).empty());
  EXPECT_TRUE(fw::app::DrawAppIcon(-3).empty());
}

}  // namespace
