#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <set>
#include <typeinfo>

#include "engine/core/Time.h"

namespace fw {

namespace {
World* g_world = nullptr;
}

namespace detail {
void SetWait(RoutineWait& w, RoutineWait::Kind kind, double seconds) {
  w.kind = kind;
  w.frame = Time::frameCount();
  w.pred = nullptr;
  if (kind == RoutineWait::kRealSeconds) w.until = Time::real() + seconds;
  else if (kind == RoutineWait::kScaledSeconds) w.until = Time::time() + seconds;
}
}  // namespace detail

World::World() {
  assert(!g_world && "one World at a time");
  updaters_.place = &Component::updatePlace_;
  lateUpdaters_.place = &Component::latePlace_;
  g_world = this;
  Time::Reset();
  persistent_ = std::make_unique<Scene>("Kept", -1);
}

World::~World() {
  // Routines first: their frames may hold refs into the scenes.
  for (auto& r : routines_)
    if (r.h) r.h.destroy();
  routines_.clear();
  timedCalls_.clear();
  DropPendingScene();
  if (active_) {
    for (auto& e : systems_) e.system->OnSceneUnloading(*active_);
  }
  components_.clear();
  ++componentsVersion_;
  ++compactions_;
  toStart_.clear();
  // The objects go first, while their systems are still there to be left; then the systems,
  // last slot first.
  active_.reset();
  persistent_.reset();
  while (!systems_.empty()) systems_.pop_back();
  g_world = nullptr;
}

World& World::Get() {
  assert(g_world);
  return *g_world;
}
World* World::TryGet() { return g_world; }

// ---------------------------------------------------------------- scenes

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
  for (auto& b : builders_)
    if (b.first == name) {
      b.second = std::move(builder);
      return;
    }
  builders_.emplace_back(name, std::move(builder));
}

bool World::HasScene(const std::string& name) const {
  return std::any_of(builders_.begin(), builders_.end(), [&](auto& b) { return b.first == name; });
}

std::vector<std::string> World::SceneNames() const {
  std::vector<std::string> out;
  for (auto& b : builders_) out.push_back(b.first);
  return out;
}

void World::UnloadActive() {
  if (!active_) return;
  for (auto& e : systems_) e.system->OnSceneUnloading(*active_);
  // Every object of the old scene is destroyed now (OnDisable, OnDestroy), persistent ones stay.
  std::vector<GameObject*> roots = active_->Roots();
  for (GameObject* r : roots) DestroyObjectTree(r);
  CompactComponents();
  active_.reset();
}

bool World::LoadSceneNow(const std::string& name) {
  auto it = std::find_if(builders_.begin(), builders_.end(), [&](auto& b) { return b.first == name; });
  if (it == builders_.end()) return false;
  if (stepping_) {
    // Unloading now would free the objects whose calls are running.
    DropPendingScene();
    pendingLoad_ = name;
    return true;
  }
  SceneBuilder builder = it->second;  // the builder may register scenes
  int index = static_cast<int>(it - builders_.begin());
  UnloadActive();
  active_ = std::make_unique<Scene>(name, index);
  building_ = true;
  builder(*active_);
  building_ = false;
  // Awake and OnEnable of everything the builder made, root by root in creation order.
  for (GameObject* r : active_->Roots())
    if (r->activeInHierarchy()) CallAwakeEnable(r);
  for (auto& e : systems_) e.system->OnSceneLoaded(*active_);
  return true;
}

bool World::LoadScene(const std::string& name) {
  if (!HasScene(name)) return false;
  DropPendingScene();
  pendingLoad_ = name;
  return true;
}

bool World::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(builders_.size())) return false;
  DropPendingScene();
  pendingLoad_ = builders_[buildIndex].first;
  return true;
}

void World::ReloadActiveScene() {
  if (!active_) return;
  DropPendingScene();
  pendingLoad_ = active_->name();
}

Scene& World::CreateEmptyScene(const std::string& name) {
  if (stepping_) {
    // The last request of the frame wins.
    DropPendingScene();
    pendingLoad_.clear();
    pendingScene_ = std::make_unique<Scene>(name, static_cast<int>(builders_.size()));
    return *pendingScene_;
  }
  UnloadActive();
  active_ = std::make_unique<Scene>(name, static_cast<int>(builders_.size()));
  for (auto& e : systems_) e.system->OnSceneLoaded(*active_);
  return *active_;
}

