// An RGBA8 image that materials show. Shared between materials; lettering and posters are
// rasterised into textures at start (TextRaster.h).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fw {

enum class TextureWrap { Repeat, Clamp };

class Texture {
 public:
  Texture(int width, int height, std::string name = {});
  static std::shared_ptr<Texture> Create(int width, int height, std::string name = {});
  static std::shared_ptr<Texture> Solid(const Color& c, std::string name = {});
  // Rows from the bottom up, 4 bytes a texel, of the texture's size.
  using Painter = std::function<std::vector<uint8_t>()>;
  // A picture painted when its pixels are first needed: one that is never shown holds no pixels
  // (the house ads' full-screen pictures are 2 MB each, and one in six is ever seen). The painter
  // may be asked again after ReleasePixels, so it must paint the same picture each time.
  static std::shared_ptr<Texture> Painted(int width, int height, std::string name, Painter paint);
  // False while a picture waits for its first use.
  bool painted() const { return !painter_ || painted_; }
  // Frees the pixels of a picture its painter can paint again as it is (nothing was set on top):
  // once the GPU holds a copy, this one would only double it. Reading them paints them anew.
  void ReleasePixels() const;

  const std::string& name() const { return name_; }
  int width() const { return w_; }
  int height() const { return h_; }
  TextureWrap wrap = TextureWrap::Repeat;

  // Rows from the bottom (v = 0) up, 4 bytes a texel.
  const std::vector<uint8_t>& pixels() const {
    Paint();
    return px_;
  }
  void SetPixel(int x, int y, const Color& c);
  Color GetPixel(int x, int y) const;
  void Fill(const Color& c);
  void SetPixels(std::vector<uint8_t> rgba);
  // Bumped on every change so that a GPU copy knows to upload again.
  uint64_t version() const { return version_; }

 private:
  void Paint() const {
    if (painter_ && !painted_) PaintNow();
  }
  void PaintNow() const;
  std::string name_;
  int w_, h_;
  mutable std::vector<uint8_t> px_;
  Painter painter_;  // kept while the pixels are what it paints
  mutable bool painted_ = false;
  uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace fw
