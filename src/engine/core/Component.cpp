/*
 * Passes a component's requests on to the World, which runs its routines, timed calls and
 * destruction, while the enabled flag and the nap are kept here. Enabling, naps and Destroy leave
 * the World out when there is none; routines and timed calls go through World::Get and expect one.
 * Flags and nap frames are written before the World is told of the change.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace fw {

// A clone starts with no object, no nap and no lifecycle flags set; of this class's own state it
// keeps just whether it was enabled.
Component::Component(const Component& o) : Object(o), enabled_(o.enabled_) {}

Transform* Component::transform() const { return go_ ? go_->transform() : nullptr; }

std::string Component::TraceName() const { return go_ ? go_->name() : std::string(); }

bool Component::live() const { return enabled_ && !destroyed_ && go_ && go_->activeInHierarchy(); }

void Component::SetEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  if (!e) Wake();
  if (go_) go_->StampTree();  // those who keep answers about the object look again
  if (World* w = World::TryGet()) w->EnableComponent(this, e);
}

void Component::SleepFrames(int frames) {
  if (frames <= 0) {
    Wake();
    return;
  }
  // The nap begins next frame: SleepFrames(3) in frame 10 gives [11, 14), so 11 to 13 are slept
  // and 14 is not.
  napFrom_ = Time::frameCount() + 1;
  napUntil_ = napFrom_ + frames;
  if (World* w = World::TryGet()) w->NapChanged(this);
}

void Component::Wake() {
  if (napUntil_ == 0) return;
  napFrom_ = napUntil_ = 0;
  if (World* w = World::TryGet()) w->NapChanged(this);
}

bool Component::asleep() const {
  const long long f = Time::frameCount();
  return f >= napFrom_ && f < napUntil_;
}

bool Component::UpdatePassed() const {
  World* w = World::TryGet();
  return w && w->UpdatePassed(this);
}

RoutineId Component::StartRoutine(Routine r) { return World::Get().StartRoutine(this, std::move(r)); }
void Component::StopRoutine(RoutineId id) { World::Get().StopRoutine(id); }
void Component::StopAllRoutines() { World::Get().StopRoutines(this); }

CallId Component::RepeatEvery(std::function<void()> fn, float firstDelay, float period, std::string name) {
  // CallAfter passes -1 as its period, so a negative one is raised to 0 here to stay distinct from
  // it.
  return World::Get().AddTimedCall(this, std::move(fn), firstDelay, period > 0 ? period : 0, std::move(name));
}
CallId Component::CallAfter(std::function<void()> fn, float delay, std::string name) {
  return World::Get().AddTimedCall(this, std::move(fn), delay, -1, std::move(name));
}
void Component::CancelCalls() { World::Get().CancelTimedCalls(this, nullptr); }
void Component::CancelCalls(const std::string& name) { World::Get().CancelTimedCalls(this, &name); }
bool Component::IsCallPending(const std::string& name) const { return World::Get().IsCallPending(this, name); }

void Component::Destroy(Object* obj, float delay) {
  if (World* w = World::TryGet()) w->Destroy(obj, delay);
}

}  // namespace fw
