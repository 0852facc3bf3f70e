// A parameterless event. Scene listeners run before run-time ones, which run in the order added;
// removing a listener removes every registration of it; removing all removes the run-time ones;
// a listener whose owner is destroyed is skipped. Each event knows its name and owner for traces.
#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace fw {

class Event {
 public:
  explicit Event(std::string name = {}, const Object* owner = nullptr) : name_(std::move(name)), owner_(owner) {}
  // Copies (Instantiate) keep the name, the owner and the scene listeners, remapped with the clone.
  Event(const Event& o) : name_(o.name_), owner_(o.owner_) { CopySceneListeners(o); }
  Event& operator=(const Event& o) {
    if (this == &o) return *this;
    name_ = o.name_;
    CopySceneListeners(o);
    return *this;
  }
  ~Event() { Let(lists_); }

  template <class T>
  void AddListener(T* target, void (T::*fn)()) {
    Edit().runtime.push_back(Make(target, fn));
  }
  // A listener wired up by the scene: runs before every run-time listener.
  template <class T>
  void AddSceneListener(T* target, void (T::*fn)()) {
    Edit().scene.push_back(Make(target, fn));
  }
  // A run-time listener given as a function; `owner` (may be null) ends it when destroyed.
  // `key` identifies it for RemoveListener(owner, key).
  void AddListener(const Object* owner, std::function<void()> fn, const void* key = nullptr);

  template <class T>
  void RemoveListener(T* target, void (T::*fn)()) {
    RemoveMatching(Make(target, fn));
  }
  void RemoveListener(const Object* owner, const void* key);
  void RemoveAllListeners() {
    if (lists_) Edit().runtime.clear();
  }

  void Invoke();
  void operator()() { Invoke(); }

  const std::string& name() const { return name_; }
  Object* owner() const { return owner_.raw(); }
  int ListenerCount() const { return lists_ ? static_cast<int>(lists_->scene.size() + lists_->runtime.size()) : 0; }

  // The runner's trace listens to every raised event through this.
  using TraceHook = void (*)(const Event&);
  static void SetTraceHook(TraceHook hook);

 private:
  using Key = std::array<unsigned char, 2 * sizeof(void*)>;
  // The target as last found alive, and the freed-objects count then; a copy finds it afresh
  // (a clone's listeners are pointed at the clone after copying).
  struct Seen {
    Object* target = nullptr;
    uint64_t at = ~uint64_t(0);
    Seen() = default;
    Seen(const Seen&) {}
    Seen& operator=(const Seen&) {
      target = nullptr;
      at = ~uint64_t(0);
      return *this;
    }
  };
  struct Listener {
    RefBase target;
    mutable Seen seen;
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
  // The listeners, held by every Invoke running over them (events are raised on the main thread
  // only: a plain count): a change made while one runs goes to a copy, so that the listeners it
  // started with run to the end, and the last one out frees the lists the event let go of.
  struct Lists {
    std::vector<Listener> scene, runtime;
    int running = 0;
    bool letGo = false;  // no longer the event's: freed when the last Invoke over them ends
    Lists() = default;
    Lists(const Lists& o) : scene(o.scene), runtime(o.runtime) {}
  };
  // Gives up `l` (now, or at the end of the Invokes running over it) and empties it.
  static void Let(Lists*& l);
  Lists& Edit();
  void CopySceneListeners(const Event& o);

  std::string name_;
  RefBase owner_;
  Lists* lists_ = nullptr;  // owned
};

}  // namespace fw
