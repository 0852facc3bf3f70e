/*
 * Draws the house-ad pictures: a product index picks the texts, colours and emblem, and a language
 * index picks the lettering. Both kinds of picture are laid out in fixed pixels and painted back
 * to front, from the gradient through a pale panel and the emblem to the text and button. The
 * banner is painted during the call, while a full-screen picture is returned as a texture with a
 * function that paints it later. The tables are joined only by position, so their orders must
 * agree.
 */
#include "content/ads/HouseAdArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/ads/AdPainter.h"

namespace fw::content {

namespace {

// Indexed by the result of Lang, in the same order as kMaker, kLanguageTag and each product's
// names and taglines.
const std::vector<std::string> kCallToAction = {"Free on the store", "免费下载", "無料ダウンロード"};
const std::vector<std::string> kMaker = {"From the makers of Fareway", "Fareway 开发者出品", "Fareway の作り手より"};
const char* const kLanguageTag[] = {"en", "zh", "jp"};

// The accent fills the button, whose own text is a fixed near-black, so an accent has to be light
// enough to read against.
struct Look {
  Color top, bottom, ink, accent;
};

// One look per product, in the order of HouseProducts and of the cases in Emblem. Looks and
// emblems wrap at 3 but texts at the number of products, so a fourth product would have its own
// texts with the first one's look and emblem.
const Look kLooks[] = {
    {{0.1f, 0.42f, 0.68f}, {0.02f, 0.16f, 0.34f}, {1, 1, 1}, {1.0f, 0.78f, 0.25f}},
    {{0.2f, 0.1f, 0.36f}, {0.05f, 0.03f, 0.12f}, {1, 0.95f, 0.82f}, {0.98f, 0.45f, 0.35f}},
    {{0.45f, 0.76f, 0.98f}, {0.86f, 0.95f, 1.0f}, {0.08f, 0.16f, 0.3f}, {0.92f, 0.25f, 0.38f}},
};

// Settles the index before any table is read: -1 and 3 both give 0, English.
int Lang(int language) { return language >= 0 && language < 3 ? language : 0; }

// The product's emblem in a square at (x, y) of side s.
void Emblem(AdPainter& p, int product, float x, float y, float s) {
  // Shapes may run past the square, as the hill below does, and are cut off here.
  p.Clip(x, y, s, s);
  // Maps fractions of the square to pixels, so one drawing serves both the 80-pixel and the
  // 360-pixel emblem. With x = 90, y = 130 and s = 360, at(0.5, 0.5) is (270, 310).
  auto at = [&](float u, float v) { return Vec2(x + u * s, y + v * s); };
  switch (product) {
    case 0: {  // a ferry on the waves
      p.Circle(x + 0.72f * s, y + 0.28f * s, 0.14f * s, Color(1.0f, 0.86f, 0.45f, 0.95f));
      p.Polygon({at(0.1f, 0.58f), at(0.9f, 0.58f), at(0.78f, 0.78f), at(0.22f, 0.78f)}, Color(0.95f, 0.95f, 0.97f));
      p.Rect(x + 0.3f * s, y + 0.44f * s, 0.36f * s, 0.14f * s, Color(0.98f, 0.98f, 1));
      for (int i = 0; i < 3; ++i)
        p.Rect(x + (0.34f + 0.11f * i) * s, y + 0.48f * s, 0.06f * s, 0.06f * s, Color(0.1f, 0.35f, 0.6f));
      p.Rect(x + 0.52f * s, y + 0.32f * s, 0.08f * s, 0.12f * s, Color(0.9f, 0.3f, 0.25f));
      for (int i = 0; i < 2; ++i)
        p.RoundRect(x + 0.04f * s, y + (0.8f + 0.08f * i) * s, 0.92f * s, 0.05f * s, 0.025f * s,
                    Color(0.6f, 0.85f, 1.0f, 0.7f - 0.25f * i));
      break;
    }
    case 1: {  // a night tram under the stars
      // (i * 5) % 3 runs 0, 2, 1, 0, 2, 1, 0 and scatters the stars over three heights. The added
      // pixel keeps them visible when small: at s = 80 the radius is 1.96 instead of 0.96.
      for (int i = 0; i < 7; ++i)
        p.Circle(x + (0.1f + 0.13f * i) * s, y + (0.1f + 0.09f * ((i * 5) % 3)) * s, 0.012f * s + 1,
                 Color(1, 1, 0.85f, 0.9f));
      p.Polygon({at(0.42f, 0.34f), at(0.5f, 0.22f), at(0.58f, 0.34f)}, Color(0.75f, 0.75f, 0.8f));
      p.RoundRect(x + 0.1f * s, y + 0.36f * s, 0.8f * s, 0.36f * s, 0.08f * s, Color(0.98f, 0.62f, 0.2f));
      for (int i = 0; i < 4; ++i)
        p.RoundRect(x + (0.16f + 0.18f * i) * s, y + 0.42f * s, 0.13f * s, 0.12f * s, 0.02f * s,
                    Color(1, 0.95f, 0.7f));
      p.Rect(x + 0.1f * s, y + 0.62f * s, 0.8f * s, 0.03f * s, Color(0.55f, 0.2f, 0.15f));
      p.Circle(x + 0.28f * s, y + 0.75f * s, 0.05f * s, Color(0.2f, 0.2f, 0.25f));
      p.Circle(x + 0.72f * s, y + 0.75f * s, 0.05f * s, Color(0.2f, 0.2f, 0.25f));
      p.Rect(x + 0.02f * s, y + 0.8f * s, 0.96f * s, 0.025f * s, Color(0.6f, 0.6f, 0.7f));
      break;
    }
    default: {  // a kite over a green hill
      p.Circle(x + 0.2f * s, y + 0.2f * s, 0.1f * s, Color(1.0f, 0.9f, 0.4f));
      // The centre lies below the square, at 1.45, so with radius 0.75 just the cap from 0.7
      // downwards shows as a hill.
      p.Circle(x + 0.5f * s, y + 1.45f * s, 0.75f * s, Color(0.35f, 0.72f, 0.35f));
      // The whole diamond goes down first; the next two triangles recolour its upper right and
      // lower left quarters and leave the other two red.
      p.Polygon({at(0.62f, 0.08f), at(0.82f, 0.3f), at(0.62f, 0.58f), at(0.42f, 0.3f)}, Color(0.92f, 0.25f, 0.38f));
      p.Polygon({at(0.62f, 0.08f), at(0.82f, 0.3f), at(0.62f, 0.3f)}, Color(1.0f, 0.78f, 0.25f));
      p.Polygon({at(0.42f, 0.3f), at(0.62f, 0.58f), at(0.62f, 0.3f)}, Color(0.2f, 0.5f, 0.85f));
      for (int i = 0; i < 4; ++i) {
        const float u = 0.6f - 0.07f * i, v = 0.62f + 0.07f * i;
        p.Polygon({at(u, v), at(u + 0.04f, v + 0.03f), at(u - 0.01f, v + 0.05f)}, Color(0.92f, 0.25f, 0.38f));
      }
      break;
    }
  }
  // The caller's lettering lies outside the emblem's square and would be clipped away without
  // this.
  p.ClearClip();
}

// A pill with its text inset by 0.4 of the height at each end: a 180 x 46 button leaves the text
// 143.2 pixels of width at a letter height of 25.3.
void CallToAction(AdPainter& p, const Look& look, const std::string& text, float x, float y, float w, float h) {
  p.RoundRect(x, y, w, h, h * 0.5f, look.accent);
  p.Text(text, x + h * 0.4f, y, w - h * 0.8f, h, Color(0.08f, 0.08f, 0.1f), h * 0.55f);
}

}  // namespace

// The position in this list is the product index used throughout, also by the ads' picture lists.
// Each entry needs a name and a tagline for all three languages, since they are read without a
// bounds check.
const std::vector<HouseProduct>& HouseProducts() {
  static const std::vector<HouseProduct> products = {
      {"net.fareway.harbourferries",
       {"Harbour Ferries", "港湾渡轮", "ハーバーフェリー"},
       {"Sail the bay at dawn", "清晨驶过海湾", "夜明けの湾をわたろう"}},
      {"net.fareway.nighttram",
       {"Night Tram", "夜行电车", "夜の路面電車"},
       {"Ride the last tram home", "乘末班电车回家", "終電で家に帰ろう"}},
      {"net.fareway.kitepark",
       {"Kite Park", "风筝公园", "たこあげ公園"},
       {"Fly higher every day", "每天飞得更高", "毎日もっと高く"}},
  };
  return products;
}

TexturePtr HouseBannerArt(int product, int language) {
  const int l = Lang(language);
  const HouseProduct& prod = HouseProducts()[product % HouseProducts().size()];
  const Look& look = kLooks[product % 3];
  // 6.4 : 1, the shape of the banner holder.
  const int W = 640, H = 100;
  AdPainter p(W, H);
  p.VerticalGradient(look.top, look.bottom);
  p.RoundRect(8, 8, 84, 84, 14, Color(1, 1, 1, 0.18f));
  Emblem(p, product % 3, 10, 10, 80);
  // The text box ends at 436, 12 pixels short of the button at 448.
  p.Text(prod.names[l], 106, 10, 330, 48, look.ink, 40, false);
  p.Text(prod.taglines[l], 106, 56, 330, 34, Color(look.ink.r, look.ink.g, look.ink.b, 0.85f), 26, false);
  CallToAction(p, look, kCallToAction[l], 448, 28, 180, 46);
  return p.Finish("Ad " + prod.names[0] + " banner " + kLanguageTag[l]);
}

namespace {

// l must already have passed through Lang. The width and height here must match those in
// HouseFullScreenArt, whose texture these bytes fill.
std::vector<uint8_t> PaintFullScreen(int product, int l, bool portrait) {
  const HouseProduct& prod = HouseProducts()[product % HouseProducts().size()];
  const Look& look = kLooks[product % 3];
  const int W = portrait ? 540 : 960, H = portrait ? 960 : 540;
  AdPainter p(W, H);
  p.VerticalGradient(look.top, look.bottom);
  const Color soft(look.ink.r, look.ink.g, look.ink.b, 0.8f);
  if (portrait) {
    p.RoundRect(70, 110, 400, 400, 48, Color(1, 1, 1, 0.16f));
    Emblem(p, product % 3, 90, 130, 360);
    p.Text(prod.names[l], 30, 545, 480, 90, look.ink, 72);
    p.Text(prod.taglines[l], 30, 640, 480, 60, soft, 40);
    CallToAction(p, look, kCallToAction[l], 110, 745, 320, 80);
    p.Text(kMaker[l], 30, 880, 480, 40, Color(look.ink.r, look.ink.g, look.ink.b, 0.6f), 26);
  } else {
    p.RoundRect(60, 70, 400, 400, 48, Color(1, 1, 1, 0.16f));
    Emblem(p, product % 3, 80, 90, 360);
    p.Text(prod.names[l], 490, 110, 440, 90, look.ink, 68);
    p.Text(prod.taglines[l], 490, 205, 440, 56, soft, 38);
    CallToAction(p, look, kCallToAction[l], 550, 300, 320, 76);
    p.Text(kMaker[l], 490, 440, 440, 40, Color(look.ink.r, look.ink.g, look.ink.b, 0.6f), 26);
  }
  return p.Bytes();
}

}  // namespace

TexturePtr HouseFullScreenArt(int product, int language, bool portrait) {
  const int l = Lang(language);
  const HouseProduct& prod = HouseProducts()[product % HouseProducts().size()];
  const int W = portrait ? 540 : 960, H = portrait ? 960 : 540;
  // Painted when first shown: the interstitial and the reward video show one of these six at a time.
  auto t = Texture::Painted(W, H, "Ad " + prod.names[0] + (portrait ? " portrait " : " landscape ") + kLanguageTag[l],
                            [product, l, portrait] { return PaintFullScreen(product, l, portrait); });
  t->wrap = TextureWrap::Clamp;
  return t;
}

}  // namespace fw::content
