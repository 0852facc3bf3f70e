/*
 * Draws the icons texel by texel, so no image files are needed. Each icon starts as a transparent
 * square from Blank and is built up by Paint calls, whose order matters because each shape is
 * blended over the ones before it. A shape is only a test that says whether a point lies inside
 * it. Nothing is cached here, so a caller that wants to share an icon has to keep the texture.
 */
#include "content/screens/HudIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace fw::content {

namespace {

// The shapes are written in texels of this size, with 32 as the middle and 64 - y as the distance
// from the top, so a new size means rescaling them all.
constexpr int kIcon = 64;

// Coverage-sampled shapes: `inside` is asked at 4 x 4 points per texel, so edges are smooth.
void Paint(Texture& t, const Color& c, const std::function<bool(float x, float y)>& inside) {
  for (int py = 0; py < t.height(); ++py)
    for (int px = 0; px < t.width(); ++px) {
      int hits = 0;
      // The sample points lie at 0.125, 0.375, 0.625 and 0.875 of the texel, evenly about its
      // centre.
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (inside(px + (sx + 0.5f) / 4, py + (sy + 0.5f) / 4)) ++hits;
      if (!hits) continue;
      // Half the points inside (8 of 16) give half the colour's own alpha.
      const float a = c.a * hits / 16.0f;
      const Color old = t.GetPixel(px, py);
      // Source-over blending with straight alpha: each colour is weighted by its alpha and the sum
      // divided by the joint alpha. On an empty texel the new colour comes out unchanged, so soft
      // edges do not darken towards the transparent black below.
      const float outA = a + old.a * (1 - a);
      auto mix = [&](float n, float o) { return outA > 0 ? (n * a + o * old.a * (1 - a)) / outA : 0; };
      t.SetPixel(px, py, Color(mix(c.r, old.r), mix(c.g, old.g), mix(c.b, old.b), outA));
    }
}

TexturePtr Blank(const char* name) {
  auto t = Texture::Create(kIcon, kIcon, name);
  t->Fill(Color(0, 0, 0, 0));
  // With a repeating texture, filtering at the border would mix in texels from the opposite edge.
  t->wrap = TextureWrap::Clamp;
  return t;
}

const Color kInk(0.96f, 0.97f, 1.0f, 1);
const Color kOff(0.95f, 0.35f, 0.3f, 1);

// A thick line from (ax, ay) to (bx, by), `w` wide.
std::function<bool(float, float)> Stroke(float ax, float ay, float bx, float by, float w) {
  return [=](float x, float y) {
    const float dx = bx - ax, dy = by - ay;
    // Projects the point on the line and clamps to its ends, which makes the ends round. The two
    // ends must differ, or this divides by zero.
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    const float ex = ax + t * dx - x, ey = ay + t * dy - y;
    return ex * ex + ey * ey <= w * w / 4;
  };
}

// Goes on after the icon's other shapes, so that the bar lies over them.
void CrossOut(Texture& t) { Paint(t, kOff, Stroke(10, 10, 54, 54, 7)); }

}  // namespace

TexturePtr SpeakerIcon(bool on) {
  auto t = Blank(on ? "Icon Sound On" : "Icon Sound Off");
  // Rows run from the bottom: y = 32 is the middle.
  Paint(*t, kInk, [](float x, float y) {
    const bool box = x >= 10 && x <= 21 && y >= 24 && y <= 40;
    const float spread = (x - 21) * 0.9f;  // the cone widens to the right
    // Half as high as the box at x = 21 (8 texels), the cone grows to 21.5 at x = 36.
    const bool cone = x >= 21 && x <= 36 && std::abs(y - 32) <= 8 + spread;
    return box || cone;
  });
  if (on) {
    for (float r : {9.0f, 17.0f}) {
      Paint(*t, kInk, [r](float x, float y) {
        const float dx = x - 36, dy = y - 32, d = std::sqrt(dx * dx + dy * dy);
        // Keeps the part of the ring within about 52 degrees of straight right, 4.8 texels thick.
        return dx > 0 && std::abs(dy) < dx * 1.3f && std::abs(d - r) <= 2.4f;
      });
    }
  } else {
    CrossOut(*t);
  }
  return t;
}

