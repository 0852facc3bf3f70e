// EGL surfaceless context on Mesa: a GL 3.3 core context with no window system at all.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "engine/render/gl/GlContext.h"

namespace fw {

namespace {

// CreateSurfaceless fills in the handles after construction. From then on this object owns the
// context, but not the display.
class EglContext : public GlContext {
 public:
  ~EglContext() override {
    if (dpy_ != EGL_NO_DISPLAY) {
      // EGL puts off destroying a context while it is current, so it is released first if this
      // thread has it current.
      if (eglGetCurrentContext() == ctx_) eglMakeCurrent(dpy_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      if (ctx_ != EGL_NO_CONTEXT) eglDestroyContext(dpy_, ctx_);
      // The display is shared by every context in the process (eglInitialize counts nothing),
      // so it stays initialised.
    }
  }
  bool MakeCurrent() override { return eglMakeCurrent(dpy_, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx_) == EGL_TRUE; }

  EGLDisplay dpy_ = EGL_NO_DISPLAY;
  EGLContext ctx_ = EGL_NO_CONTEXT;
};

// Matches whole names in a space-separated list. A hit inside a longer name, such as
// "EGL_KHR_image" in "EGL_KHR_image_base", is passed over and the search goes on. A null list,
// which eglQueryString returns on failure, counts as having no extensions.
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)); p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == 0)) return true;
  return false;
}

}  // namespace

std::unique_ptr<GlContext> GlContext::CreateSurfaceless(std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = std::string("EGL surfaceless: ") + why;
    return nullptr;
  };
  // Asking without a display yields the client extensions, which have to be checked before a
  // platform display can be requested.
  const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasExtension(clientExt, "EGL_MESA_platform_surfaceless")) return fail("EGL_MESA_platform_surfaceless missing");
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return fail("eglGetPlatformDisplayEXT missing");
  EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (dpy == EGL_NO_DISPLAY) return fail("no display");
  EGLint major = 0, minor = 0;
  if (!eglInitialize(dpy, &major, &minor)) return fail("eglInitialize failed");
  // This extension belongs to the display, so it can only be queried after eglInitialize. It is
  // what allows eglMakeCurrent with a context but no surfaces.
  if (!HasExtension(eglQueryString(dpy, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
    return fail("EGL_KHR_surfaceless_context missing");
  // Must come before eglCreateContext, which creates a context for the bound API; EGL's default is
  // OpenGL ES.
  if (!eglBindAPI(EGL_OPENGL_API)) return fail("no desktop OpenGL API");
  const EGLint cfgAttrs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                             EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
  EGLConfig cfg = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(dpy, cfgAttrs, &cfg, 1, &count) || count < 1) {
    // Configless contexts are fine when nothing is drawn to a surface.
    cfg = nullptr;
  }
  const EGLint ctxAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                             EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext ctx = eglCreateContext(dpy, cfg, EGL_NO_CONTEXT, ctxAttrs);
  if (ctx == EGL_NO_CONTEXT) return fail("no OpenGL 3.3 core context");
  auto c = std::make_unique<EglContext>();
  c->dpy_ = dpy;
  c->ctx_ = ctx;
  c->kind_ = "offscreen (EGL surfaceless)";
  // On failure the unique_ptr goes out of scope and its destructor destroys the context. On
  // success the context is already current on the calling thread.
  if (!c->MakeCurrent()) return fail("eglMakeCurrent failed");
  return c;
}

}  // namespace fw
