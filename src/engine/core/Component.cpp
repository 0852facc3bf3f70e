#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace fw {

Component::Component(const Component& o) : Object(o), enabled_(o.enabled_) {}

Transform* Component::transform() const { return go_ ? go_->transform() : nullptr; }

std::string Component::TraceName() const { return go_ ? go_->name() : std::string(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && go_ && go_->activeInHierarchy(); }

void Component::SetEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  if (World* w = World::TryGet()) w->EnableComponent(this, e);
}

RoutineId Component::StartRoutine(Routine r) { return World::Get().StartRoutine(this, std::move(r)); }
void Component::StopRoutine(RoutineId id) { World::Get().StopRoutine(id); }
void Component::StopAllRoutines() { World::Get().StopRoutines(this); }

InvokeId Component::InvokeRepeating(std::function<void()> fn, float firstDelay, float period, std::string name) {
  return World::Get().AddInvoke(this, std::move(fn), firstDelay, period > 0 ? period : 0, std::move(name));
}
InvokeId Component::Invoke(std::function<void()> fn, float delay, std::string name) {
  return World::Get().AddInvoke(this, std::move(fn), delay, -1, std::move(name));
}
void Component::CancelInvoke() { World::Get().CancelInvokes(this, nullptr); }
void Component::CancelInvoke(const std::string& name) { World::Get().CancelInvokes(this, &name); }
bool Component::IsInvoking(const std::string& name) const { return World::Get().IsInvoking(this, name); }

void Component::Destroy(Object* obj, float delay) {
  if (World* w = World::TryGet()) w->Destroy(obj, delay);
}

}  // namespace fw
