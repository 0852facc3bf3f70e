// Measures labels as the window draws them, without a GL context: the UI font baked on the CPU
// with the characters asked for. For checks that texts fit their widgets.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/TextLayout.h"

namespace fw {

class TextMeasure {
 public:
  TextMeasure();
  ~TextMeasure();
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;

  // Reads the UI's font; false when it is not installed.
  bool Load();
  // The lines of `text` drawn at `pixelSize` in a box `width` pixels wide.
  std::vector<textlayout::Line> Lines(const std::string& text, float pixelSize, float width, bool wrap);
  // Whether every character of `text` has a glyph of its own in the font.
  bool HasGlyphs(const std::string& text);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fw