bool World::Deferred(const GameObject* go) const {
  return building_ || (pendingScene_ && go && go->scene() == pendingScene_.get());
}

void World::DropPendingScene() {
  // Nothing of it has woken: its components go without calls.
  pendingComponents_.clear();
  pendingScene_.reset();
}

void World::SwapInPendingScene() {
  std::unique_ptr<Scene> next = std::move(pendingScene_);
  std::vector<Component*> comps;
  comps.swap(pendingComponents_);
  UnloadActive();
  active_ = std::move(next);
  for (Component* c : comps)
    if (!c->destroyed_ && c->go_ && !c->go_->destroyed_) {
      components_.push_back(c);
      toStart_.push_back(c);
      ++componentsVersion_;
    }
  for (GameObject* r : active_->Roots())
    if (r->activeInHierarchy()) CallAwakeEnable(r);
  for (auto& e : systems_) e.system->OnSceneLoaded(*active_);
}

void World::KeepAcrossLoads(GameObject* obj) {
  if (!obj) return;
  GameObject* root = obj->transform()->root()->gameObject();
  Scene* from = root->scene();
  if (!from || from == persistent_.get()) return;
  std::vector<GameObject*> tree;
  std::function<void(GameObject*)> collect = [&](GameObject* g) {
    tree.push_back(g);
    for (Transform* c : g->transform()->children()) collect(c->gameObject());
  };
  collect(root);
  for (GameObject* g : tree) persistent_->Adopt(from->Release(g));
}

// ---------------------------------------------------------------- objects

GameObject* World::FindObject(const std::string& name) const {
  if (GameObject* g = persistent_->Find(name)) return g;
  return active_ ? active_->Find(name) : nullptr;
}

void World::ForEachObject(const std::function<void(GameObject&)>& fn) const {
  for (Scene* s : {persistent_.get(), active_.get()}) {
    if (!s) continue;
    for (size_t i = 0; i < s->objects().size(); ++i) {
      GameObject* g = s->objects()[i].get();
      if (!g->isTemplate() && !g->destroyed_) fn(*g);
    }
  }
}

namespace {
// A subclass without its own FW_COMPONENT line clones as its base: its fields and overrides are
// lost without a sound. Loud in debug builds, one line per type otherwise.
void CheckCloneType(const Component& original, const Component& clone) {
  if (typeid(original) == typeid(clone)) return;
  static std::set<std::string> reported;
  int status = 0;
  char* readable = abi::__cxa_demangle(typeid(original).name(), nullptr, nullptr, &status);
  const std::string name = readable && status == 0 ? readable : typeid(original).name();
  std::free(readable);
  if (reported.insert(name).second)
    std::fprintf(stderr, "fareway: a component of type %s cloned as %s (is FW_COMPONENT missing in the subclass?)\n",
                 name.c_str(), clone.TypeName());
  assert(!"a component cloned as another type: FW_COMPONENT is missing in a subclass");
}
}  // namespace

GameObject* World::Instantiate(GameObject* original, Transform* parent) {
  if (!original) return nullptr;
  return Instantiate(original, original->transform()->position(), original->transform()->rotation(), parent);
}

GameObject* World::Instantiate(GameObject* original, const Vec3& position, const Quat& rotation, Transform* parent) {
  if (!original) return nullptr;
  Scene* scene = active_ ? active_.get() : persistent_.get();
  RemapTable map;
  std::vector<GameObject*> made;
  GameObject* root = nullptr;
  {
    RefBase::CloneScope scope;
    std::function<GameObject*(GameObject*, Transform*)> clone = [&](GameObject* src, Transform* p) {
      GameObject* g = scene->Adopt(std::make_unique<GameObject>(src == original ? src->name() + " (copy)" : src->name()));
      g->tag_ = src->tag_;
      g->layer_ = src->layer_;
      g->active_ = src == original ? true : src->active_;
      g->transform_.pos_ = src->transform_.pos_;
      g->transform_.rot_ = src->transform_.rot_;
      g->transform_.scale_ = src->transform_.scale_;
      if (p) {
        g->transform_.parent_ = p;
        p->children_.push_back(&g->transform_);
      }
      map[src] = g;
      map[&src->transform_] = &g->transform_;
      for (auto& c : src->components_) {
        if (c->destroyed_) continue;
        std::unique_ptr<Component> cc = c->Clone();
        CheckCloneType(*c, *cc);
        cc->go_ = g;
        map[c.get()] = cc.get();
        g->components_.push_back(std::move(cc));
      }
      made.push_back(g);
      for (Transform* ch : src->transform_.children_) clone(ch->gameObject(), &g->transform_);
      return g;
    };
    root = clone(original, nullptr);
    scope.RemapAll(map);
  }
  if (parent) root->transform_.SetParent(parent, false);
  root->transform_.SetPosition(position);
  root->transform_.SetRotation(rotation);
  root->UpdateActiveInHierarchy(parent ? parent->gameObject()->activeInHierarchy() : true);
  for (GameObject* g : made)
    for (auto& c : g->components_) {
      components_.push_back(c.get());
      toStart_.push_back(c.get());
      ++componentsVersion_;
    }
  if (root->activeInHierarchy()) CallAwakeEnable(root);
  return root;
}

