// Lettering textures made at start from the CJK font: taxi-flag signs per status and language,
// and posters.
#pragma once
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace fw::content {

// Texts of a taxi's roof sign, by language index (English, Chinese, Japanese).
const std::vector<std::string>& ForHireTexts();
const std::vector<std::string>& HiredTexts();
const std::vector<std::string>& OutOfServiceTexts();

// One texture per language for a sign of the given colours.
std::vector<TexturePtr> SignTextures(const std::vector<std::string>& texts, const Color& fg, const Color& bg);
// A poster: a headline over a coloured ground.
TexturePtr PosterTexture(const std::string& text, const Color& fg, const Color& bg, int w = 512, int h = 256);

}  // namespace fw::content
