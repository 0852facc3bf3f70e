// Lettering in any of the game's languages (Latin, Chinese, Japanese) rasterised into a texture
// from the CJK font at start: taxi flags, posters, house ads.
#pragma once
#include <string>

#include "engine/render/Texture.h"

namespace fw {

struct TextStyle {
  Color foreground{1, 1, 1, 1};
  Color background{0, 0, 0, 0};
  float pixelHeight = 32;  // glyph height; shrunk to fit the width
  bool centered = true;
};

// Path of the font file used for all lettering; empty when it is not installed.
const std::string& LetteringFontPath();
// A `width` x `height` texture with `utf8` drawn on it (lines split at '\n').
TexturePtr RasterizeText(const std::string& utf8, int width, int height, const TextStyle& style = {});

}  // namespace fw
