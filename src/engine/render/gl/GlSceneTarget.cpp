/*
 * Begin picks where the scene is drawn and End brings the result to the frame, so they run as a
 * pair. Begin leaves its choice in active_, which End reads. The buffers are made on the first
 * reduced frame and reused until the size changes or full size returns.
 */
#include "engine/render/gl/GlSceneTarget.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

namespace fw {

GlSceneTarget::~GlSceneTarget() { Release(); }

void GlSceneTarget::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = depth_ = 0;
  // A zero size never matches a scene size, so the next scaled Begin allocates storage for its new
  // buffers.
  w_ = h_ = 0;
}

void GlSceneTarget::Begin(unsigned frameFbo, int w, int h, float scale, int& sceneW, int& sceneH) {
  sceneW = std::max(1, static_cast<int>(std::lround(w * scale)));
  sceneH = std::max(1, static_cast<int>(std::lround(h * scale)));
  // Compares rounded sizes: 100 x 100 at 0.999 rounds back to 100 and draws directly.
  active_ = sceneW < w || sceneH < h;
  if (!active_) {
    // Back at full size the buffers go: their memory is a quarter to a whole frame's.
    Release();
    // Undoes a scale above 1.
    sceneW = w;
    sceneH = h;
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
    return;
  }
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  if (sceneW != w_ || sceneH != h_) {
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, sceneW, sceneH);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, sceneW, sceneH);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    w_ = sceneW;
    h_ = sceneH;
  }
  // Scissoring would also clip the clear.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, sceneW, sceneH);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlSceneTarget::End(unsigned frameFbo, int w, int h) {
  if (active_) {
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
    // Colour only, since GL_LINEAR is an error with depth or stencil bits.
    glBlitFramebuffer(0, 0, w_, h_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
}

}  // namespace fw
