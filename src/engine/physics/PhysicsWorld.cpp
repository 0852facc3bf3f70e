#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/HashIndex.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace fw {

namespace {

using physics::ContactInfo;
using physics::Shape;

enum Motion : uint8_t { kStatic, kKinematic, kDynamic };
enum Kind : uint8_t { kNone, kTrigger, kCollision };
enum EventType : uint8_t { kTriggerEnter, kTriggerExit, kCollisionEnter, kCollisionExit };

// A proxy covering more cells than this is tested against everything instead (terrains).
constexpr long long kMaxCellsPerProxy = 256;
constexpr float kCellLimit = 1e8f;  // keeps cell coordinates in int range

struct Proxy {
  Collider* col = nullptr;
  Rigidbody* body = nullptr;
  Shape shape;
  Aabb fat;  // bounds grown by half the contact offset
  uint32_t serial = 0;
  int cx0 = 0, cz0 = 0, cx1 = -1, cz1 = -1;  // the cells the grid holds it in
  int largeIndex = -1;
  int contacts = 0;
  uint32_t stamp = 0;
  // What the shape and body were found from: unchanged, the shape is kept (0: never built).
  uint64_t version = 0;
  uint32_t bodyEpoch = 0;
  Vec3 builtCenter{0, 0, 0};
  Vec4 builtMeasures{0, 0, 0, 0};
  Motion motion = kStatic;
  bool trigger = false;
  bool fresh = true;
};

struct Detected {
  int a, b;
  Kind kind;
  ContactInfo info;
  Vec3 relVel;  // b's velocity minus a's, before the push-out
};

struct Contact {
  uint64_t key;
  int a, b;  // slots, a has the lower serial
  Kind kind;
  uint32_t seen;
  Vec3 point, normal, relVel;
};

struct Report {
  EventType type;
  Ref<Collider> a, b;
  Vec3 point, normal;  // normal from b towards a
  Vec3 relVel;         // b's velocity minus a's
  bool cancelled = false;
};

struct Cell {
  int cx, cz;
  int head;
};
struct Entry {
  int proxy;
  int next;
};

uint64_t PairKey(uint32_t a, uint32_t b) { return (uint64_t(a) << 32) | b; }
uint64_t CellKey(int cx, int cz) { return (uint64_t(uint32_t(cx)) << 32) | uint32_t(cz); }
int CellCoord(float v, float inv) { return int(std::floor(std::clamp(v * inv, -kCellLimit, kCellLimit))); }

Vec3 Unfrozen(Vec3 v, RigidbodyConstraints c, RigidbodyConstraints fx, RigidbodyConstraints fy,
              RigidbodyConstraints fz) {
  if (HasConstraint(c, fx)) v.x = 0;
  if (HasConstraint(c, fy)) v.y = 0;
  if (HasConstraint(c, fz)) v.z = 0;
  return v;
}
Vec3 FreePosition(const Vec3& v, RigidbodyConstraints c) {
  return Unfrozen(v, c, RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                  RigidbodyConstraints::FreezePositionZ);
}
Vec3 FreeRotation(const Vec3& v, RigidbodyConstraints c) {
  return Unfrozen(v, c, RigidbodyConstraints::FreezeRotationX, RigidbodyConstraints::FreezeRotationY,
                  RigidbodyConstraints::FreezeRotationZ);
}

// Calls `fn` on each enabled component of `go`, from a snapshot (calls may add or destroy).
template <class F>
void CallComponents(GameObject* go, F&& fn) {
  if (!go) return;
  std::vector<Ref<Component>> list;
  list.reserve(go->components().size());
  for (auto& c : go->components()) list.emplace_back(c.get());
  for (auto& r : list)
    if (Component* c = r.get(); c && c->live()) fn(c);
}

// The objects that hear about a contact of `self`: its own, and its body's if that is another.
void Receivers(Collider* self, Ref<GameObject>& own, Ref<GameObject>& bodyObj) {
  own = Ref<GameObject>(self->gameObject());
  Rigidbody* rb = self->attachedRigidbody();
  bodyObj = rb && rb->gameObject() != self->gameObject() ? Ref<GameObject>(rb->gameObject()) : Ref<GameObject>();
}

}  // namespace

