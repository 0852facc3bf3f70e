/*
 * Reads the stored graphics options over the defaults, and writes changed ones back. Loading only
 * returns the options and does not put them in force. Changing puts them in force first and then
 * compares with the earlier ones, so what is stored is the clamped value.
 */
#include "engine/render/GraphicsSettings.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Quoted.h"
#include "engine/platform/Settings.h"

namespace fw {

namespace {

void Warn(const char* key, const std::string& what, const char* instead) {
  std::fprintf(stderr, "fareway: stored setting \"%s\" %s; %s\n", key, what.c_str(), instead);
}

// A stored 0 or 1; anything else is ignored with a line.
void ReadSwitch(const char* key, bool& out) {
  if (!Settings::HasKey(key)) return;
  // The -1 fallback is neither 0 nor 1, so it ends in the warning, and `out` keeps the value the
  // caller put there.
  const int v = Settings::GetInt(key, -1);
  if (v == 0 || v == 1) {
    out = v == 1;
    return;
  }
  Warn(key, "is not 1 or 0", out ? "keeping it on" : "keeping it off");
}

int Percent(float scale) { return static_cast<int>(std::lround(ClampRenderScale(scale) * 100.0f)); }

}  // namespace

GraphicsOptions LoadGraphicsSettings() {
  GraphicsOptions g;
  if (Settings::HasKey(kRenderScaleKey)) {
    const int p = Settings::GetInt(kRenderScaleKey, -1);
    if (p >= 50 && p <= 100) {
      g.renderScale = static_cast<float>(p) / 100.0f;
    } else if (p > 100 || (p < 50 && p > 0)) {
      // 120 becomes 1.0 and 30 becomes 0.5; zero and negative values go to the branch below and
      // leave the default.
      g.renderScale = p > 100 ? 1.0f : 0.5f;
      Warn(kRenderScaleKey, std::to_string(p) + " is outside 50..100", p > 100 ? "using 100" : "using 50");
    } else {
      Warn(kRenderScaleKey, "is not a percentage from 50 to 100", "using 100");
    }
  }
  if (Settings::HasKey(kQualityKey)) {
    const std::string name = Settings::GetString(kQualityKey);
    if (auto q = ParseQuality(name))
      g.quality = *q;
    else
      Warn(kQualityKey, Quoted(name) + " is not low, medium or high", "using high");
  }
  ReadSwitch(kVsyncKey, g.vsync);
  ReadSwitch(kFullscreenKey, g.fullscreen);
  return g;
}

void ChangeGraphics(const GraphicsOptions& g) {
  // A copy, not a reference: SetCurrentGraphics overwrites the object CurrentGraphics refers to,
  // and the comparisons below would then find no difference.
  const GraphicsOptions before = CurrentGraphics();
  SetCurrentGraphics(g);
  const GraphicsOptions& now = CurrentGraphics();
  if (Percent(now.renderScale) != Percent(before.renderScale) || now.renderScale != before.renderScale)
    Settings::SetInt(kRenderScaleKey, Percent(now.renderScale));
  if (now.quality != before.quality) Settings::SetString(kQualityKey, QualityName(now.quality));
  if (now.vsync != before.vsync) Settings::SetInt(kVsyncKey, now.vsync ? 1 : 0);
  if (now.fullscreen != before.fullscreen) Settings::SetInt(kFullscreenKey, now.fullscreen ? 1 : 0);
}

}  // namespace fw