TexturePtr RadarDishIcon(bool on) {
  auto t = Blank(on ? "Icon Radar On" : "Icon Radar Off");
  // A dish tilted up to the right on a post and foot.
  Paint(*t, kInk, [](float x, float y) {
    const float cx = 28, cy = 34;
    const float dx = x - cx, dy = y - cy;
    // Along and across the dish's axis (pointing up-right at 45 degrees).
    const float along = (dx + dy) * 0.7071f, across = (dx - dy) * 0.7071f;
    // The back is a parabola and the front is flat: the bowl is 12 deep on its axis and about 3.9
    // at the rim, 18 out.
    const bool bowl = along <= 2 && along >= -10 + across * across / 40.0f && std::abs(across) <= 18;
    return bowl;
  });
  Paint(*t, kInk, Stroke(26, 30, 26, 12, 5));
  Paint(*t, kInk, [](float x, float y) { return y >= 8 && y <= 13 && x >= 16 && x <= 36; });
  Paint(*t, kInk, Stroke(29, 37, 40, 48, 3));
  Paint(*t, kInk, [](float x, float y) { return (x - 41) * (x - 41) + (y - 49) * (y - 49) <= 10; });
  if (on) {
    for (float r : {10.0f, 17.0f})
      Paint(*t, kInk, [r](float x, float y) {
        // The waves spread up and right from the knob at (41, 49) on the end of the arm.
        const float dx = x - 41, dy = y - 49, d = std::sqrt(dx * dx + dy * dy);
        return dx > -2 && dy > -2 && dx + dy > 6 && std::abs(d - r) <= 2.0f;
      });
  } else {
    CrossOut(*t);
  }
  return t;
}

TexturePtr CameraIcon() {
  auto t = Blank("Icon Camera");
  Paint(*t, kInk, [](float x, float y) {
    const bool body = x >= 6 && x <= 58 && y >= 12 && y <= 46;
    const bool top = x >= 20 && x <= 40 && y >= 46 && y <= 53;
    const float dx = x - 32, dy = y - 29;
    // The ring between radii 8 and 12 stays transparent, which sets the dark lens painted next
    // apart from the body.
    const bool lensHole = dx * dx + dy * dy <= 12 * 12 && dx * dx + dy * dy >= 8 * 8;
    return (body || top) && !lensHole;
  });
  Paint(*t, Color(0.2f, 0.22f, 0.28f, 1), [](float x, float y) {
    const float dx = x - 32, dy = y - 29;
    return dx * dx + dy * dy < 8 * 8 || (x >= 48 && x <= 54 && y >= 38 && y <= 43);
  });
  return t;
}

TexturePtr PhotoCornerIcon(bool right, bool bottom) {
  auto t = Blank("Photo Corner");
  const Color gold(0.86f, 0.68f, 0.3f, 1), dark(0.45f, 0.3f, 0.12f, 1);
  // The corner sits at the top-left (x = 0, y = 63): an L with a curl and a dot.
  Paint(*t, dark, [](float x, float y) {
    // Here u and v count from the left and top edges. The gold L painted next is smaller, which
    // leaves a dark rim 2 wide outside and 3 inside.
    const float u = x, v = 64 - y;
    return (u < 14 && v < 60) || (v < 14 && u < 60);
  });
  Paint(*t, gold, [](float x, float y) {
    const float u = x, v = 64 - y;
    return (u > 2 && u < 11 && v > 2 && v < 56) || (v > 2 && v < 11 && u > 2 && u < 56);
  });
  Paint(*t, gold, [](float x, float y) {
    const float u = x - 26, v = (64 - y) - 26, d = std::sqrt(u * u + v * v);
    // A ring of radius 9 round (26, 26), cut away where both u and v are 4 or more, so the curl
    // opens away from the corner.
    return std::abs(d - 9) < 2.2f && (u < 4 || v < 4);
  });
  Paint(*t, gold, [](float x, float y) {
    const float u = x - 26, v = (64 - y) - 26;
    return u * u + v * v < 9;
  });
  if (!right && !bottom) return t;
  // The other corners are mirrored into a second texture, since mirroring in place would overwrite
  // texels still to be read. Column 0 lands on column 63.
  auto m = Blank("Photo Corner");
  for (int y = 0; y < kIcon; ++y)
    for (int x = 0; x < kIcon; ++x)
      m->SetPixel(right ? kIcon - 1 - x : x, bottom ? kIcon - 1 - y : y, t->GetPixel(x, y));
  return m;
}

}  // namespace fw::content