struct PhysicsWorld::Impl {
  float cellSize = 16;
  std::vector<Proxy> proxies;
  std::vector<int> freeSlots;
  uint32_t nextSerial = 0;
  int liveColliders = 0;
  int freshCount = 0;

  std::vector<Rigidbody*> bodies;
  physics::HashIndex bodyOf;  // object -> index in `bodies`
  bool bodyOfDirty = true;
  uint32_t bodyEpoch = 1;  // counts the re-indexings of `bodies`
  float stepDt = 1.0f / 60.0f;

  // grid
  physics::HashIndex cellIndex;
  std::vector<Cell> cells;
  std::vector<Entry> entries;
  std::vector<int> large;
  bool gridDirty = true;
  bool synced = false;

  // contacts
  std::vector<Detected> detected;
  std::vector<Contact> contacts;
  std::vector<Contact> keep;
  std::vector<int> enters;
  physics::HashIndex contactIndex;
  uint32_t stamp = 0;
  uint32_t queryStamp = 0;

  // resolution scratch
  std::vector<Rigidbody*> dynamicBodies;  // this step's, in `solveIndex_` order
  std::vector<int> solids;                // detected contacts that push
  std::vector<std::vector<int>> bodyProxies;
  std::vector<Vec3> bodyDelta;
  std::vector<int> scratch;

  std::vector<Report> events;
  size_t delivering = 0;  // the report being delivered while dispatching
  bool dispatching = false;

  // A collider switched off by a call in this delivery hears no more of its pending enters, and
  // those contacts end silently.
  void CancelPendingEnters(Collider* c, std::vector<std::pair<Collider*, Collider*>>& silent) {
    for (size_t i = delivering + 1; i < events.size(); ++i) {
      Report& e = events[i];
      if (e.cancelled || (e.type != kTriggerEnter && e.type != kCollisionEnter)) continue;
      if (e.a.get() != c && e.b.get() != c) continue;
      e.cancelled = true;
      silent.emplace_back(e.a.get(), e.b.get());
    }
  }

  void IndexBodies() {
    bodyOfDirty = false;
    ++bodyEpoch;
    bodyOf.Reset(bodies.size() + 16);
    for (int i = 0; i < int(bodies.size()); ++i) {
      bool inserted = false;
      int& v = bodyOf.Insert(uint64_t(reinterpret_cast<uintptr_t>(bodies[i]->gameObject())), inserted);
      if (inserted) v = i;  // the first body on an object counts
    }
  }
  Rigidbody* BodyOf(const GameObject* go) {
    int* i = bodyOf.Find(uint64_t(reinterpret_cast<uintptr_t>(go)));
    return i ? bodies[*i] : nullptr;
  }
  // A kinematic body's velocity is how far it was moved since the last step.
  Vec3 VelocityOf(const Rigidbody* b) const {
    if (!b) return Vec3(0);
    if (!b->isKinematic) return b->velocity;
    return b->hasLast_ ? (b->transform()->position() - b->lastPosition_) / stepDt : Vec3(0);
  }

