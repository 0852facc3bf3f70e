// A loaded scene: owns its objects and templates. Scenes are built by registered builder
// functions (src/content) and loaded by name through the World.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace fw {

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();
  Scene(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }

  // A new active object, at the root or under `parent`.
  GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
  // A new template root: an inactive tree that only Instantiate brings to life.
  GameObject* CreateTemplate(const std::string& name);

  GameObject* Find(const std::string& name) const;
  std::vector<GameObject*> Roots() const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  template <class T>
  T* FindComponent() const {
    for (auto& o : objects_)
      if (!o->isTemplate() && o->activeInHierarchy())
        if (auto* c = o->GetComponent<T>()) return c;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents() const {
    std::vector<T*> out;
    for (auto& o : objects_)
      if (!o->isTemplate() && o->activeInHierarchy())
        for (auto* c : o->GetComponents<T>()) out.push_back(c);
    return out;
  }

 private:
  friend class World;
  friend class GameObject;
  GameObject* Adopt(std::unique_ptr<GameObject> o);
  std::unique_ptr<GameObject> Release(GameObject* o);

  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace fw
