// Components that draw: MeshRenderer (a mesh with its material). Each renderer knows whether any
// enabled camera sees it; the object's components get OnBecameVisible/OnBecameInvisible.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/PointerList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace fw {

// Subclasses that override OnEnable/OnDisable call these too: they keep the registry.
class Renderer : public Component {
 public:
  Renderer();
  Renderer(const Renderer& o);
  ~Renderer() override;

  // The material shared with others (as the scene set it).
  const MaterialPtr& sharedMaterial() const { return material_; }
  void SetSharedMaterial(MaterialPtr m);
  // This renderer's own material: copied from the shared one on first use, then changed freely.
  Material* material();
  // Makes `m` this renderer's own material (no copy).
  void SetMaterial(MaterialPtr m);
  bool hasOwnMaterial() const { return ownMaterial_; }

  // Seen by an enabled camera at the last visibility pass. An object whose renderer is its only
  // component has nobody to tell, so the pass skips it and this asks the pass's frustums instead.
  bool isVisible() const;
  virtual Bounds worldBounds() const = 0;
  // The mesh `worldBounds` is worked out from beside the transform (null if none): the visibility
  // pass keeps its version to know when the bounds may have changed with nothing moving.
  virtual const Mesh* boundsMesh() const { return nullptr; }
  bool castShadows = false;

  // The live World's enabled renderers (drawing order = creation order).
  static const std::vector<Renderer*>& all();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  void Unregister();
  MaterialPtr material_;
  bool ownMaterial_ = false;
  bool visible_ = false;
  bool tracked_ = true;  // the pass decided `visible_` (false: asked when read)
  bool registered_ = false;
  ListSlot slot_;    // place in the system's list
  uint64_t serial_;  // creation order
};

// A MeshRenderer's mesh: read like a MeshPtr; putting another in stamps the object's tree, so
// those who keep the answers worked out from the old one (the visibility pass) look again.
class MeshSlot {
 public:
  explicit MeshSlot(Component* owner) : owner_(owner) {}
  MeshSlot(const MeshSlot&) = delete;
  MeshSlot& operator=(const MeshSlot& o) { return *this = o.ptr_; }
  MeshSlot& operator=(MeshPtr m);
  Mesh* get() const { return ptr_.get(); }
  Mesh* operator->() const { return ptr_.get(); }
  Mesh& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  operator const MeshPtr&() const { return ptr_; }

 private:
  friend class MeshRenderer;
  Component* owner_;
  MeshPtr ptr_;
};

class MeshRenderer : public Renderer {
  FW_COMPONENT(MeshRenderer)
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer& o);
  MeshSlot mesh{this};
  Bounds worldBounds() const override;
  const Mesh* boundsMesh() const override { return mesh.get(); }

 private:
  // The last bounds, kept while neither the transform nor the mesh changed.
  mutable Bounds cached_;
  mutable uint64_t cachedTransform_ = 0, cachedMesh_ = 0;
  mutable const Mesh* cachedMeshPtr_ = nullptr;
};

}  // namespace fw