  void SyncProxy(Proxy& p) {
    const Transform* t = p.col->transform();
    // The transform keeps its world matrix cached, and its version, until something above or at
    // it moves (or is re-parented); the body found above it changes only with that or with the set
    // of bodies. Measures are compared bit for bit, as the shape would be rebuilt from them.
    const uint64_t version = t->worldVersion();
    const Vec4 measures = p.col->shapeMeasures();
    const Vec3 center = p.col->center;
    if (version != p.version || p.bodyEpoch != bodyEpoch || std::memcmp(&center, &p.builtCenter, sizeof center) != 0 ||
        std::memcmp(&measures, &p.builtMeasures, sizeof measures) != 0) {
      const Mat4& m = t->localToWorldMatrix();
      const bool anyBody = !bodies.empty();
      Rigidbody* body = anyBody ? BodyOf(t->gameObject()) : nullptr;
      for (const Transform* q = t->parent(); q && anyBody && !body; q = q->parent()) body = BodyOf(q->gameObject());
      p.shape = p.col->BuildShape(m);
      p.fat = p.shape.Bounds().Expanded(Physics::defaultContactOffset * 0.5f);
      p.body = body;
      p.version = version;
      p.bodyEpoch = bodyEpoch;
      p.builtCenter = center;
      p.builtMeasures = measures;
      // The grid is built again only when someone's cells changed.
      const float inv = 1.0f / cellSize;
      if (CellCoord(p.fat.min.x, inv) != p.cx0 || CellCoord(p.fat.max.x, inv) != p.cx1 ||
          CellCoord(p.fat.min.z, inv) != p.cz0 || CellCoord(p.fat.max.z, inv) != p.cz1)
        gridDirty = true;
    }
    p.trigger = p.col->isTrigger;
    p.motion = !p.body ? kStatic : (p.body->isKinematic ? kKinematic : kDynamic);
    if (p.fresh) {
      p.fresh = false;
      --freshCount;
    }
  }

  void SyncAll() {
    if (bodyOfDirty) IndexBodies();
    for (Proxy& p : proxies)
      if (p.col) SyncProxy(p);
    freshCount = 0;
    synced = true;
  }

