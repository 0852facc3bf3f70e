// The drawing half of the GL backend: GPU copies of meshes and textures, the shader programs,
// and the frame (per camera: depth pre-pass, lit colour pass, sky, blended pass), then the UI.
// Needs its context current in every call. Internal to the GL backend.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/LightPick.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/gl/GlRenderBackend.h"

namespace fw {

class MeshRenderer;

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
