/*
 * Paints into a float RGBA buffer and converts it to texture bytes at the end. Shapes and text are
 * reduced to a coverage per pixel and handed to Blend, which applies the image bounds, the clip
 * and the compositing. VerticalGradient is the exception: it overwrites the whole buffer without
 * regard to the clip, so it belongs before the other painting. Finish and Bytes leave the buffer
 * as it is.
 */
#include "content/ads/AdPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/TextRaster.h"

namespace fw::content {

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// Sizes below 1 become 1, so there is at least one pixel. px_ is sized from w_ and h_, which must
// stay declared before it in the class, as members are initialised in that order.
AdPainter::AdPainter(int width, int height) : w_(std::max(1, width)), h_(std::max(1, height)), px_(size_t(w_) * h_ * 4, 0) {}

// A second call replaces the box instead of intersecting it, so clips do not nest.
void AdPainter::Clip(float x, float y, float w, float h) {
  clipX0_ = x;
  clipY0_ = y;
  clipX1_ = x + w;
  clipY1_ = y + h;
}

void AdPainter::ClearClip() { Clip(0, 0, 1e9f, 1e9f); }

// Source-over compositing with colour not premultiplied by alpha, hence the division by the
// resulting alpha. White at 0.5 over opaque black gives 0.5 grey with alpha 1; over an empty pixel
// it stays white with alpha 0.5.
void AdPainter::Blend(int x, int y, const Color& c, float coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  if (x < clipX0_ || y < clipY0_ || x >= clipX1_ || y >= clipY1_) return;
  const float a = Clamp01(c.a * coverage);
  if (a <= 0) return;
  float* p = &px_[(size_t(y) * w_ + x) * 4];
  const float out = a + p[3] * (1 - a);
  for (int i = 0; i < 3; ++i) {
    const float src = i == 0 ? c.r : i == 1 ? c.g : c.b;
    p[i] = out > 0 ? (src * a + p[i] * p[3] * (1 - a)) / out : 0;
  }
  // Stored last, because the colour loop still needs the old alpha.
  p[3] = out;
}

void AdPainter::VerticalGradient(const Color& top, const Color& bottom) {
  for (int y = 0; y < h_; ++y) {
    const float t = h_ > 1 ? float(y) / float(h_ - 1) : 0;
    const Color c(top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                  top.a + (bottom.a - top.a) * t);
    for (int x = 0; x < w_; ++x) {
      float* p = &px_[(size_t(y) * w_ + x) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
}

void AdPainter::Rect(float x, float y, float w, float h, const Color& c) { RoundRect(x, y, w, h, 0, c); }

void AdPainter::RoundRect(float x, float y, float w, float h, float radius, const Color& c) {
  // Capped at half the shorter side, beyond which the corner arcs would overlap.
  radius = std::min({radius, w * 0.5f, h * 0.5f});
  const int x0 = int(std::floor(x)), x1 = int(std::ceil(x + w)), y0 = int(std::floor(y)), y1 = int(std::ceil(y + h));
  for (int py = std::max(0, y0); py < std::min(h_, y1); ++py)
    for (int px = std::max(0, x0); px < std::min(w_, x1); ++px) {
      const float cx = px + 0.5f, cy = py + 0.5f;
      // Distance outside the rounded rectangle, for a one-pixel soft edge.
      const float qx = std::fabs(cx - (x + w * 0.5f)) - (w * 0.5f - radius);
      const float qy = std::fabs(cy - (y + h * 0.5f)) - (h * 0.5f - radius);
      // qx and qy are measured from the rectangle shrunk by the radius. Past it on both axes the
      // hypotenuse rounds the corner; within it the larger, negative value counts. The result is
      // below zero inside the shape.
      const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
      // An edge at 10.3 leaves the centre of pixel 10 at 10.5, 0.2 outside, so that pixel gets
      // coverage 0.3.
      Blend(px, py, c, Clamp01(0.5f - outside));
    }
}

void AdPainter::Circle(float cx, float cy, float r, const Color& c) { RoundRect(cx - r, cy - r, 2 * r, 2 * r, r, c); }

void AdPainter::Polygon(const std::vector<Vec2>& pts, const Color& c) {
  if (pts.size() < 3) return;
  float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
  for (const Vec2& p : pts) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // Even-odd test: each edge crossed to the right of the point flips the answer, so winding does
  // not matter. A horizontal edge fails the first condition, which also keeps the division from
  // meeting a zero.
  auto inside = [&](float x, float y) {
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
      if ((pts[i].y > y) != (pts[j].y > y) &&
          x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
        in = !in;
    return in;
  };
  // Four samples a pixel smooth the edges.
  for (int py = std::max(0, int(minY)); py < std::min(h_, int(std::ceil(maxY)) + 1); ++py)
    for (int px = std::max(0, int(minX)); px < std::min(w_, int(std::ceil(maxX)) + 1); ++px) {
      int n = 0;
      for (float sy : {0.25f, 0.75f})
        for (float sx : {0.25f, 0.75f}) n += inside(px + sx, py + sy);
      if (n) Blend(px, py, c, n / 4.0f);
    }
}

void AdPainter::Text(const std::string& utf8, float x, float y, float w, float h, const Color& c, float pixelHeight,
                     bool centered) {
  const int tw = std::max(1, int(w)), th = std::max(1, int(h));
  TextStyle style;
  // White on transparent, since only the alpha is read below, as coverage; the lettering's colour
  // comes from c in Blend.
  style.foreground = Color(1, 1, 1, 1);
  style.background = Color(0, 0, 0, 0);
  style.pixelHeight = pixelHeight;
  style.centered = centered;
  TexturePtr t = RasterizeText(utf8, tw, th, style);
  const auto& src = t->pixels();
  for (int ty = 0; ty < t->height(); ++ty)
    for (int tx = 0; tx < t->width(); ++tx) {
      const int srcRow = t->height() - 1 - ty;  // texture rows run from the bottom up
      const float cov = src[(size_t(srcRow) * t->width() + tx) * 4 + 3] / 255.0f;
      if (cov > 0) Blend(int(x) + tx, int(y) + ty, c, cov);
    }
}

TexturePtr AdPainter::Finish(const std::string& name) const {
  auto t = Texture::Create(w_, h_, name);
  t->wrap = TextureWrap::Clamp;
  t->SetPixels(Bytes());
  return t;
}

// Flips the rows, so in a picture 100 high the top row 0 lands in row 99, and rounds each channel:
// 0.5 becomes 128.
std::vector<uint8_t> AdPainter::Bytes() const {
  std::vector<uint8_t> out(px_.size());
  for (int y = 0; y < h_; ++y) {
    const int row = h_ - 1 - y;
    for (int x = 0; x < w_; ++x)
      for (int i = 0; i < 4; ++i)
        out[(size_t(row) * w_ + x) * 4 + i] =
            static_cast<uint8_t>(std::lround(Clamp01(px_[(size_t(y) * w_ + x) * 4 + i]) * 255));
  }
  return out;
}

}  // namespace fw::content