  void RebuildGrid() {
    gridDirty = false;
    cells.clear();
    entries.clear();
    large.clear();
    cellIndex.Reset(size_t(liveColliders) * 2 + 16);
    const float inv = 1.0f / cellSize;
    for (int i = 0; i < int(proxies.size()); ++i) {
      Proxy& p = proxies[i];
      p.largeIndex = -1;
      if (!p.col) continue;
      int x0 = CellCoord(p.fat.min.x, inv), x1 = CellCoord(p.fat.max.x, inv);
      int z0 = CellCoord(p.fat.min.z, inv), z1 = CellCoord(p.fat.max.z, inv);
      p.cx0 = x0;
      p.cz0 = z0;
      p.cx1 = x1;
      p.cz1 = z1;
      if ((long long)(x1 - x0 + 1) * (z1 - z0 + 1) > kMaxCellsPerProxy) {
        p.largeIndex = int(large.size());
        large.push_back(i);
        continue;
      }
      for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) {
          bool inserted = false;
          int& ci = cellIndex.Insert(CellKey(x, z), inserted);
          if (inserted) {
            ci = int(cells.size());
            cells.push_back({x, z, -1});
          }
          Cell& cell = cells[ci];
          entries.push_back({i, cell.head});
          cell.head = int(entries.size()) - 1;
        }
    }
  }

  void EnsureQueryable() {
    if (Physics::autoSyncTransforms || !synced) {
      SyncAll();
    } else if (freshCount > 0) {
      if (bodyOfDirty) IndexBodies();
      for (Proxy& p : proxies)
        if (p.col && p.fresh) SyncProxy(p);
      freshCount = 0;
      gridDirty = true;
    }
    if (gridDirty) RebuildGrid();
  }

  static Kind Classify(const Proxy& a, const Proxy& b) {
    if (!a.body && !b.body) return kNone;
    if (a.body == b.body) return kNone;
    if (a.trigger || b.trigger) return kTrigger;
    if (a.motion != kDynamic && b.motion != kDynamic) return kNone;
    return kCollision;
  }

  void Consider(int ia, int ib, Kind kind) {
    const Proxy& a = proxies[ia];
    const Proxy& b = proxies[ib];
    ContactInfo ci;
    if (!physics::Intersect(a.shape, b.shape, Physics::defaultContactOffset, &ci)) return;
    Vec3 relVel = kind == kCollision ? VelocityOf(b.body) - VelocityOf(a.body) : Vec3(0);
    if (a.serial > b.serial) {
      ci.normal = -ci.normal;
      relVel = -relVel;
      std::swap(ia, ib);
    }
    detected.push_back({ia, ib, kind, ci, relVel});
  }

  void Detect() {
    detected.clear();
    // Pairs sharing a cell, each reported only in the cell holding the low corner of their overlap.
    for (const Cell& cell : cells) {
      scratch.clear();
      for (int e = cell.head; e >= 0; e = entries[e].next) scratch.push_back(entries[e].proxy);
      const int n = int(scratch.size());
      for (int i = n - 1; i > 0; --i) {
        const Proxy& a = proxies[scratch[i]];
        for (int j = i - 1; j >= 0; --j) {
          const Proxy& b = proxies[scratch[j]];
          Kind kind = Classify(a, b);
          if (kind == kNone || !a.fat.Intersects(b.fat)) continue;
          if (std::max(a.cx0, b.cx0) != cell.cx || std::max(a.cz0, b.cz0) != cell.cz) continue;
          Consider(scratch[i], scratch[j], kind);
        }
      }
    }
    // Large proxies against everything.
    for (int li = 0; li < int(large.size()); ++li) {
      const int ia = large[li];
      for (int ib = 0; ib < int(proxies.size()); ++ib) {
        if (ib == ia) continue;
        const Proxy& b = proxies[ib];
        if (!b.col || (b.largeIndex >= 0 && b.largeIndex <= li)) continue;
        const Proxy& a = proxies[ia];
        Kind kind = Classify(a, b);
        if (kind == kNone || !a.fat.Intersects(b.fat)) continue;
        Consider(ia, ib, kind);
      }
    }
  }

  void MoveBody(Rigidbody* b, const Vec3& d) {
    bodyDelta[b->solveIndex_] += d;
    for (int s : bodyProxies[b->solveIndex_]) {
      proxies[s].version = 0;  // the pushed shape is built afresh from the moved transform
      proxies[s].shape.Translate(d);
      proxies[s].fat.min += d;
      proxies[s].fat.max += d;
    }
  }

  // Dynamic bodies leave what they sink into and lose the velocity that drove them in.
  void Resolve() {
    solids.clear();
    for (int i = 0; i < int(detected.size()); ++i)
      if (detected[i].kind == kCollision) solids.push_back(i);
    if (solids.empty()) return;
    if (bodyProxies.size() < dynamicBodies.size()) bodyProxies.resize(dynamicBodies.size());
    for (size_t i = 0; i < dynamicBodies.size(); ++i) bodyProxies[i].clear();
    bodyDelta.assign(dynamicBodies.size(), Vec3(0));
    for (int i = 0; i < int(proxies.size()); ++i)
      if (proxies[i].col && proxies[i].motion == kDynamic) bodyProxies[proxies[i].body->solveIndex_].push_back(i);
    for (int pass = 0; pass < 2; ++pass) {
      for (int di : solids) {
        const Detected& d = detected[di];
        Proxy& a = proxies[d.a];
        Proxy& b = proxies[d.b];
        ContactInfo ci;
        if (!physics::Intersect(a.shape, b.shape, 0, &ci) || ci.depth <= 0) continue;
        float wa = a.motion == kDynamic ? 1.0f / std::max(a.body->mass, 1e-4f) : 0.0f;
        float wb = b.motion == kDynamic ? 1.0f / std::max(b.body->mass, 1e-4f) : 0.0f;
        if (wa + wb <= 0) continue;
        Vec3 n = ci.normal;
        Vec3 corr = n * ci.depth / (wa + wb);
        if (wa > 0) MoveBody(a.body, FreePosition(corr * wa, a.body->constraints));
        if (wb > 0) MoveBody(b.body, FreePosition(-corr * wb, b.body->constraints));
        Vec3 va = a.motion == kDynamic ? a.body->velocity : Vec3(0);
        Vec3 vb = b.motion == kDynamic ? b.body->velocity : Vec3(0);
        float vn = glm::dot(va - vb, n);
        if (vn < 0) {
          float j = -vn / (wa + wb);
          if (wa > 0) a.body->velocity = FreePosition(va + n * (j * wa), a.body->constraints);
          if (wb > 0) b.body->velocity = FreePosition(vb - n * (j * wb), b.body->constraints);
        }
      }
    }
    for (size_t i = 0; i < dynamicBodies.size(); ++i) {
      Vec3 d = bodyDelta[i];
      if (d == Vec3(0)) continue;
      Transform* t = dynamicBodies[i]->transform();
      t->SetPosition(t->position() + d);
    }
  }

  void Queue(EventType type, const Contact& c) {
    events.push_back(
        {type, Ref<Collider>(proxies[c.a].col), Ref<Collider>(proxies[c.b].col), c.point, c.normal, c.relVel});
  }
  static EventType EnterOf(Kind k) { return k == kTrigger ? kTriggerEnter : kCollisionEnter; }
  static EventType ExitOf(Kind k) { return k == kTrigger ? kTriggerExit : kCollisionExit; }

  void ReindexContacts() {
    contactIndex.Reset(contacts.size() + 16);
    for (int i = 0; i < int(contacts.size()); ++i) {
      bool inserted = false;
      contactIndex.Insert(contacts[i].key, inserted) = i;
    }
  }

  // New contacts are reported after the ended ones, ordered by pair (so by enable order).
  void Diff() {
    ++stamp;
    enters.clear();
    for (const Detected& d : detected) {
      const uint64_t key = PairKey(proxies[d.a].serial, proxies[d.b].serial);
      if (int* idx = contactIndex.Find(key)) {
        Contact& c = contacts[*idx];
        if (c.seen == stamp) continue;
        c.seen = stamp;
        c.point = d.info.point;
        c.normal = d.info.normal;
        c.relVel = d.relVel;
        if (c.kind != d.kind) {
          Queue(ExitOf(c.kind), c);
          c.kind = d.kind;
          enters.push_back(*idx);
        }
        continue;
      }
      contacts.push_back({key, d.a, d.b, d.kind, stamp, d.info.point, d.info.normal, d.relVel});
      bool inserted = false;
      contactIndex.Insert(key, inserted) = int(contacts.size()) - 1;
      ++proxies[d.a].contacts;
      ++proxies[d.b].contacts;
      enters.push_back(int(contacts.size()) - 1);
    }
    size_t ended = 0;
    for (const Contact& c : contacts) {
      if (c.seen == stamp) continue;
      Queue(ExitOf(c.kind), c);
      --proxies[c.a].contacts;
      --proxies[c.b].contacts;
      ++ended;
    }
    std::sort(enters.begin(), enters.end(), [&](int x, int y) { return contacts[x].key < contacts[y].key; });
    for (int i : enters) Queue(EnterOf(contacts[i].kind), contacts[i]);
    if (ended > 0) {
      size_t w = 0;
      for (size_t i = 0; i < contacts.size(); ++i)
        if (contacts[i].seen == stamp) {
          if (w != i) contacts[w] = contacts[i];
          ++w;
        }
      contacts.resize(w);
      ReindexContacts();
    }
  }

  // Drops the contacts for which `gone` holds, optionally reporting their exits.
  template <class Pred>
  void DropContacts(Pred gone, bool report) {
    keep.clear();
    for (const Contact& c : contacts) {
      if (!gone(c)) {
        keep.push_back(c);
        continue;
      }
      if (report) Queue(ExitOf(c.kind), c);
      --proxies[c.a].contacts;
      --proxies[c.b].contacts;
    }
    if (keep.size() != contacts.size()) {
      contacts.swap(keep);
      ReindexContacts();
    }
  }

  void Integrate(float dt) {
    stepDt = dt;
    dynamicBodies.clear();
    for (Rigidbody* b : bodies) {
      if (b->isKinematic) {
        b->accel_ = b->deltaV_ = Vec3(0);
        continue;
      }
      b->solveIndex_ = int(dynamicBodies.size());
      dynamicBodies.push_back(b);
      Transform* t = b->transform();
      Vec3 pos = t->position();
      Vec3 v = b->velocity + b->deltaV_ + (b->accel_ + (b->useGravity ? Physics::gravity : Vec3(0))) * dt;
      b->accel_ = b->deltaV_ = Vec3(0);
      if (b->drag > 0) v *= std::max(0.0f, 1.0f - b->drag * dt);
      v = FreePosition(v, b->constraints);
      b->velocity = v;
      if (v != Vec3(0)) t->SetPosition(pos + v * dt);
      Vec3 w = b->angularVelocity;
      if (b->angularDrag > 0) w *= std::max(0.0f, 1.0f - b->angularDrag * dt);
      w = FreeRotation(w, b->constraints);
      b->angularVelocity = w;
      float speed = glm::length(w);
      if (speed > 1e-6f) t->SetRotation(glm::angleAxis(speed * dt * kDeg2Rad, w / speed) * t->rotation());
    }
  }

  void RememberPositions() {
    for (Rigidbody* b : bodies) {
      Vec3 pos = b->transform()->position();
      if (b->isKinematic) b->stepVelocity_ = b->hasLast_ ? (pos - b->lastPosition_) / stepDt : Vec3(0);
      else b->stepVelocity_ = b->velocity;
      b->lastPosition_ = pos;
      b->hasLast_ = true;
    }
  }

  void SendTrigger(Collider* self, Collider* other, bool enter) {
    Ref<Collider> otherRef(other);
    Ref<GameObject> own, bodyObj;
    Receivers(self, own, bodyObj);
    for (GameObject* g : {own.get(), bodyObj.get()})
      CallComponents(g, [&](Component* c) {
        if (Collider* o = otherRef.get()) enter ? c->OnTriggerEnter(*o) : c->OnTriggerExit(*o);
      });
  }

  void SendCollision(Collider* self, Collider* other, const Vec3& point, const Vec3& normal, const Vec3& relVel,
                     bool enter) {
    Ref<Collider> otherRef(other);
    Ref<GameObject> own, bodyObj;
    Receivers(self, own, bodyObj);
    Rigidbody* ob = other->attachedRigidbody();
    Collision col;
    col.collider = other;
    col.thisCollider = self;
    col.rigidbody = ob;
    col.gameObject = ob ? ob->gameObject() : other->gameObject();
    col.relativeVelocity = relVel;
    col.point = point;
    col.normal = normal;
    Ref<GameObject> otherObj(col.gameObject);
    Ref<Rigidbody> otherBody(ob);
    for (GameObject* g : {own.get(), bodyObj.get()})
      CallComponents(g, [&](Component* c) {
        if (!otherRef || !otherObj || (ob && !otherBody)) return;
        enter ? c->OnCollisionEnter(col) : c->OnCollisionExit(col);
      });
  }

  void Deliver(const Report& e) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) return;
    switch (e.type) {
      case kTriggerEnter:
      case kTriggerExit: {
        bool enter = e.type == kTriggerEnter;
        SendTrigger(a, b, enter);
        if ((a = e.a.get()) && (b = e.b.get())) SendTrigger(b, a, enter);
        break;
      }
      case kCollisionEnter:
      case kCollisionExit: {
        bool enter = e.type == kCollisionEnter;
        SendCollision(a, b, e.point, e.normal, e.relVel, enter);
        if ((a = e.a.get()) && (b = e.b.get())) SendCollision(b, a, e.point, -e.normal, -e.relVel, enter);
        break;
      }
    }
  }

  void Flush() {
    if (dispatching || events.empty()) return;
    dispatching = true;
    for (delivering = 0; delivering < events.size(); ++delivering) {
      Report e = events[delivering];  // calls may queue more
      if (!e.cancelled) Deliver(e);
    }
    events.clear();
    dispatching = false;
  }

  // Queries read the layer and trigger flag live: they may change between steps.
  static bool Passes(const Proxy& p, int layerMask, bool hitTriggers) {
    int layer = p.col->gameObject()->layer();
    if (layer < 0 || layer >= 32 || !((1u << layer) & unsigned(layerMask))) return false;
    return hitTriggers || !p.col->isTrigger;
  }
};

