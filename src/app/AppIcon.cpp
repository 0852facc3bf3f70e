/*
 * Rasterises a fixed drawing by point sampling. DrawAppIcon maps sample points of every pixel onto
 * the canvas, and Paint tests each against the whole list of shapes, where the last one holding
 * the point gives its colour. The samples that hit are averaged into the colour, and their share
 * becomes the alpha. Nothing is kept between calls, so equal sizes give equal bytes.
 */
#include "app/AppIcon.h"

#include <algorithm>
#include <cmath>

namespace fw::app {

namespace {

// The drawing lives on a 256 x 256 canvas, like the SVG; shapes are painted in order.
struct Rgb {
  float r, g, b;
};
constexpr Rgb kTile{0x1d / 255.f, 0x35 / 255.f, 0x57 / 255.f};
constexpr Rgb kYellow{0xf4 / 255.f, 0xc4 / 255.f, 0x30 / 255.f};
constexpr Rgb kGlass{0xa8 / 255.f, 0xda / 255.f, 0xdc / 255.f};
constexpr Rgb kSign{1.f, 1.f, 1.f};
constexpr Rgb kDark{0x22 / 255.f, 0x22 / 255.f, 0x22 / 255.f};
constexpr Rgb kHub{0xcc / 255.f, 0xcc / 255.f, 0xcc / 255.f};
constexpr Rgb kLamp{1.f, 0xf3 / 255.f, 0xb0 / 255.f};

// The clamp finds the nearest point of the rectangle shrunk by r, which in a corner is the arc's
// centre. For the sign, (108, 54) clamps to (112, 58): squared distance 32 is over 16, so it is
// outside. r may be at most half the shorter side, or clamp gets crossed bounds.
bool InRoundRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
  float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

bool InCircle(float x, float y, float cx, float cy, float r) {
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// A convex quad given clockwise on screen (y down).
bool InQuad(float x, float y, const float (&p)[8]) {
  for (int i = 0; i < 4; ++i) {
    float ax = p[2 * i], ay = p[2 * i + 1], bx = p[(2 * i + 2) % 8], by = p[(2 * i + 3) % 8];
    // The cross product is negative when the point lies left of the edge as seen on screen; a
    // point on the edge counts as inside. Corners listed the other way round would reject the
    // interior.
    if ((bx - ax) * (y - ay) - (by - ay) * (x - ax) < 0) return false;
  }
  return true;
}

// The colour at a canvas point, or false where the tile is see-through.
bool Paint(float x, float y, Rgb& out) {
  bool hit = false;
  // A later hit overwrites an earlier one, so the order of the calls is the depth: at (76, 190)
  // tile, body, wheel and hub all match, and the hub wins.
  auto put = [&](bool inside, const Rgb& c) {
    if (inside) out = c, hit = true;
  };
  static const float cabin[8] = {64, 122, 92, 72, 164, 72, 192, 122};
  static const float rear[8] = {80, 118, 100, 84, 124, 84, 124, 118};
  static const float front[8] = {132, 118, 132, 84, 156, 84, 176, 118};
  put(InRoundRect(x, y, 8, 8, 248, 248, 48), kTile);
  put(InQuad(x, y, cabin), kYellow);
  put(InRoundRect(x, y, 108, 54, 148, 74, 4), kSign);
  put(InRoundRect(x, y, 28, 118, 228, 190, 20), kYellow);
  put(InQuad(x, y, rear), kGlass);
  put(InQuad(x, y, front), kGlass);
  put(x >= 28 && x <= 228 && y >= 146 && y <= 158, kDark);
  put(InCircle(x, y, 214, 134, 8), kLamp);
  put(InCircle(x, y, 76, 190, 24), kDark);
  put(InCircle(x, y, 180, 190, 24), kDark);
  put(InCircle(x, y, 76, 190, 10), kHub);
  put(InCircle(x, y, 180, 190, 10), kHub);
  return hit;
}

}  // namespace

std::vector<uint8_t> DrawAppIcon(int size) {
  if (size < 1) return {};
  std::vector<uint8_t> rgba(size_t(size) * size * 4, 0);
  constexpr int kSub = 4;  // 4 x 4 samples a pixel smooth the edges at 16 px
  const float scale = 256.f / float(size);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0;
      int covered = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          Rgb c{};
          // Samples sit at the centres of the sub-cells: at size 16 the scale is 16, so pixel 0 is
          // sampled at 2, 6, 10 and 14.
          float x = (px + (sx + 0.5f) / kSub) * scale, y = (py + (sy + 0.5f) / kSub) * scale;
          if (!Paint(x, y, c)) continue;
          r += c.r, g += c.g, b += c.b, ++covered;
        }
      if (covered == 0) continue;
      uint8_t* o = &rgba[(size_t(py) * size + px) * 4];
      // Dividing by the hits, not by 16, keeps the alpha straight: a pixel with 8 samples on the
      // tile keeps red 29 and gets alpha 128.
      o[0] = uint8_t(std::lround(255.f * r / covered));
      o[1] = uint8_t(std::lround(255.f * g / covered));
      o[2] = uint8_t(std::lround(255.f * b / covered));
      o[3] = uint8_t(std::lround(255.f * covered / float(kSub * kSub)));
    }
  }
  return rgba;
}

}  // namespace fw::app
