// The player's graphics choices (render scale, quality preset, vsync, fullscreen) and what each
// quality preset allows the renderer. Backend-neutral; the program applies and stores them.
#pragma once
#include <optional>
#include <string>

namespace fw {

enum class Quality { Low, Medium, High };

// What a preset gives each object and the scene.
struct QualityLimits {
  int pixelLights;          // per-pixel lights per object (0..4)
  int vertexLights;         // per-vertex lights per object (0..4)
  float smallPropDistance;  // small props farther than this from the camera are not drawn
  float pixelLightDistance;  // objects farther than this get their lights per vertex only
};

QualityLimits LimitsFor(Quality q);
const char* QualityName(Quality q);  // "low", "medium", "high"
std::optional<Quality> ParseQuality(const std::string& name);

struct GraphicsOptions {
  float renderScale = 1.0f;  // the 3D scene's share of the drawable, 0.5..1; the UI stays sharp
  Quality quality = Quality::High;
  bool vsync = true;
  bool fullscreen = false;
};

// Render scales outside 0.5..1 (or not finite) come back clamped; NaN gives 1.
float ClampRenderScale(float s);

// The options in force for this process (read by the renderer every frame).
const GraphicsOptions& CurrentGraphics();
void SetCurrentGraphics(const GraphicsOptions& g);

}  // namespace fw