// ---------------------------------------------------------------- the instance

PhysicsWorld::PhysicsWorld(World& /*world*/) : System(SystemSlot::Physics), impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::AddTerrain(Terrain* t) {
  if (std::find(terrains_.begin(), terrains_.end(), t) == terrains_.end()) terrains_.push_back(t);
}

void PhysicsWorld::RemoveTerrain(Terrain* t) {
  terrains_.erase(std::remove(terrains_.begin(), terrains_.end(), t), terrains_.end());
}

void PhysicsWorld::Step(Phase phase) {
  if (phase == Phase::Simulation) Simulate(Time::deltaTime());
}

void PhysicsWorld::OnSceneUnloading(Scene& s) {
  Impl& m = *impl_;
  auto inScene = [&](const Collider* c) { return c && c->gameObject() && c->gameObject()->scene() == &s; };
  m.DropContacts([&](const Contact& c) { return inScene(m.proxies[c.a].col) || inScene(m.proxies[c.b].col); },
                 false);
  m.events.erase(std::remove_if(m.events.begin(), m.events.end(),
                                [&](const Report& e) { return !e.a || !e.b || inScene(e.a.get()) || inScene(e.b.get()); }),
                 m.events.end());
}

void PhysicsWorld::Simulate(float dt) {
  Impl& m = *impl_;
  if (dt <= 0) {
    // Time stands: nothing moves or meets, but queries see where things are.
    m.SyncAll();
    if (m.gridDirty) m.RebuildGrid();
    m.Flush();
    return;
  }
  m.Integrate(dt);
  m.SyncAll();
  if (m.gridDirty) m.RebuildGrid();
  m.Detect();
  m.Resolve();
  m.Diff();
  m.RememberPositions();
  m.Flush();
}

