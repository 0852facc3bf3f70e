#include "engine/core/Event.h"

#include <algorithm>

namespace fw {

namespace {
Event::TraceHook g_hook = nullptr;
}

void Event::SetTraceHook(TraceHook hook) { g_hook = hook; }

void Event::AddListener(const Object* owner, std::function<void()> fn, const void* key) {
  Listener l;
  l.target = RefBase(owner);
  l.hasOwner = owner != nullptr;
  std::memcpy(l.key.data(), &key, sizeof(key));
  l.fn = std::move(fn);
  Edit().runtime.push_back(std::move(l));
}

Event::Lists& Event::Edit() {
  if (!lists_) lists_ = std::make_shared<Lists>();
  else if (lists_.use_count() > 1) lists_ = std::make_shared<Lists>(*lists_);  // an Invoke holds these
  return *lists_;
}

void Event::CopySceneListeners(const Event& o) {
  // The copies of the refs are made here, inside the clone's scope, so that they are remapped.
  auto made = std::make_shared<Lists>();
  if (o.lists_) made->scene = o.lists_->scene;
  lists_ = made->scene.empty() ? nullptr : std::move(made);
}

void Event::RemoveMatching(const Listener& l) {
  if (!lists_) return;
  auto same = [&](const Listener& x) { return x.target.raw() == l.target.raw() && x.key == l.key && !x.fn; };
  const auto& rt = lists_->runtime;
  if (std::none_of(rt.begin(), rt.end(), same)) return;
  auto& runtime = Edit().runtime;
  runtime.erase(std::remove_if(runtime.begin(), runtime.end(), same), runtime.end());
}

void Event::RemoveListener(const Object* owner, const void* key) {
  Key k{};
  std::memcpy(k.data(), &key, sizeof(key));
  if (!lists_) return;
  auto same = [&](const Listener& x) { return x.fn && x.target.raw() == owner && x.key == k; };
  const auto& rt = lists_->runtime;
  if (std::none_of(rt.begin(), rt.end(), same)) return;
  auto& runtime = Edit().runtime;
  runtime.erase(std::remove_if(runtime.begin(), runtime.end(), same), runtime.end());
}

void Event::Invoke() {
  if (g_hook) g_hook(*this);
  if (!lists_) return;
  // Listeners may add or remove listeners while we run: those we started with run (see Edit).
  const std::shared_ptr<const Lists> held = lists_;
  // While no object was freed, a target found alive before still is: no look through its handle
  // (each one elsewhere on the heap) for the events raised every frame.
  for (const std::vector<Listener>* part : {&held->scene, &held->runtime})
    for (const Listener& l : *part) {
      // Read for each: a listener before may have freed something.
      const uint64_t freed = Object::FreedCount();
      Object* o;
      if (l.seen.at == freed) {
        o = l.seen.target;
      } else {
        o = l.target.raw();
        l.seen.target = o;
        l.seen.at = freed;
      }
      if (l.hasOwner && !o) continue;  // owner destroyed
      if (l.fn) l.fn();
      else l.thunk(o, l.key);
    }
}

}  // namespace fw
