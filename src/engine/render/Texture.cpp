/*
 * Holds RGBA8 pixels that are either stored directly or produced by a painter on first use. Reads
 * and partial edits call Paint first, so px_ is filled before it is indexed. An edit also drops
 * the painter, which makes the pixels permanent, and bumps version_ so that GPU copies are
 * refreshed.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Texture::Texture(int width, int height, std::string name)
    : name_(std::move(name)), w_(std::max(1, width)), h_(std::max(1, height)),
      px_(static_cast<size_t>(w_) * h_ * 4, 0) {}

std::shared_ptr<Texture> Texture::Create(int width, int height, std::string name) {
  return std::make_shared<Texture>(width, height, std::move(name));
}

std::shared_ptr<Texture> Texture::Painted(int width, int height, std::string name, Painter paint) {
  // Built at 1 x 1 so the constructor does not allocate the full picture; the real size is set
  // afterwards and the pixels wait for the painter.
  auto t = std::make_shared<Texture>(1, 1, std::move(name));
  t->w_ = std::max(1, width);
  t->h_ = std::max(1, height);
  t->px_.clear();
  t->painter_ = std::move(paint);
  return t;
}

void Texture::PaintNow() const {
  px_ = painter_();
  painted_ = true;
  // A painter that got the size wrong leaves a blank picture, never a short buffer.
  const size_t size = static_cast<size_t>(w_) * h_ * 4;
  if (px_.size() != size) px_.assign(size, 0);
}

void Texture::ReleasePixels() const {
  if (!painter_ || !painted_) return;
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<uint8_t>().swap(px_);
  painted_ = false;
}

std::shared_ptr<Texture> Texture::Solid(const Color& c, std::string name) {
  auto t = Create(1, 1, std::move(name));
  t->Fill(c);
  return t;
}

void Texture::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  Paint();
  // Painting comes first so the rest of the picture survives the edit; dropping the painter then
  // stops ReleasePixels from discarding it.
  painter_ = nullptr;
  uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
  ++version_;
}

Color Texture::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, w_ - 1);
  y = std::clamp(y, 0, h_ - 1);
  Paint();
  const uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::Fill(const Color& c) {
  const uint8_t v[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  Paint();
  painter_ = nullptr;
  for (size_t i = 0; i < px_.size(); i += 4) std::copy(v, v + 4, &px_[i]);
  ++version_;
}

void Texture::SetPixels(std::vector<uint8_t> rgba) {
  // A buffer of the wrong size is ignored rather than reshaping the texture.
  if (rgba.size() != static_cast<size_t>(w_) * h_ * 4) return;
  // No painting is needed here, as every texel is replaced.
  painter_ = nullptr;
  px_ = std::move(rgba);
  ++version_;
}

}  // namespace fw