void PhysicsWorld::SyncTransforms() {
  impl_->SyncAll();
  if (impl_->gridDirty) impl_->RebuildGrid();
}

float PhysicsWorld::cellSize() const { return impl_->cellSize; }
void PhysicsWorld::SetCellSize(float size) {
  if (size > 0 && std::isfinite(size)) {
    impl_->cellSize = size;
    impl_->gridDirty = true;
  }
}

int PhysicsWorld::colliderCount() const { return impl_->liveColliders; }
int PhysicsWorld::bodyCount() const { return int(impl_->bodies.size()); }
int PhysicsWorld::contactCount() const { return int(impl_->contacts.size()); }

// ---------------------------------------------------------------- membership

void PhysicsWorld::Add(Collider* c) {
  Impl& m = *impl_;
  if (!c || c->slot_ >= 0) return;
  int slot;
  if (!m.freeSlots.empty()) {
    slot = m.freeSlots.back();
    m.freeSlots.pop_back();
  } else {
    slot = int(m.proxies.size());
    m.proxies.emplace_back();
  }
  Proxy& p = m.proxies[slot];
  p = Proxy{};
  p.col = c;
  p.serial = ++m.nextSerial;
  p.fresh = true;
  ++m.freshCount;
  ++m.liveColliders;
  m.gridDirty = true;
  c->slot_ = slot;
}

