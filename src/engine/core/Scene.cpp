/*
 * Owns the scene's objects in one flat list, in order of arrival; parent links live in the
 * transforms. Both create methods go through Adopt, which sets the scene pointer, and Release
 * hands ownership back out.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/World.h"

namespace fw {

Scene::~Scene() {
  // Children hold raw pointers to parents: drop the hierarchy links before the objects go.
  for (auto& o : objects_) {
    o->transform_.children_.clear();
    o->transform_.parent_ = nullptr;
  }
  objects_.clear();
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> o) {
  o->scene_ = this;
  objects_.push_back(std::move(o));
  return objects_.back().get();
}

// Null when this scene does not own the object; otherwise the caller now does.
std::unique_ptr<GameObject> Scene::Release(GameObject* o) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == o; });
  if (it == objects_.end()) return nullptr;
  std::unique_ptr<GameObject> out = std::move(*it);
  objects_.erase(it);
  return out;
}

GameObject* Scene::CreateObject(const std::string& name, Transform* parent) {
  auto o = std::make_unique<GameObject>(name);
  GameObject* raw = Adopt(std::move(o));
  if (parent) {
    // Set before SetParent, which reads the template flag to decide whether the object will be
    // active.
    raw->template_ = parent->gameObject()->isTemplate();
    raw->transform_.SetParent(parent, false);
  }
  raw->UpdateActiveInHierarchy(parent ? parent->gameObject()->activeInHierarchy() : true);
  return raw;
}

GameObject* Scene::CreateTemplate(const std::string& name) {
  GameObject* raw = Adopt(std::make_unique<GameObject>(name));
  raw->template_ = true;
  raw->UpdateActiveInHierarchy(true);
  return raw;
}

GameObject* Scene::Find(const std::string& name) const {
  GameObject* inactive = nullptr;
  for (auto& o : objects_) {
    if (o->isTemplate() || o->destroyed_ || o->name() != name) continue;
    if (o->activeInHierarchy()) return o.get();
    // The first inactive match is only a fallback: an active one later in the list still wins.
    if (!inactive) inactive = o.get();
  }
  return inactive;
}

std::vector<GameObject*> Scene::Roots() const {
  std::vector<GameObject*> out;
  // Template roots have no parent either, so they are listed too.
  for (auto& o : objects_)
    if (!o->transform_.parent()) out.push_back(o.get());
  return out;
}

}  // namespace fw
