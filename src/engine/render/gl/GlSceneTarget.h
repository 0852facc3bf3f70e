// The 3D scene's own frame buffer when the render scale is below 1: the cameras draw into it at
// that share of the frame, and it is stretched (linear filter) onto the full-size frame before
// the UI, which stays sharp. Needs its context current. Internal to the GL backend.
#pragma once

namespace fw {

class GlSceneTarget {
 public:
  GlSceneTarget() = default;
  GlSceneTarget(const GlSceneTarget&) = delete;
  GlSceneTarget& operator=(const GlSceneTarget&) = delete;
  ~GlSceneTarget();

  // Binds (and clears) the buffer the scene of a `w` x `h` frame is drawn into at `scale` and
  // gives its size: the frame's own `frameFbo` at scale 1 (nothing cleared), else our own.
  void Begin(unsigned frameFbo, int w, int h, float scale, int& sceneW, int& sceneH);
  // Stretches the scene onto the frame (nothing at scale 1) and leaves `frameFbo` bound.
  void End(unsigned frameFbo, int w, int h);
  bool scaled() const { return active_; }

 private:
  void Release();
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  int w_ = 0, h_ = 0;
  bool active_ = false;
};

}  // namespace fw
