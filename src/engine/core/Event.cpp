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
  runtime_.push_back(std::move(l));
}

void Event::RemoveMatching(const Listener& l) {
  auto same = [&](const Listener& x) { return x.target.raw() == l.target.raw() && x.key == l.key && !x.fn; };
  runtime_.erase(std::remove_if(runtime_.begin(), runtime_.end(), same), runtime_.end());
}

void Event::RemoveListener(const Object* owner, const void* key) {
  Key k{};
  std::memcpy(k.data(), &key, sizeof(key));
  auto same = [&](const Listener& x) { return x.fn && x.target.raw() == owner && x.key == k; };
  runtime_.erase(std::remove_if(runtime_.begin(), runtime_.end(), same), runtime_.end());
}

void Event::Invoke() {
  if (g_hook) g_hook(*this);
  if (scene_.empty() && runtime_.empty()) return;
  // Listeners may add or remove listeners while we run: work on a snapshot.
  std::vector<Listener> all;
  all.reserve(scene_.size() + runtime_.size());
  all.insert(all.end(), scene_.begin(), scene_.end());
  all.insert(all.end(), runtime_.begin(), runtime_.end());
  for (const Listener& l : all) {
    Object* o = l.target.raw();
    if (l.hasOwner && !o) continue;  // owner destroyed
    if (l.fn) l.fn();
    else l.thunk(o, l.key);
  }
}

}  // namespace fw
