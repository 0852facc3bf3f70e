/*
 * Turns UTF-8 text into RGBA texels with stb_truetype. RasterizeText only sets up a painted
 * texture; the work happens in TextPixels once the pixels are needed. That fills the background,
 * splits the text into lines, shrinks one scale shared by all lines until the block fits, and
 * blends each glyph's coverage over the texels. Without a readable font the picture is just the
 * background.
 */
#include "engine/render/TextRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <stb_truetype.h>

#include "engine/core/Utf8.h"
#include "engine/platform/FontFile.h"

namespace fw {

namespace {

// info points into the bytes behind data, since stb_truetype does not copy the font, so data has
// to live as long as info is used.
struct Font {
  FontBytes data;
  stbtt_fontinfo info{};
  bool ok = false;
};

// The static is initialised once, so a failed load is remembered too: it is reported once and not
// tried again.
const Font& LoadFont() {
  static Font font = [] {
    Font f;
    const std::string& path = LetteringFontPath();
    if (path.empty()) return f;
    f.data = ReadFontFile(path);
    // A collection (.ttc) holds several faces; the first is the regular one.
    int offset = f.data ? stbtt_GetFontOffsetForIndex(f.data->data(), 0) : -1;
    f.ok = offset >= 0 && stbtt_InitFont(&f.info, f.data->data(), offset) != 0;
    if (!f.ok) std::fprintf(stderr, "Lettering: cannot read the font %s\n", path.c_str());
    return f;
  }();
  return font;
}

// Starts with one empty line, so the result is never empty. "A\n" gives two lines, the second
// blank but still taking up height, and "\r\n" counts as one break.
std::vector<std::vector<uint32_t>> SplitLines(const std::u32string& cps) {
  std::vector<std::vector<uint32_t>> lines(1);
  for (uint32_t c : cps) {
    if (c == '\n')
      lines.emplace_back();
    else if (c != '\r')
      lines.back().push_back(c);
  }
  return lines;
}

// Adds up advances and kerning just as the drawing loop in TextPixels moves its pen; the two must
// agree or centred lines drift.
float LineWidth(const Font& f, const std::vector<uint32_t>& line, float scale) {
  float w = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    int adv, lsb;
    stbtt_GetCodepointHMetrics(&f.info, int(line[i]), &adv, &lsb);
    w += adv * scale;
    if (i + 1 < line.size()) w += stbtt_GetCodepointKernAdvance(&f.info, int(line[i]), int(line[i + 1])) * scale;
  }
  return w;
}

// Source-over of a coverage-weighted foreground onto a texel.
void Blend(uint8_t* px, const Color& fg, float cov) {
  float fa = fg.a * cov;
  if (fa <= 0) return;
  float ba = px[3] / 255.0f;
  float a = fa + ba * (1 - fa);
  auto mix = [&](float f, uint8_t b) {
    // Dividing by the resulting alpha keeps the colour unpremultiplied. White at half coverage
    // over a clear texel stays white with alpha 0.5; over opaque black it gives 0.5 grey with
    // alpha 1. The early return above keeps a zero alpha out of this division.
    float v = (f * fa + (b / 255.0f) * ba * (1 - fa)) / a;
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  px[0] = mix(fg.r, px[0]);
  px[1] = mix(fg.g, px[1]);
  px[2] = mix(fg.b, px[2]);
  px[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
}

}  // namespace

const std::string& LetteringFontPath() { return CjkFontPath(); }

namespace {

// The text's pixels, rows from the bottom up (width and height at least 1).
std::vector<uint8_t> TextPixels(const std::string& utf8, int width, int height, const TextStyle& style) {
  std::vector<uint8_t> px(size_t(width) * height * 4);
  auto bg = [&](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = bg(style.background.r);
    px[i + 1] = bg(style.background.g);
    px[i + 2] = bg(style.background.b);
    px[i + 3] = bg(style.background.a);
  }
  const Font& font = LoadFont();
  auto lines = SplitLines(utf8::Decode(utf8));
  if (!font.ok || utf8.empty()) return px;

  // Shrink the glyph height until the widest line fits the width and all lines fit the height.
  float pixelHeight = std::max(1.0f, style.pixelHeight);
  float scale = stbtt_ScaleForPixelHeight(&font.info, pixelHeight);
  float widest = 0;
  for (auto& l : lines) widest = std::max(widest, LineWidth(font, l, scale));
  // Width scales linearly, so one step is enough: a 512 pixel line in a 256 pixel texture halves
  // the scale.
  if (widest > width) scale *= width / widest;
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
  // descent is negative below the baseline, so subtracting it adds to the line height. The scale
  // used here already includes the width fit, so the height check can only shrink the text
  // further.
  float lineH = (ascent - descent + gap) * scale;
  if (lineH * lines.size() > height) {
    float k = height / (lineH * lines.size());
    scale *= k;
    lineH *= k;
  }

  // Vertically centred block (rows counted from the top here).
  float blockH = lineH * lines.size();
  float top = (height - blockH) * 0.5f;
  std::vector<unsigned char> glyph;
  for (size_t li = 0; li < lines.size(); ++li) {
    const auto& line = lines[li];
    float lw = LineWidth(font, line, scale);
    float x = style.centered ? (width - lw) * 0.5f : 0.0f;
    float baseline = top + li * lineH + ascent * scale;
    for (size_t i = 0; i < line.size(); ++i) {
      int cp = int(line[i]);
      int adv, lsb;
      stbtt_GetCodepointHMetrics(&font.info, cp, &adv, &lsb);
      int x0, y0, x1, y1;
      // The fraction of the pen position goes to the rasteriser and the whole part to ox. At x =
      // 10.25 the glyph is drawn shifted by 0.25 and placed from column 10 plus its box offset x0.
      float shiftX = x - std::floor(x);
      stbtt_GetCodepointBitmapBoxSubpixel(&font.info, cp, scale, scale, shiftX, 0, &x0, &y0, &x1, &y1);
      int gw = x1 - x0, gh = y1 - y0;
      if (gw > 0 && gh > 0) {
        glyph.assign(size_t(gw) * gh, 0);
        stbtt_MakeCodepointBitmapSubpixel(&font.info, glyph.data(), gw, gh, gw, scale, scale, shiftX, 0, cp);
        int ox = int(std::floor(x)) + x0, oy = int(std::lround(baseline)) + y0;
        for (int gy = 0; gy < gh; ++gy) {
          int row = oy + gy;
          // Glyph boxes can reach past the texture, so rows here and columns below are clipped
          // before indexing px.
          if (row < 0 || row >= height) continue;
          int texRow = height - 1 - row;  // texture rows go from the bottom up
          for (int gx = 0; gx < gw; ++gx) {
            int col = ox + gx;
            unsigned char cov = glyph[size_t(gy) * gw + gx];
            if (col < 0 || col >= width || cov == 0) continue;
            Blend(&px[(size_t(texRow) * width + col) * 4], style.foreground, cov / 255.0f);
          }
        }
      }
      x += adv * scale;
      if (i + 1 < line.size()) x += stbtt_GetCodepointKernAdvance(&font.info, cp, int(line[i + 1])) * scale;
    }
  }
  return px;
}

}  // namespace

// The size is clamped before the lambda captures it, so the painter's buffer matches the texture's
// own size. The captures are copies because painting can happen long after the arguments are gone.
TexturePtr RasterizeText(const std::string& utf8, int width, int height, const TextStyle& style) {
  width = std::max(1, width);
  height = std::max(1, height);
  // Painted when first drawn, and again should the GPU's copy be all that is left of it.
  auto tex = Texture::Painted(width, height, "Text",
                              [utf8, width, height, style] { return TextPixels(utf8, width, height, style); });
  tex->wrap = TextureWrap::Clamp;
  return tex;
}

}  // namespace fw
