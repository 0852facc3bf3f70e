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

void Event::Let(Lists*& l) {
  if (!l) return;
  if (l->running > 0) l->letGo = true;
  else delete l;
  l = nullptr;
}

Event::Lists& Event::Edit() {
  if (!lists_) {
    lists_ = new Lists();
  } else if (lists_->running > 0) {  // an Invoke runs over these
    Lists* copy = new Lists(*lists_);
    Let(lists_);
    lists_ = copy;
  }
  return *lists_;
}

void Event::CopySceneListeners(const Event& o) {
  // The copies of the refs are made here, inside the clone's scope, so that they are remapped.
  Lists* made = nullptr;
  if (o.lists_ && !o.lists_->scene.empty()) {
    made = new Lists();
    made->scene = o.lists_->scene;
  }
  Let(lists_);
  lists_ = made;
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
  // Listeners may add or remove listeners while we run, or let the event go: those we started
  // with run (see Edit), and the lists stay until we are done.
  struct Hold {
    Lists* l;
    explicit Hold(Lists* x) : l(x) { ++l->running; }
    ~Hold() {
      if (--l->running == 0 && l->letGo) delete l;
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
  } hold(lists_);
  const Lists* held = hold.l;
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