void World::Destroy(Object* obj, float delay) {
  if (!obj) return;
  pendingDestroy_.push_back({RefBase(obj), delay > 0 ? Time::time() + delay : -1.0});
}

void World::OnComponentAttached(Component* c) {
  if (c->go_->isTemplate()) return;
  if (pendingScene_ && c->go_->scene() == pendingScene_.get()) {
    pendingComponents_.push_back(c);  // joins the frame when its scene does
    return;
  }
  components_.push_back(c);
  toStart_.push_back(c);
  ++componentsVersion_;
  ++componentsAddedVersion_;
  if (building_) return;  // the scene load calls Awake once the builder is done
  if (c->go_->activeInHierarchy()) {
    c->awoken_ = true;
    c->Awake();
    if (c->enabled_ && !c->destroyed_ && c->go_->activeInHierarchy()) {
      c->enabledCalled_ = true;
      c->OnEnable();
    }
  }
}

void World::CallAwakeEnable(GameObject* go) {
  // Awake of each object's components before their OnEnable, object by object down the tree.
  if (!go->activeInHierarchy() || go->destroyed_) return;
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (c->destroyed_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
  }
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (c->destroyed_ || !go->activeInHierarchy()) continue;
    if (c->enabled_ && !c->enabledCalled_) {
      c->enabledCalled_ = true;
      c->OnEnable();
    }
  }
  std::vector<Transform*> kids = go->transform_.children_;
  for (Transform* ch : kids) CallAwakeEnable(ch->gameObject());
}

void World::Activate(GameObject* root) {
  if (Deferred(root)) return;
  CallAwakeEnable(root);
}

void World::Deactivate(GameObject* go) {
  for (auto& c : go->components_) {
    c->Wake();  // a nap ends with the object's activity
    if (c->enabledCalled_ && !c->destroyed_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
  std::vector<Transform*> kids = go->transform_.children_;
  for (Transform* ch : kids)
    if (ch->gameObject()->activeSelf()) Deactivate(ch->gameObject());
}

void World::EnableComponent(Component* c, bool enable) {
  if (!c->go_ || Deferred(c->go_) || !c->go_->activeInHierarchy() || c->destroyed_) return;
  if (enable) {
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (!c->enabledCalled_) {
      c->enabledCalled_ = true;
      c->OnEnable();
    }
  } else if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
}

void World::DestroyComponent(Component* c) {
  if (c->destroyed_) return;
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
  c->destroyed_ = true;
  componentsDirty_ = true;
  StopRoutines(c);
}

void World::DestroyObjectTree(GameObject* go) {
  if (go->destroyed_) return;
  std::vector<Transform*> kids = go->transform_.children_;
  for (Transform* ch : kids) DestroyObjectTree(ch->gameObject());
  for (auto& c : go->components_) DestroyComponent(c.get());
  go->destroyed_ = true;
  componentsDirty_ = true;
}

void World::DestroyNow(Object* o) {
  if (auto* c = dynamic_cast<Component*>(o)) {
    DestroyComponent(c);
    return;
  }
  GameObject* go = dynamic_cast<GameObject*>(o);
  if (auto* t = dynamic_cast<Transform*>(o)) go = t->gameObject();
  if (go) DestroyObjectTree(go);
}

void World::CompactComponents() {
  if (!componentsDirty_) return;
  componentsDirty_ = false;
  auto dead = [](Component* c) { return c->destroyed_; };
  components_.erase(std::remove_if(components_.begin(), components_.end(), dead), components_.end());
  ++componentsVersion_;
  ++compactions_;
  toStart_.erase(std::remove_if(toStart_.begin(), toStart_.end(), dead), toStart_.end());
  for (Scene* s : {persistent_.get(), active_.get()}) {
    if (!s) continue;
    // Free destroyed components, then destroyed objects (children before parents is not needed:
    // the links are cut first).
    for (auto& o : s->objects_) {
      auto& cs = o->components_;
      const size_t had = cs.size();
      cs.erase(std::remove_if(cs.begin(), cs.end(), [](auto& c) { return c->destroyed_; }), cs.end());
      if (cs.size() != had && !o->destroyed_) o->StampTree();  // watchers count components
    }
    for (auto& o : s->objects_) {
      if (!o->destroyed_) continue;
      Transform& t = o->transform_;
      if (t.parent_ && !t.parent_->gameObject()->destroyed_) {
        auto& sib = t.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &t), sib.end());
      }
      t.parent_ = nullptr;
      t.children_.clear();
    }
    auto& objs = s->objects_;
    objs.erase(std::remove_if(objs.begin(), objs.end(), [](auto& o) { return o->destroyed_; }), objs.end());
  }
}

