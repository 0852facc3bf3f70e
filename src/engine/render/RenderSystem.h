// The render phase of the frame: works out which renderers the enabled cameras see (calling
// OnBecameVisible/OnBecameInvisible), then hands the frame to the backend. It keeps the World's
// enabled renderers, lights and cameras; made on first need with the null backend.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/core/PointerList.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderBackend.h"

namespace fw {

class Camera;
class Light;
class Renderer;
class Transform;

class RenderSystem : public System {
 public:
  // `backend` null means the null backend.
  explicit RenderSystem(World& world, std::unique_ptr<RenderBackend> backend = nullptr);
  ~RenderSystem() override;
  // The live World's, or null when nothing has made it yet.
  static RenderSystem* Current() { return World::FindInLive<RenderSystem>(); }

  void Step(Phase phase) override;
  RenderBackend& backend() { return *backend_; }
  void SetBackend(std::unique_ptr<RenderBackend> b);
  // Capture of the last finished frame (false with the null backend).
  bool CaptureFrame(FrameImage& out) { return backend_->CaptureFrame(out); }

  // Visibility pass alone (tests call it; Step runs it every frame).
  void UpdateVisibility();
  // Whether the cameras of the last pass see `r` where it is now (false before any pass).
  bool SeenInLastPass(const Renderer& r) const;

  // Enabled renderers in creation order, lights and cameras in the order enabled.
  const std::vector<Renderer*>& renderers() const {
    CloseHolesNow();
    return renderers_;
  }
  const std::vector<Light*>& lights() const {
    CloseHolesNow();
    return lights_;
  }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  void Add(Renderer* r);
  void Remove(Renderer* r);
  void Add(Light* l);
  void Remove(Light* l);
  void Add(Camera* c);
  void Remove(Camera* c);
  // A renderer disabled while seen: its object hears OnBecameInvisible at the next pass.
  void TellInvisibleLater(GameObject* go);

 private:
  // Renderers and lights leave their lists in constant time (a scene of many taxis is torn down
  // in one go): their holes are closed up, order kept, before the lists are read.
  void CloseHolesNow() const;
  World& world_;
  std::unique_ptr<RenderBackend> backend_;
  mutable std::vector<Renderer*> renderers_;
  mutable size_t rendererHoles_ = 0;
  uint64_t renderersVersion_ = 0;  // counts the changes of `renderers_`
  // The renderers whose objects hear of their visibility, and the versions they were sorted at.
  // With each, what its last answer was worked out from: its bounds, its layer's bit and the
  // cameras (by `camerasVersion_`).
  struct Watched {
    Watched(Renderer* r, GameObject* g, uint64_t s) : renderer(r), go(g), serial(s) {}
    Renderer* renderer;
    GameObject* go;
    uint64_t serial;  // the renderer's creation order
    Bounds bounds{};
    uint64_t cameras = 0;
    unsigned bit = 0;
    bool known = false;
    bool seen = false;
    // Whether the last look still holds, from dense data alone: while the stamp of the object's
    // tree, the cameras and the mesh's version are those of the last look, no input of it changed
    // (the object's layer, being active and components, and the mesh it draws, stamp the tree;
    // enabling or disabling the renderer takes it out of this list). Many trees hang under one
    // holder (all the taxis), whose stamp changes with any of them: then the stamp of the part
    // just below the root and the root's own world matrix (shared, so read from cache) tell.
    struct Hold {
      uint32_t slot = 0, partSlot = 0;
      uint64_t stamp = 0;  // 0: no look to hold to (stamps are never 0)
      uint64_t partStamp = 0;
      const Transform* root = nullptr;  // null: the object's transform is the root
      uint64_t rootVersion = 0;
      const Mesh* mesh = nullptr;
      uint64_t meshVersion = 0;
    } hold;
  };
  std::vector<Watched> watched_;
  // The holds of `watched_` side by side, which is all that most passes read; `watched_`'s own
  // copies are brought up to date only when the list changes.
  std::vector<Watched::Hold> holds_;
  uint64_t heldCameras_ = 0;  // the cameras every hold was taken under
  std::vector<uint32_t> toLook_;  // entries of `watched_` whose last look may not hold
  // Renderers that joined or left the registry since the last pass.
  std::vector<Renderer*> joined_, left_;
  uint64_t camerasVersion_ = 0;  // changes whenever a camera's frustum or mask did
  std::vector<std::array<Vec4, 6>> lastPlanes_;
  std::vector<unsigned> lastMasks_;
  uint64_t watchedRenderers_ = ~uint64_t(0), watchedComponents_ = ~uint64_t(0);
  mutable std::vector<Light*> lights_;
  mutable size_t lightHoles_ = 0;
  std::vector<Camera*> cameras_;
  std::vector<std::shared_ptr<ObjectHandle>> pendingInvisible_;
  // The last pass's cameras: their frustums and culling masks.
  std::vector<std::array<Vec4, 6>> passPlanes_;
  std::vector<unsigned> passMasks_;
  bool passed_ = false;
};

}  // namespace fw
