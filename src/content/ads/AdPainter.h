// A small painter for the house-ad pictures: gradients, soft-edged shapes and lettering from the
// CJK font onto an RGBA image, rows counted from the top while painting.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace fw::content {

class AdPainter {
 public:
  AdPainter(int width, int height);
  int width() const { return w_; }
  int height() const { return h_; }

  void VerticalGradient(const Color& top, const Color& bottom);
  void Rect(float x, float y, float w, float h, const Color& c);
  void RoundRect(float x, float y, float w, float h, float radius, const Color& c);
  void Circle(float cx, float cy, float r, const Color& c);
  // A filled polygon (points in order, either way round).
  void Polygon(const std::vector<Vec2>& points, const Color& c);
  // Text centred (or left-aligned) in the box, shrunk to fit it.
  void Text(const std::string& utf8, float x, float y, float w, float h, const Color& c, float pixelHeight,
            bool centered = true);

  // Painting stays inside this box until the clip is cleared.
  void Clip(float x, float y, float w, float h);
  void ClearClip();

  TexturePtr Finish(const std::string& name) const;
  // The picture as a texture's bytes (RGBA8, rows from the bottom up).
  std::vector<uint8_t> Bytes() const;

 private:
  void Blend(int x, int y, const Color& c, float coverage);
  int w_, h_;
  float clipX0_ = 0, clipY0_ = 0, clipX1_ = 1e9f, clipY1_ = 1e9f;
  std::vector<float> px_;  // RGBA, rows from the top
};

}  // namespace fw::content