void World::ProcessDestruction() {
  // Destroying may destroy more (OnDestroy): go round until nothing is due.
  for (int guard = 0; guard < 64; ++guard) {
    std::vector<RefBase> due;
    double now = Time::time();
    for (auto it = pendingDestroy_.begin(); it != pendingDestroy_.end();) {
      if (!it->target.raw()) {
        it = pendingDestroy_.erase(it);
      } else if (it->at < 0 || it->at <= now) {
        due.push_back(it->target);
        it = pendingDestroy_.erase(it);
      } else {
        ++it;
      }
    }
    if (due.empty()) break;
    for (auto& r : due)
      if (Object* o = r.raw()) DestroyNow(o);
  }
  CompactComponents();
}

// ---------------------------------------------------------------- routines and invokes

namespace {
// A routine that ended by throwing says so once; the game goes on without it.
void ReportIfThrown(const Object* owner, Routine::Handle h) {
  std::exception_ptr error = h.promise().error;
  if (!error) return;
  std::string what = "an exception that is not a std::exception";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  std::string name = owner ? owner->TraceName() : std::string();
  if (name.empty()) name = "an object without a name";
  std::fprintf(stderr, "fareway: a routine of %s stopped: %s\n", name.c_str(), what.c_str());
}
}  // namespace

RoutineId World::StartRoutine(const Object* owner, Routine r) {
  Routine::Handle h = r.Release();
  if (!h) return 0;
  RoutineId id = nextId_++;
  h.resume();  // up to the first wait
  if (h.done()) {
    ReportIfThrown(owner, h);
    h.destroy();
    return id;
  }
  routines_.push_back({id, h, RefBase(owner), false});
  return id;
}

void World::StopRoutine(RoutineId id) {
  for (auto& r : routines_)
    if (r.id == id) r.stopped = true;
}

void World::StopRoutines(const Object* owner) {
  for (auto& r : routines_)
    if (r.owner.raw() == owner) r.stopped = true;
}

bool World::IsRoutineRunning(RoutineId id) const {
  for (auto& r : routines_)
    if (r.id == id && !r.stopped) return true;
  return false;
}

void World::ResumeRoutines(bool endOfFrame) {
  const long long frame = Time::frameCount();
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    // No copy of the entry (its owner ref costs a count each way): only the handle is kept, as
    // a wait's test or the routine itself may start others and move the list.
    {
      RoutineEntry& e = routines_[i];
      if (e.stopped || !e.owner.raw()) {
        e.stopped = true;
        continue;
      }
    }
    const Routine::Handle h = routines_[i].h;
    RoutineWait& w = h.promise().wait;
    bool ready = false;
    if (endOfFrame) {
      ready = w.kind == RoutineWait::kEndOfFrame;
    } else if (w.frame < frame) {
      switch (w.kind) {
        case RoutineWait::kNextFrame: ready = true; break;
        case RoutineWait::kRealSeconds: ready = Time::real() >= w.until - 1e-9; break;
        case RoutineWait::kScaledSeconds: ready = Time::time() >= w.until - 1e-9; break;
        case RoutineWait::kUntil: ready = !w.pred || w.pred(); break;
        default: break;
      }
    }
    if (!ready) continue;
    h.resume();
    if (h.done()) {
      ReportIfThrown(routines_[i].owner.raw(), h);
      routines_[i].stopped = true;
    }
  }
  // One pass that keeps the order: erasing each finished entry on its own moved the whole tail
  // every time, which with thousands of routines cost more than resuming them. Frames are
  // destroyed after the list is whole again, as their locals' destructors may start or stop others.
  std::vector<Routine::Handle> finished;
  size_t kept = 0;
  for (size_t i = 0; i < routines_.size(); ++i) {
    if (routines_[i].stopped) {
      finished.push_back(routines_[i].h);
    } else {
      if (kept != i) routines_[kept] = std::move(routines_[i]);
      ++kept;
    }
  }
  routines_.erase(routines_.begin() + static_cast<std::ptrdiff_t>(kept), routines_.end());
  for (Routine::Handle h : finished) h.destroy();
}

