#include "engine/render/RenderSystem.h"

#include <array>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace fw {

namespace {
RenderSystem* g_instance = nullptr;

void TellObject(GameObject* go, bool visible) {
  // A copy: a handler may add components (destruction waits for the end of the frame).
  for (Component* c : go->GetComponents<Component>()) {
    if (visible)
      c->OnBecameVisible();
    else
      c->OnBecameInvisible();
  }
}
}  // namespace

RenderSystem::RenderSystem(World& world, std::unique_ptr<RenderBackend> backend)
    : world_(world), backend_(backend ? std::move(backend) : std::make_unique<NullRenderBackend>()) {
  world_.AddSystem(this);
  g_instance = this;
}

RenderSystem::~RenderSystem() {
  world_.RemoveSystem(this);
  if (g_instance == this) g_instance = nullptr;
}

RenderSystem* RenderSystem::Instance() { return g_instance; }

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> b) {
  backend_ = b ? std::move(b) : std::make_unique<NullRenderBackend>();
}

void RenderSystem::Step(Phase phase) {
  if (phase != Phase::Render) return;
  UpdateVisibility();
  backend_->RenderFrame(Screen::width(), Screen::height());
}

void RenderSystem::UpdateVisibility() {
  int sw = Screen::width(), sh = Screen::height();
  // Renderers disabled while seen since the last pass.
  std::vector<std::shared_ptr<ObjectHandle>> gone;
  gone.swap(Renderer::PendingInvisible());
  for (auto& h : gone)
    if (auto* go = static_cast<GameObject*>(h->ptr)) TellObject(go, false);

  std::vector<Camera*> cams = Camera::allCameras();
  std::vector<std::array<Vec4, 6>> planes(cams.size());
  for (size_t i = 0; i < cams.size(); ++i)
    Camera::FrustumPlanes(cams[i]->projectionMatrix(cams[i]->aspect(sw, sh)) * cams[i]->viewMatrix(), planes[i].data());

  // Decide every renderer first, then call out: handlers may change the registry.
  std::vector<std::pair<std::shared_ptr<ObjectHandle>, bool>> changes;
  for (Renderer* r : Renderer::all()) {
    GameObject* go = r->gameObject();
    if (!go || !r->enabled() || !go->activeInHierarchy()) continue;
    bool seen = false;
    Bounds b = r->worldBounds();
    unsigned bit = go->layer() >= 0 && go->layer() < 32 ? (1u << go->layer()) : 0u;
    for (size_t i = 0; i < cams.size() && !seen; ++i)
      seen = (cams[i]->cullingMask & bit) && Camera::PlanesSee(planes[i].data(), b);
    if (seen != r->visible_) {
      r->visible_ = seen;
      changes.emplace_back(go->handle(), seen);
    }
  }
  for (auto& [h, seen] : changes)
    if (auto* go = static_cast<GameObject*>(h->ptr)) TellObject(go, seen);
}

}  // namespace fw
