/*
 * Keeps the active state of an object and its tree in step and tells the World when it changes.
 * SetActive derives the new state from the parent, and UpdateActiveInHierarchy carries it to the
 * components and children. When switching on, the World is called after the flags are set; when
 * switching off, before the hierarchy flags fall.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace fw {

GameObject::GameObject(std::string name) : name_(std::move(name)) { transform_.go_ = this; }

GameObject::~GameObject() = default;

bool GameObject::IsDestroyed(const Component* c) { return c->destroyed_; }

void GameObject::SetLayerRecursively(int l) {
  SetLayer(l);
  for (Transform* c : transform_.children()) c->gameObject()->SetLayerRecursively(l);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->go_ = this;
  c->treeActive_ = activeInHierarchy_;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  if (World* w = World::TryGet()) w->OnComponentAttached(raw);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  // A template counts as inactive whatever its own flag says, and so does everything below it.
  bool now = !template_ && active_ && parentActive;
  bool was = activeInHierarchy_;
  activeInHierarchy_ = now;
  if (now != was) StampTree();
  for (auto& comp : components_) comp->treeActive_ = now;
  for (Transform* c : transform_.children()) c->gameObject()->UpdateActiveInHierarchy(now);
}

void GameObject::SetActive(bool a) {
  if (a == active_) return;
  World* w = World::TryGet();
  bool wasActive = activeInHierarchy_;
  if (!a && wasActive && w) {
    // OnDisable runs while the objects still read as active.
    active_ = false;
    activeInHierarchy_ = true;
    w->Deactivate(this);
  }
  active_ = a;
  Transform* p = transform_.parent();
  UpdateActiveInHierarchy(p ? p->gameObject()->activeInHierarchy() : true);
  // Switching on under an inactive parent leaves activeInHierarchy_ false, so the World is not
  // called then.
  if (a && activeInHierarchy_ && !wasActive && w) w->Activate(this);
}

GameObject* GameObject::Find(const std::string& path) const {
  Transform* t = transform_.Find(path);
  return t ? t->gameObject() : nullptr;
}

GameObject* GameObject::FindByName(const std::string& name) {
  World* w = World::TryGet();
  return w ? w->FindObject(name) : nullptr;
}

}  // namespace fw
