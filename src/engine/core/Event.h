// A parameterless event. Scene listeners run before run-time ones, which run in the order added;
// removing a listener removes every registration of it; removing all removes the run-time ones;
// a listener whose owner is destroyed is skipped. Each event knows its name and owner for traces.
#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace fw {

class Event {
 public:
  explicit Event(std::string name = {}, const Object* owner = nullptr) : name_(std::move(name)), owner_(owner) {}
  // Copies (Instantiate) keep the name, the owner and the scene listeners, remapped with the clone.
  Event(const Event& o) : name_(o.name_), owner_(o.owner_), scene_(o.scene_) {}
  Event& operator=(const Event& o) {
    name_ = o.name_;
    scene_ = o.scene_;
    runtime_.clear();
    return *this;
  }

  template <class T>
  void AddListener(T* target, void (T::*fn)()) {
    runtime_.push_back(Make(target, fn));
  }
  // A listener wired up by the scene: runs before every run-time listener.
  template <class T>
  void AddSceneListener(T* target, void (T::*fn)()) {
    scene_.push_back(Make(target, fn));
  }
  // A run-time listener given as a function; `owner` (may be null) ends it when destroyed.
  // `key` identifies it for RemoveListener(owner, key).
  void AddListener(const Object* owner, std::function<void()> fn, const void* key = nullptr);

  template <class T>
  void RemoveListener(T* target, void (T::*fn)()) {
    RemoveMatching(Make(target, fn));
  }
  void RemoveListener(const Object* owner, const void* key);
  void RemoveAllListeners() { runtime_.clear(); }

  void Invoke();
  void operator()() { Invoke(); }

  const std::string& name() const { return name_; }
  Object* owner() const { return owner_.raw(); }
  int ListenerCount() const { return static_cast<int>(scene_.size() + runtime_.size()); }

  // The runner's trace listens to every raised event through this.
  using TraceHook = void (*)(const Event&);
  static void SetTraceHook(TraceHook hook);

 private:
  using Key = std::array<unsigned char, 2 * sizeof(void*)>;
  struct Listener {
    RefBase target;
    bool hasOwner = false;
    Key key{};
    void (*thunk)(Object*, const Key&) = nullptr;
    std::function<void()> fn;
  };

  template <class T>
  static Listener Make(T* target, void (T::*fn)()) {
    static_assert(sizeof(fn) <= sizeof(Key), "member pointer too large");
    Listener l;
    l.target = RefBase(static_cast<const Object*>(target));
    l.hasOwner = true;
    std::memcpy(l.key.data(), &fn, sizeof(fn));
    l.thunk = [](Object* o, const Key& k) {
      void (T::*f)();
      std::memcpy(&f, k.data(), sizeof(f));
      (static_cast<T*>(o)->*f)();
    };
    return l;
  }
  void RemoveMatching(const Listener& l);

  std::string name_;
  RefBase owner_;
  std::vector<Listener> scene_;
  std::vector<Listener> runtime_;
};

}  // namespace fw