CallId World::AddTimedCall(const Object* owner, std::function<void()> fn, double delay, double period, std::string name) {
  CallId id = nextId_++;
  timedCalls_.push_back({id, RefBase(owner), std::move(fn), Time::time() + std::max(0.0, delay), period, std::move(name)});
  return id;
}

void World::CancelTimedCalls(const Object* owner, const std::string* name) {
  for (auto& i : timedCalls_)
    if (i.owner.raw() == owner && (!name || i.name == *name)) i.cancelled = timedCallsCancelled_ = true;
}

bool World::IsCallPending(const Object* owner, const std::string& name) const {
  for (auto& i : timedCalls_)
    if (!i.cancelled && i.owner.raw() == owner && (name.empty() || i.name == name)) return true;
  return false;
}

void World::RunTimedCalls() {
  const double now = Time::time();
  const size_t n = timedCalls_.size();
  bool anyEnded = timedCallsCancelled_;
  timedCallsCancelled_ = false;
  for (size_t i = 0; i < n; ++i) {
    TimedCall& e = timedCalls_[i];
    // The time first: most calls are not due, and their owners lie all over the heap. A call
    // whose owner is gone is dropped when it falls due.
    if (e.cancelled) continue;
    if (now + 1e-9 < e.next) continue;
    Object* o = e.owner.raw();
    if (!o) {
      e.cancelled = anyEnded = true;
      continue;
    }
    auto* c = dynamic_cast<Component*>(o);
    if (c && (!c->gameObject() || !c->gameObject()->activeInHierarchy())) {
      // Held while the owner is inactive: at most one call is due when it comes back, and a
      // repeat keeps its beat.
      if (e.period > 0 && now + 1e-9 >= e.next + e.period)
        e.next += e.period * std::floor((now + 1e-9 - e.next) / e.period);
      continue;
    }
    if (e.period > 0) {
      timedCalls_[i].next += e.period;
    } else {
      timedCalls_[i].cancelled = true;
      anyEnded = true;
    }
    std::function<void()> fn = timedCalls_[i].fn;  // the call may add invokes
    fn();
  }
  anyEnded = anyEnded || timedCallsCancelled_;
  timedCallsCancelled_ = false;
  if (anyEnded)
    timedCalls_.erase(std::remove_if(timedCalls_.begin(), timedCalls_.end(), [](auto& e) { return e.cancelled; }), timedCalls_.end());
}

// ---------------------------------------------------------------- the frame

void World::Insert(std::type_index type, std::unique_ptr<System> s) {
  auto at = std::upper_bound(systems_.begin(), systems_.end(), s->slot(),
                             [](SystemSlot slot, const SystemEntry& e) { return slot < e.system->slot(); });
  assert((at == systems_.begin() || std::prev(at)->system->slot() != s->slot()) && "two systems in one slot");
  systems_.insert(at, SystemEntry{type, std::move(s)});
}

void World::StepSystems(Phase phase) {
  // A copy: a system may be made during the phase (a handler enabling the first light); it joins
  // from the next phase on.
  std::vector<System*> order;
  order.reserve(systems_.size());
  for (auto& e : systems_) order.push_back(e.system.get());
  for (System* sys : order) sys->Step(phase);
}

void World::RunStarts() {
  if (toStart_.empty()) return;
  std::vector<Component*> pending;
  pending.swap(toStart_);
  for (size_t i = 0; i < pending.size(); ++i) {
    Component* c = pending[i];
    if (c->destroyed_ || c->started_) continue;
    if (!c->live() || !c->awoken_) {
      toStart_.push_back(c);  // starts when it first becomes active and enabled
      continue;
    }
    c->started_ = true;
    c->Start();
  }
}


