// A GL 3.3 core context and where its frames go: an SDL window, an SDL offscreen window, or an
// EGL surfaceless context. Internal to the GL backend.
#pragma once
#include <memory>
#include <string>

struct SDL_Window;

namespace fw {

class GlContext {
 public:
  static std::unique_ptr<GlContext> CreateWindow(const std::string& title, int w, int h, std::string* error);
  static std::unique_ptr<GlContext> CreateOffscreen(int w, int h, std::string* error);
  // EGL on Mesa without any surface; null with a reason when it cannot be had.
  static std::unique_ptr<GlContext> CreateSurfaceless(std::string* error);

  virtual ~GlContext() = default;
  virtual bool MakeCurrent() = 0;
  // Ends the frame: a window swaps; offscreen it waits until the frame is finished, or the
  // software driver keeps every frame's work (and its memory) queued. A flush alone does not.
  virtual void Swap();
  virtual SDL_Window* window() const { return nullptr; }
  // Pixel size of the window's back buffer; false when there is none.
  virtual bool DrawableSize(int& /*w*/, int& /*h*/) const { return false; }
  virtual void ToggleFullscreen() {}
  virtual bool isFullscreen() const { return false; }
  // Desktop fullscreen on or off, and waiting for the display's refresh on swap; nothing offscreen.
  virtual void SetFullscreen(bool /*on*/) {}
  virtual void SetVsync(bool /*on*/) {}
  const std::string& kind() const { return kind_; }

 protected:
  std::string kind_;
};

}  // namespace fw