void PhysicsWorld::Remove(Collider* c, bool reportExits) {
  Impl& m = *impl_;
  if (!c || c->slot_ < 0) return;
  const int slot = c->slot_;
  if (m.proxies[slot].contacts > 0) {
    std::vector<std::pair<Collider*, Collider*>> silent;
    if (m.dispatching && reportExits) m.CancelPendingEnters(c, silent);
    auto isSilent = [&](const Contact& k) {
      for (auto& pr : silent)
        if (pr.first == m.proxies[k.a].col && pr.second == m.proxies[k.b].col) return true;
      return false;
    };
    m.DropContacts([&](const Contact& k) { return (k.a == slot || k.b == slot) && isSilent(k); }, false);
    m.DropContacts([&](const Contact& k) { return k.a == slot || k.b == slot; }, reportExits);
  }
  if (m.proxies[slot].fresh) --m.freshCount;
  m.proxies[slot] = Proxy{};
  m.freeSlots.push_back(slot);  // queries skip the empty slot until the grid is rebuilt
  m.gridDirty = true;
  --m.liveColliders;
  c->slot_ = -1;
}

void PhysicsWorld::Add(Rigidbody* b) {
  Impl& m = *impl_;
  if (!b || b->index_ >= 0) return;
  b->index_ = int(m.bodies.size());
  m.bodies.push_back(b);
  m.bodyOfDirty = true;
  b->hasLast_ = false;
  m.synced = false;  // colliders below it now belong to it
}

