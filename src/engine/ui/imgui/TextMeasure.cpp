/*
 * Keeps a private CPU-side font atlas that grows with the text it is asked about, and bakes
 * missing characters before it breaks lines or looks up glyphs.
 */
#include "engine/ui/imgui/TextMeasure.h"

#include <imgui.h>

#include "engine/core/Utf8.h"
#include "engine/ui/imgui/UiFonts.h"

namespace fw {

struct TextMeasure::Impl {
  ImFontAtlas atlas;
  UiFonts fonts;
  void Want(const std::string& text) {
    // Loading a font marks the set dirty without adding a character, so a new character alone is
    // not a sufficient test.
    if (fonts.Want(text) || fonts.dirty()) fonts.Build(atlas);
  }
};

TextMeasure::TextMeasure() : impl_(std::make_unique<Impl>()) {}
TextMeasure::~TextMeasure() = default;

bool TextMeasure::Load() {
  const std::string& path = UiFonts::DefaultFontPath();
  return !path.empty() && impl_->fonts.Load(path);
}

std::vector<textlayout::Line> TextMeasure::Lines(const std::string& text, float pixelSize, float width, bool wrap) {
  const std::string clean = utf8::Cleaned(text);
  impl_->Want(clean);
  // Must follow Want: a rebuild clears the atlas, and font pointers from before it go stale.
  ImFont* f = impl_->fonts.FontFor(pixelSize);
  if (!f) return {};
  return textlayout::BreakLines(clean, width, wrap, UiFonts::Advance(f, pixelSize));
}

bool TextMeasure::HasGlyphs(const std::string& text) {
  impl_->Want(text);
  for (char32_t c : utf8::Decode(text))
    if (c > ' ' && !impl_->fonts.Baked(c)) return false;
  return true;
}

}  // namespace fw