void World::Join(PerFrameList& list, Component* c) {
  c->*list.place = static_cast<uint32_t>(list.calls.size());
  list.calls.push_back(c);
  list.naps.push_back({c->napFrom_, c->napUntil_});
}

void World::NapChanged(Component* c) {
  for (PerFrameList* list : {&updaters_, &lateUpdaters_}) {
    const uint32_t at = c->*list->place;
    if (at < list->calls.size() && list->calls[at] == c) list->naps[at] = {c->napFrom_, c->napUntil_};
  }
}

bool World::UpdatePassed(const Component* c) const {
  const long long frame = Time::frameCount();
  if (updaters_.doneFrame == frame) return true;
  if (updaters_.runningFrame != frame) return false;
  // Not in the list: it has no place in this loop (it joins at the next one).
  const uint32_t at = c->updatePlace_;
  return at >= updaters_.calls.size() || updaters_.calls[at] != c || at <= updaters_.cursor;
}

void World::RunPerFrame(PerFrameList& list, void (Component::*call)(), bool Component::*none) {
  // Most components have no per-frame work: once a component showed it has none, the list of
  // those to call leaves it out, in creation order like the components themselves. New
  // components only ever join the end of `components_`, so only those are looked at; the list
  // is made afresh only after destroyed ones were taken out.
  if (list.compaction != compactions_) {
    list.calls.clear();
    list.naps.clear();
    list.scanned = 0;
    list.holes = 0;
    list.compaction = compactions_;
  }
  if (list.holes) {
    size_t kept = 0;
    for (size_t i = 0; i < list.calls.size(); ++i) {
      Component* c = list.calls[i];
      if (!c) continue;
      if (kept != i) {
        list.calls[kept] = c;
        list.naps[kept] = list.naps[i];
        c->*list.place = static_cast<uint32_t>(kept);
      }
      ++kept;
    }
    list.calls.resize(kept);
    list.naps.resize(kept);
    list.holes = 0;
  }
  for (size_t i = list.scanned; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (!(c->*none)) Join(list, c);
    else c->*list.place = Component::kNoPlace;
  }
  list.scanned = components_.size();
  // Components made during the loop join at the next frame.
  const size_t n = list.calls.size();
  const long long frame = Time::frameCount();
  list.runningFrame = frame;
  list.cursor = 0;
  // The components lie all over the heap: asking for the one a few places ahead lets their
  // loads overlap instead of waiting for each in turn. Sleepers are passed from the naps alone.
  auto awake = [&](size_t i) { return frame < list.naps[i].from || frame >= list.naps[i].until; };
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n && awake(i + kAhead) && list.calls[i + kAhead]) {
      const char* next = reinterpret_cast<const char*>(list.calls[i + kAhead]);
      __builtin_prefetch(next);
      __builtin_prefetch(next + 64);
    }
    if (!awake(i)) continue;
    Component* c = list.calls[i];
    if (!c) continue;
    if (c->*none || !c->started_ || !c->enabled_ || c->destroyed_ || !c->treeActive_) continue;
    list.cursor = i;
    (c->*call)();
    if (c->*none) {
      // It has nothing to do each frame: its place is given up now (a light switched on for
      // the first time must not send the whole list to be made again).
      list.calls[i] = nullptr;
      c->*list.place = Component::kNoPlace;
      ++list.holes;
    }
  }
  list.doneFrame = frame;
}

void World::Step(float realStep) {
  Time::Advance(realStep);
  stepping_ = true;
  StepSystems(Phase::Input);
  RunStarts();
  RunPerFrame(updaters_, &Component::Update, &Component::noUpdate_);
  ResumeRoutines(false);
  RunTimedCalls();
  StepSystems(Phase::Simulation);
  RunPerFrame(lateUpdaters_, &Component::LateUpdate, &Component::noLateUpdate_);
  StepSystems(Phase::Render);
  ResumeRoutines(true);
  StepSystems(Phase::EndOfFrame);
  ProcessDestruction();
  stepping_ = false;
  if (pendingScene_) {
    SwapInPendingScene();
  } else if (!pendingLoad_.empty()) {
    std::string name;
    name.swap(pendingLoad_);
    LoadSceneNow(name);
  }
}

}  // namespace fw
