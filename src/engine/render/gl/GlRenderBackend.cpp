/*
 * Pairs a GL context with the renderer that draws in it and forwards the engine's calls to one or
 * the other. A factory obtains the context, the constructor initialises the renderer in it, and a
 * null gl_ afterwards marks failure, so a backend handed out by a factory has both. Each frame,
 * RenderFrame draws and copies to the window, then Present swaps.
 */
#include "engine/render/gl/GlRenderBackend.h"

#include <cstdio>

#include <SDL.h>

#include "engine/render/GraphicsOptions.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlRenderer.h"

namespace fw {

// Needs a non-null context. A constructor cannot return failure, so it drops gl_ and the factories
// test for that.
GlRenderBackend::GlRenderBackend(std::unique_ptr<GlContext> ctx, std::string* error)
    : ctx_(std::move(ctx)), gl_(std::make_unique<GlRenderer>()) {
  ctx_->MakeCurrent();
  if (!gl_->Init(error)) gl_.reset();
}

GlRenderBackend::~GlRenderBackend() {
  // GPU objects go while their context is still current.
  if (ctx_) ctx_->MakeCurrent();
  gl_.reset();
}

std::unique_ptr<GlRenderBackend> GlRenderBackend::CreateWindow(const std::string& title, int width, int height,
                                                               std::string* error) {
  auto ctx = GlContext::CreateWindow(title, width, height, error);
  if (!ctx) return nullptr;
  // The constructor is private, out of reach of std::make_unique.
  std::unique_ptr<GlRenderBackend> b(new GlRenderBackend(std::move(ctx), error));
  if (!b->gl_) return nullptr;
  return b;
}

std::unique_ptr<GlRenderBackend> GlRenderBackend::CreateOffscreen(int width, int height, std::string* error) {
  auto ctx = GlContext::CreateOffscreen(width, height, error);
  if (!ctx) return nullptr;
  // Kept apart from `error`, so a first failure that the second try makes good is not reported.
  std::string why;
  std::unique_ptr<GlRenderBackend> b(new GlRenderBackend(std::move(ctx), &why));
  if (!b->gl_) {
    // A context that came but cannot run our shaders: try the other offscreen way once.
    if (b->contextKind().find("SDL") != std::string::npos) {
      b.reset();
      // Passing null leaves `why` holding the first context's failure if no second context comes.
      if (auto egl = GlContext::CreateSurfaceless(nullptr)) {
        b.reset(new GlRenderBackend(std::move(egl), &why));
        if (b->gl_) return b;
      }
    }
    if (error) *error = why;
    return nullptr;
  }
  return b;
}

void GlRenderBackend::ApplyWindowOptions() {
  const GraphicsOptions& g = CurrentGraphics();
  // The initial -1 equals neither 0 nor 1, so the first frame applies both options; later frames
  // act only on a change.
  if (vsyncSet_ != int(g.vsync)) {
    ctx_->SetVsync(g.vsync);
    vsyncSet_ = g.vsync;
  }
  if (fullscreenSet_ != int(g.fullscreen)) {
    ctx_->SetFullscreen(g.fullscreen);
    fullscreenSet_ = g.fullscreen;
  }
}

void GlRenderBackend::RenderFrame(int screenW, int screenH) {
  ctx_->MakeCurrent();
  ApplyWindowOptions();
  int dw = 0, dh = 0;
  // With 0 x 0 Render skips the copy to the window, yet the frame stays in its own framebuffer for
  // CaptureFrame.
  if (!ctx_->DrawableSize(dw, dh)) dw = dh = 0;
  gl_->Render(screenW, screenH, overlay_, dw, dh);
}

bool GlRenderBackend::CaptureFrame(FrameImage& out) {
  ctx_->MakeCurrent();
  return gl_->Capture(out);
}

void GlRenderBackend::Present() { ctx_->Swap(); }

const char* GlRenderBackend::name() const { return "gl"; }

SDL_Window* GlRenderBackend::window() const { return ctx_->window(); }

bool GlRenderBackend::SetWindowIcon(int size, const std::vector<uint8_t>& rgba) {
  SDL_Window* win = ctx_->window();
  // Widening to size_t before multiplying avoids int overflow; a 32 x 32 icon needs 4096 bytes.
  if (!win || size <= 0 || rgba.size() < size_t(size) * size * 4) return false;
  // SDL copies the pixels into the window, so the surface may borrow them for this call only.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), size, size, 32,
                                                      size * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  SDL_SetWindowIcon(win, s);
  SDL_FreeSurface(s);
  return true;
}

bool GlRenderBackend::isFullscreen() const { return ctx_->isFullscreen(); }

void GlRenderBackend::DrawableSize(int& w, int& h) const {
  if (!ctx_->DrawableSize(w, h)) w = h = 0;
}

void GlRenderBackend::Finish() {
  ctx_->MakeCurrent();
  gl_->Finish();
}

void GlRenderBackend::MakeCurrent() { ctx_->MakeCurrent(); }

const std::string& GlRenderBackend::rendererName() const { return gl_->rendererName; }

const std::string& GlRenderBackend::contextKind() const { return ctx_->kind(); }

// Render resets these counters as it starts, so copy them to compare frames.
const GlRenderBackend::FrameStats& GlRenderBackend::lastFrameStats() const { return gl_->stats; }

}  // namespace fw
