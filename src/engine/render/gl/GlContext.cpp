#include "engine/render/gl/GlContext.h"

#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/platform/Screen.h"

namespace fw {

namespace {

// "Never sleeps" keeps the desktop's screen saver away; any other setting lets it run.
void ApplyDisplaySleep() {
  const bool allow = Screen::displaySleep() != DisplaySleep::Never;
  if (allow == (SDL_IsScreenSaverEnabled() == SDL_TRUE)) return;
  if (allow) SDL_EnableScreenSaver();
  else SDL_DisableScreenSaver();
}

class SdlContext : public GlContext {
 public:
  ~SdlContext() override {
    if (ctx_) SDL_GL_DeleteContext(ctx_);
    if (win_) SDL_DestroyWindow(win_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Video must already be up (videoInit says whether we brought it up and must take it down).
  bool Open(const std::string& title, int w, int h, bool hidden, bool videoInit, std::string* error) {
    videoInit_ = videoInit;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // we draw into our own frame buffer
    Uint32 flags = SDL_WINDOW_OPENGL | (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    win_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win_) {
      if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    ctx_ = SDL_GL_CreateContext(win_);
    if (!ctx_) {
      if (error) *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
      return false;
    }
    // Vsync where the driver offers it; the frame pacing is the app's otherwise.
    if (!hidden) SDL_GL_SetSwapInterval(1);
    return true;
  }

  bool MakeCurrent() override { return SDL_GL_MakeCurrent(win_, ctx_) == 0; }
  void Swap() override {
    ApplyDisplaySleep();
    if (offscreen_) GlContext::Swap();
    else SDL_GL_SwapWindow(win_);
  }
  SDL_Window* window() const override { return offscreen_ ? nullptr : win_; }
  bool DrawableSize(int& w, int& h) const override {
    if (offscreen_) return false;
    SDL_GL_GetDrawableSize(win_, &w, &h);
    return w > 0 && h > 0;
  }
  void ToggleFullscreen() override { SetFullscreen(!isFullscreen()); }
  void SetFullscreen(bool on) override {
    if (offscreen_ || on == isFullscreen()) return;
    SDL_SetWindowFullscreen(win_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  void SetVsync(bool on) override {
    if (offscreen_) return;
    // Adaptive sync first when asked for; a driver without any keeps what it does.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    SDL_GL_SetSwapInterval(on ? 1 : 0);
  }
  bool isFullscreen() const override {
    return !offscreen_ && (SDL_GetWindowFlags(win_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
  }

  bool offscreen_ = false;

 private:
  SDL_Window* win_ = nullptr;
  SDL_GLContext ctx_ = nullptr;
  bool videoInit_ = false;
};

}  // namespace

void GlContext::Swap() { glFinish(); }

std::unique_ptr<GlContext> GlContext::CreateWindow(const std::string& title, int w, int h, std::string* error) {
  // No X or Wayland display and no driver asked for: say so before SDL's probes print their own.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
    if (error) *error = "no display found";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("no video: ") + SDL_GetError();
    return nullptr;
  }
  // Without a display SDL falls back to its offscreen or dummy driver: a window nobody can see.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !(asked && std::strcmp(asked, driver) == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (error) *error = "no display found";
    return nullptr;
  }
  auto c = std::make_unique<SdlContext>();
  if (!c->Open(title, w, h, false, true, error)) return nullptr;
  c->kind_ = std::string("window (") + SDL_GetCurrentVideoDriver() + ")";
  return c;
}

std::unique_ptr<GlContext> GlContext::CreateOffscreen(int w, int h, std::string* error) {
  std::string why;
  // FAREWAY_GL_OFFSCREEN=egl goes straight to EGL (to check that way on a machine that has both).
  const char* force = std::getenv("FAREWAY_GL_OFFSCREEN");
  bool eglOnly = force && std::strcmp(force, "egl") == 0;
  // SDL's offscreen driver, unless video already runs with another driver (a window's).
  const char* current = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  if (eglOnly) {
    why = "SDL skipped (FAREWAY_GL_OFFSCREEN=egl)";
  } else if (!current || std::strcmp(current, "offscreen") == 0) {
    // Over SDL_VIDEODRIVER too, and only for this start: a later window picks its own driver.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
#if SDL_VERSION_ATLEAST(2, 24, 0)
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
#else
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, nullptr, SDL_HINT_OVERRIDE);
#endif
    if (up && std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0) {
      auto c = std::make_unique<SdlContext>();
      c->offscreen_ = true;
      if (c->Open("Fareway offscreen", w, h, true, true, &why)) {
        c->kind_ = "offscreen (SDL)";
        return c;
      }
    } else if (up) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      why = "the SDL offscreen driver is not available";
    } else {
      why = std::string("SDL offscreen: ") + SDL_GetError();
    }
  } else {
    why = std::string("video already runs on ") + current;
  }
  std::string eglWhy;
  if (auto c = CreateSurfaceless(&eglWhy)) return c;
  if (error) *error = "no offscreen OpenGL 3.3: " + why + "; " + eglWhy;
  return nullptr;
}

}  // namespace fw
