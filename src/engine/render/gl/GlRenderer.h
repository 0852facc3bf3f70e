// The drawing half of the GL backend: GPU copies of meshes and textures, the shader programs,
// and the frame (per camera: depth pre-pass, lit colour pass, sky, blended pass), then the UI.
// Needs its context current in every call. Internal to the GL backend.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/gl/GlRenderBackend.h"

namespace fw {

class MeshRenderer;

// What one object is lit by: the per-pixel and the per-vertex slots (at most 4 each).
struct LightPick {
  int pixel[4];
  int pixelCount = 0;
  int vertex[4];
  int vertexCount = 0;
};

// A light as the frame sees it, with what the choice of lights per object needs.
struct FrameLight {
  const Light* light;
  LightType type;
  LightRenderMode mode;
  Vec3 position, direction;  // direction: the way it shines
  float intensity, range, cosHalf, sinHalf;
  Vec3 color;  // colour * intensity
};

// The brightest enabled directional light, or null.
const Light* FindSun(const std::vector<Light*>& lights);
// Lights other than `sun` that can light something this frame.
std::vector<FrameLight> GatherLights(const std::vector<Light*>& lights, const Light* sun);
// Chooses the lights of an object with these world bounds: those whose reach misses the bounds
// are skipped; forced per-pixel first, then automatic by importance (intensity times the fall-off
// at the bounds) take the per-pixel slots; forced per-vertex and the automatic ones left over
// take the per-vertex slots.
LightPick PickLights(const std::vector<FrameLight>& lights, const Bounds& b);

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  bool Init(std::string* error);
  // Draws the frame into the frame buffer; `drawableW/H` > 0 also copies it to the window.
  void Render(int screenW, int screenH, const RenderBackend::Overlay& overlay, int drawableW, int drawableH);
  bool Capture(FrameImage& out);
  void Finish();

  GlRenderBackend::FrameStats stats;
  std::string rendererName;

 private:
  struct Impl;
  std::unique_ptr<Impl> p_;
};

}  // namespace fw
