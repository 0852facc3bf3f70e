/*
 * Keeps a renderer's material, its place in the render system's list and the cached bounds of a
 * mesh renderer. Enabling adds the renderer to the system; disabling and destruction both leave
 * through Unregister, where registered_ turns a second call into a no-op. A material is either
 * shared or owned, and ownMaterial_ decides whether material() has to copy before it hands out
 * something the caller may change.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace fw {

namespace {
uint64_t g_nextSerial = 1;
const std::vector<Renderer*> kNone;
}  // namespace

Renderer::Renderer() : serial_(g_nextSerial++) {}

// registered_, visible_ and slot_ are left at their defaults, so a clone starts outside the
// system's list and joins it through its own OnEnable.
Renderer::Renderer(const Renderer& o)
    : Component(o), castShadows(o.castShadows), material_(o.material_), ownMaterial_(o.ownMaterial_),
      serial_(g_nextSerial++) {
  // A clone gets its own copy of an own material, so changing one leaves the other alone.
  if (ownMaterial_ && material_) material_ = std::make_shared<Material>(*material_);
}

Renderer::~Renderer() { Unregister(); }

void Renderer::SetSharedMaterial(MaterialPtr m) {
  material_ = std::move(m);
  ownMaterial_ = false;
}

Material* Renderer::material() {
  if (!ownMaterial_) {
    auto own = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
    own->name += " (Instance)";
    material_ = std::move(own);
    ownMaterial_ = true;
  }
  return material_.get();
}

void Renderer::SetMaterial(MaterialPtr m) {
  material_ = std::move(m);
  // Null does not count as owned, so the next material() call builds a default one instead of
  // returning null.
  ownMaterial_ = material_ != nullptr;
}

const std::vector<Renderer*>& Renderer::all() {
  RenderSystem* rs = RenderSystem::Current();
  return rs ? rs->renderers() : kNone;
}

bool Renderer::isVisible() const {
  if (tracked_) return visible_;
  RenderSystem* rs = RenderSystem::Current();
  return rs && rs->SeenInLastPass(*this);
}

void Renderer::OnEnable() {
  if (registered_) return;
  World::Get().Ensure<RenderSystem>().Add(this);
  registered_ = true;
}

void Renderer::OnDisable() {
  // A renderer that goes away while seen tells its object so at the next visibility pass.
  if (visible_)
    if (RenderSystem* rs = RenderSystem::Current()) rs->TellInvisibleLater(gameObject());
  visible_ = false;
  Unregister();
}

void Renderer::Unregister() {
  if (!registered_) return;
  if (RenderSystem* rs = RenderSystem::Current()) rs->Remove(this);
  registered_ = false;
}

MeshSlot& MeshSlot::operator=(MeshPtr m) {
  if (m == ptr_) return *this;
  ptr_ = std::move(m);
  if (GameObject* go = owner_ ? owner_->gameObject() : nullptr) go->StampTree();
  return *this;
}

MeshRenderer::MeshRenderer(const MeshRenderer& o) : Renderer(o), mesh(this) { mesh.ptr_ = o.mesh.ptr_; }

Bounds MeshRenderer::worldBounds() const {
  const Transform* t = transform();
  if (!mesh) return {t ? t->position() : Vec3{0, 0, 0}, {0, 0, 0}};
  if (!t) return mesh->bounds;
  uint64_t tv = t->worldVersion();
  // The pointer is compared as well as the version, because two meshes can carry the same number:
  // swapping one at version 3 for another at version 3 must still recompute.
  if (tv != cachedTransform_ || mesh.get() != cachedMeshPtr_ || mesh->version != cachedMesh_) {
    cached_ = mesh->bounds.Transformed(t->localToWorldMatrix());
    cachedTransform_ = tv;
    cachedMeshPtr_ = mesh.get();
    cachedMesh_ = mesh->version;
  }
  return cached_;
}

}  // namespace fw
