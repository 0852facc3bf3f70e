// Base of every behaviour. The frame loop calls what a component overrides, in the order
// documented in World.h; inactive objects and disabled components get no calls.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace fw {

class GameObject;
class Transform;
class Collider;
struct Collision;
class StateWriter;

// Declares the clone and type name that every concrete component needs.
#define FW_COMPONENT(T)                                                                  \
 public:                                                                                 \
  std::unique_ptr<::fw::Component> Clone() const override { return std::make_unique<T>(*this); } \
  const char* TypeName() const override { return #T; }                                   \
                                                                                         \
 private:

using CallId = uint64_t;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o);
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  virtual std::unique_ptr<Component> Clone() const = 0;
  virtual const char* TypeName() const = 0;

  GameObject* gameObject() const { return go_; }
  Transform* transform() const;
  std::string TraceName() const override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool live() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // --- Calls from the frame loop ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  // The empty base forms note that they were reached: a component that does not override them is
  // not called again (most components of a city have no per-frame work).
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*c*/) {}
  virtual void OnCollisionExit(const Collision& /*c*/) {}
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
  virtual void OnApplicationFocus(bool /*focus*/) {}
  // --- Sleeping: no Update or LateUpdate in the next `frames` frames (the rest of this frame is
  // as before), for a component that knows nothing will change meanwhile. The loop skips a
  // sleeper without reading it. Wake ends the nap: the component is called again from its own
  // place in the order, this frame if the loop has not got there yet. Disabling or deactivating
  // ends a nap; so does SleepFrames(0). ---
  void SleepFrames(int frames);
  void Wake();
  bool asleep() const;
  // This frame's update loop has reached this component's place (called, skipped or asleep), or
  // is over; false before it. What a sleeper uses to tell whether this frame counts as slept.
  bool UpdatePassed() const;

  // What the trace's state line shows of this component (once per second).
  virtual void WriteState(StateWriter& /*state*/) const {}

  // --- Delayed routines (run to the first wait at once) ---
  RoutineId StartRoutine(Routine r);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // --- Repeating and delayed calls in scaled time ---
  CallId RepeatEvery(std::function<void()> fn, float firstDelay, float period, std::string name = {});
  CallId CallAfter(std::function<void()> fn, float delay, std::string name = {});
  void CancelCalls();
  void CancelCalls(const std::string& name);
  bool IsCallPending(const std::string& name) const;

  // Destruction happens at the end of the frame (or `delay` scaled seconds later).
  static void Destroy(Object* obj, float delay = 0);

 private:
  friend class GameObject;
  friend class World;
  GameObject* go_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  bool noUpdate_ = false;
  bool noLateUpdate_ = false;
  // The object's activeInHierarchy, kept here by the object: the frame loop tests it beside the
  // other flags without a visit to the object.
  bool treeActive_ = false;
  // The nap [from, until) in frames, mirrored in the World's per-frame lists at this
  // component's places there (kNoPlace: not in that list).
  static constexpr uint32_t kNoPlace = ~uint32_t(0);
  long long napFrom_ = 0, napUntil_ = 0;
  uint32_t updatePlace_ = kNoPlace, latePlace_ = kNoPlace;
};

}  // namespace fw

#include "engine/core/GameObject.h"

namespace fw {
template <class T>
T* Component::GetComponent() const {
  return go_ ? go_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return go_ ? go_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
}  // namespace fw
