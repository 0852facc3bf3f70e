// The OpenGL 3.3 core backend (kept to what OpenGL ES 3.0 also has): draws every enabled camera
// by depth into a frame buffer of the screen's size, then the UI overlay; shows it in an SDL
// window, or keeps it offscreen (tests, the headless runner's captures).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"

struct SDL_Window;

namespace fw {

class GlContext;
class GlRenderer;

class GlRenderBackend : public RenderBackend {
 public:
  // A resizable window with a GL 3.3 core context; null (and a one-line `error`) without one.
  static std::unique_ptr<GlRenderBackend> CreateWindow(const std::string& title, int width, int height,
                                                       std::string* error = nullptr);
  // No window: the SDL offscreen video driver, else EGL surfaceless on Mesa.
  static std::unique_ptr<GlRenderBackend> CreateOffscreen(int width, int height, std::string* error = nullptr);
  ~GlRenderBackend() override;

  void RenderFrame(int screenW, int screenH) override;
  // The last finished frame (UI included), 24-bit RGB rows from the top, of the screen's size.
  bool CaptureFrame(FrameImage& out) override;
  // Swaps the window, or finishes the offscreen frame. RenderFrame has already put the frame on the back buffer.
  void Present() override;
  const char* name() const override;

  // The window for the app's event loop; null offscreen.
  SDL_Window* window() const;
  // Shows size x size RGBA pixels (rows from the top) as the window's icon in its title bar and
  // task switcher; false offscreen or when the picture is short of pixels.
  bool SetWindowIcon(int size, const std::vector<uint8_t>& rgba);
  bool isFullscreen() const;
  // Size of the window's drawable in pixels (the frame size offscreen).
  void DrawableSize(int& w, int& h) const;
  // Waits until the GPU (or the software rasteriser) has finished every frame asked for.
  void Finish();
  // Makes this backend's context current (the UI layer calls it before touching GL).
  void MakeCurrent();
  // What the driver reports, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)"; and how the context came.
  const std::string& rendererName() const;
  const std::string& contextKind() const;

  // Counters of the last frame (benchmarks, tests).
  struct FrameStats {
    int cameras = 0, drawCalls = 0, objectsDrawn = 0, meshUploads = 0, textureUploads = 0;
    // Where the draws went (the sky's are in drawCalls only), lit draws by their number of
    // per-pixel lights (a large lit object cut into pieces of the screen counts each piece), how
    // many such pieces, and how many shader variants the frame used: what a frame's cost follows.
    int depthDraws = 0, opaqueDraws = 0, blendedDraws = 0;
    int litByPixelLights[5] = {};
    int litPieces = 0;
    int variantsUsed = 0;
    long triangles = 0;  // sent to the colour passes, each instance counted
    // Batches handed to the driver, and the most of them it still had to draw at once.
    int handOvers = 0, mostUndrawn = 0;
  };
  const FrameStats& lastFrameStats() const;

 private:
  GlRenderBackend(std::unique_ptr<GlContext> ctx, std::string* error);
  std::unique_ptr<GlContext> ctx_;
  std::unique_ptr<GlRenderer> gl_;
  // What the window was last set to from the graphics options (-1: not yet).
  int vsyncSet_ = -1, fullscreenSet_ = -1;
  void ApplyWindowOptions();
};

}  // namespace fw
