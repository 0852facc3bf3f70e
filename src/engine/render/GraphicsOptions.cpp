#include "engine/render/GraphicsOptions.h"

#include <cmath>

namespace fw {

namespace {
GraphicsOptions& Current() {
  static GraphicsOptions g;
  return g;
}
}  // namespace

QualityLimits LimitsFor(Quality q) {
  switch (q) {
    // Measured on two rasterizer threads at night: the per-pixel path itself costs, whatever the
    // number of lights in it, so low lights per vertex only and medium keeps it near the camera.
    case Quality::Low: return {0, 4, 60.0f, 0.0f};
    case Quality::Medium: return {2, 4, 120.0f, 60.0f};
    case Quality::High: break;
  }
  return {4, 4, 1e30f, 1e30f};
}

const char* QualityName(Quality q) {
  switch (q) {
    case Quality::Low: return "low";
    case Quality::Medium: return "medium";
    case Quality::High: break;
  }
  return "high";
}

std::optional<Quality> ParseQuality(const std::string& name) {
  for (Quality q : {Quality::Low, Quality::Medium, Quality::High})
    if (name == QualityName(q)) return q;
  return std::nullopt;
}

float ClampRenderScale(float s) {
  if (std::isnan(s)) return 1.0f;
  return s < 0.5f ? 0.5f : (s > 1.0f ? 1.0f : s);
}

const GraphicsOptions& CurrentGraphics() { return Current(); }

void SetCurrentGraphics(const GraphicsOptions& g) {
  GraphicsOptions c = g;
  c.renderScale = ClampRenderScale(g.renderScale);
  Current() = c;
}

}  // namespace fw
