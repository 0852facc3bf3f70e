/*
 * Supplies the sign wordings and turns texts into textures. The three wording lists share one
 * language order, and the textures keep the order of the texts given, so one index fits them all.
 */
#include "content/Lettering.h"

#include "engine/render/TextRaster.h"

namespace fw::content {

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const std::vector<std::string>& ForHireTexts() {
  static const std::vector<std::string> t = {"FOR HIRE", "空车", "空車"};
  return t;
}
const std::vector<std::string>& HiredTexts() {
  static const std::vector<std::string> t = {"HIRED", "载客", "賃走"};
  return t;
}
const std::vector<std::string>& OutOfServiceTexts() {
  static const std::vector<std::string> t = {"OUT OF SERVICE", "暂停载客", "回送"};
  return t;
}

std::vector<TexturePtr> SignTextures(const std::vector<std::string>& texts, const Color& fg, const Color& bg) {
  std::vector<TexturePtr> out;
  TextStyle style;
  style.foreground = fg;
  style.background = bg;
  style.pixelHeight = 44;
  for (const auto& t : texts) out.push_back(RasterizeText(t, 256, 64, style));
  return out;
}

TexturePtr PosterTexture(const std::string& text, const Color& fg, const Color& bg, int w, int h) {
  TextStyle style;
  style.foreground = fg;
  style.background = bg;
  // Scales with the poster: the default height of 256 gives letters of 76.8.
  style.pixelHeight = static_cast<float>(h) * 0.3f;
  return RasterizeText(text, w, h, style);
}

}  // namespace fw::content
