#include "engine/render/gl/GlHandOvers.h"

namespace fw {

int GlHandOvers::HandOver() {
  GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  if (fence) fences_.push_back(fence);
  while (static_cast<int>(fences_.size()) > kInFlight) {
    GLsync oldest = fences_.front();
    fences_.pop_front();
    // A second at a time, so that a lost context cannot hang the frame for good.
    for (int tries = 0; tries < 10; ++tries) {
      const GLenum r = glClientWaitSync(oldest, 0, 1000000000ull);
      if (r != GL_TIMEOUT_EXPIRED) break;
    }
    glDeleteSync(oldest);
  }
  int undrawn = 0;
  for (GLsync f : fences_) {
    GLint status = GL_SIGNALED;
    glGetSynciv(f, GL_SYNC_STATUS, 1, nullptr, &status);
    undrawn += status != GL_SIGNALED;
  }
  return undrawn;
}

void GlHandOvers::Forget() {
  for (GLsync f : fences_) glDeleteSync(f);
  fences_.clear();
}

}  // namespace fw
