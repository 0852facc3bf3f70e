// The render phase of the frame: works out which renderers the enabled cameras see (calling
// OnBecameVisible/OnBecameInvisible), then hands the frame to the backend.
#pragma once
#include <memory>

#include "engine/core/World.h"
#include "engine/render/RenderBackend.h"

namespace fw {

class RenderSystem : public System {
 public:
  // Installs itself into `world`; `backend` null means the null backend.
  RenderSystem(World& world, std::unique_ptr<RenderBackend> backend = nullptr);
  ~RenderSystem() override;
  static RenderSystem* Instance();

  void Step(Phase phase) override;
  RenderBackend& backend() { return *backend_; }
  void SetBackend(std::unique_ptr<RenderBackend> b);
  // Capture of the last finished frame (false with the null backend).
  bool CaptureFrame(FrameImage& out) { return backend_->CaptureFrame(out); }

  // Visibility pass alone (tests call it; Step runs it every frame).
  void UpdateVisibility();

 private:
  World& world_;
  std::unique_ptr<RenderBackend> backend_;
};

}  // namespace fw