void PhysicsWorld::Remove(Rigidbody* b) {
  Impl& m = *impl_;
  if (!b || b->index_ < 0) return;
  const int i = b->index_;
  m.bodies[i] = m.bodies.back();
  m.bodies[i]->index_ = i;
  m.bodies.pop_back();
  b->index_ = -1;
  m.bodyOfDirty = true;
  // Proxies may still name the body: nothing reads them before the next full sync.
  m.synced = false;
}

void PhysicsWorld::Flush() { impl_->Flush(); }

// ---------------------------------------------------------------- queries

void PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask, bool hitTriggers,
                                 std::vector<Collider*>& out) {
  Impl& m = *impl_;
  out.clear();
  if (!(radius >= 0)) return;
  m.EnsureQueryable();
  const Shape q = Shape::Sphere(center, radius);
  const Aabb box = q.Bounds();
  ++m.queryStamp;
  std::vector<int>& hits = m.scratch;
  hits.clear();
  auto test = [&](int i) {
    Proxy& p = m.proxies[i];
    if (!p.col || p.stamp == m.queryStamp) return;
    p.stamp = m.queryStamp;
    if (!p.fat.Intersects(box) || !Impl::Passes(p, layerMask, hitTriggers)) return;
    if (physics::Intersect(q, p.shape, 0)) hits.push_back(i);
  };
  const float inv = 1.0f / m.cellSize;
  int x0 = CellCoord(box.min.x, inv), x1 = CellCoord(box.max.x, inv);
  int z0 = CellCoord(box.min.z, inv), z1 = CellCoord(box.max.z, inv);
  if ((long long)(x1 - x0 + 1) * (z1 - z0 + 1) > (long long)m.cells.size() + 64) {
    for (int i = 0; i < int(m.proxies.size()); ++i) test(i);
  } else {
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z)
        if (int* ci = m.cellIndex.Find(CellKey(x, z)))
          for (int e = m.cells[*ci].head; e >= 0; e = m.entries[e].next) test(m.entries[e].proxy);
    for (int i : m.large) test(i);
  }
  std::sort(hits.begin(), hits.end(), [&](int a, int b) { return m.proxies[a].serial < m.proxies[b].serial; });
  out.reserve(hits.size());
  for (int i : hits) out.push_back(m.proxies[i].col);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                           bool hitTriggers, RaycastHit& hit) {
  Impl& m = *impl_;
  float len = glm::length(direction);
  if (!(len > 0) || !(maxDistance >= 0)) return false;
  const Vec3 dir = direction / len;
  m.EnsureQueryable();
  float best = maxDistance;
  bool found = false;
  for (const Proxy& p : m.proxies) {
    if (!p.col || !Impl::Passes(p, layerMask, hitTriggers)) continue;
    float d;
    Vec3 n;
    if (physics::RaycastShape(p.shape, origin, dir, best, d, n) && (!found || d < best)) {
      found = true;
      best = d;
      hit.collider = p.col;
      hit.distance = d;
      hit.normal = n;
      hit.point = origin + dir * d;
    }
  }
  return found;
}

}  // namespace fw
