#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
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

// What pair finding reads comes first, in the first cache line.
struct alignas(64) Proxy {
  Rigidbody* body = nullptr;
  Aabb fat;  // bounds grown by half the contact offset
  int cx0 = 0, cz0 = 0, cx1 = -1, cz1 = -1;  // the cells the grid holds it in
  int largeIndex = -1;                        // place in `large`, or -1
  uint32_t serial = 0;
  Motion motion = kStatic;
  bool trigger = false;
  bool inGrid = false;
  bool gridMover = false;  // which of its cells' lists holds it

  Collider* col = nullptr;
  Rigidbody* gridBody = nullptr;  // the body it had when put in the grid
  const Transform* tf = nullptr;  // the collider's own, kept to spare the walk through its object
  Shape shape;
  int listIndex = -1;  // place in `movers` or `statics`, or -1 before the first sync
  // The grid's cells that hold it, when they are few (else they are looked up by coordinates).
  static constexpr int kKeptCells = 4;
  int cellIds[kKeptCells] = {};
  int keptCells = -1;
  int contacts = 0;
  uint32_t stamp = 0;
  bool pending = false;      // new, or its body must be looked for again: synced before any query
  bool listedMover = false;  // in `movers` (else in `statics`, once listed)
  // Changes whenever `shape` does (numbered across the world, never reused).
  uint64_t shapeId = 0;
  // This proxy's last test against a large one (a terrain under a crowd of taxis): the same two
  // shapes at the same margin give the same answer, so it is reused until either changes.
  uint64_t memoOwn = 0, memoLarge = 0;
  float memoMargin = 0;
  bool memoHit = false;
  ContactInfo memoInfo;
};

// The loops over every collider or body are bound by memory, not work: what an entry a few places
// ahead will read is asked for early, so that the waits overlap.
constexpr size_t kAhead = 8;
inline void Prefetch(const void* p, int lines = 1) {
  for (int i = 0; i < lines; ++i) __builtin_prefetch(static_cast<const char*>(p) + 64 * i);
}

// Tells that a transform's world matrix held without reading the transform: its pose stamp holds
// while its own pose and parent did not change (its parts may move), and its parent's world
// version is read from the parent (for a city of taxis under one holder, one object in cache).
struct PoseWatch {
  const Transform* parent = nullptr;
  uint64_t parentVersion = 0;
  uint64_t stamp = 0;  // 0: not taken
  uint32_t slot = 0;
  // The parent is only read while the stamp holds: the transform still has it.
  bool Holds() const {
    return stamp != 0 && Transform::PoseStamp(slot) == stamp && (!parent || parent->worldVersion() == parentVersion);
  }
  void Take(const Transform* t) {
    slot = t->treeSlot();
    stamp = Transform::PoseStamp(slot);
    parent = t->parent();
    parentVersion = parent ? parent->worldVersion() : 0;
  }
  void Ahead() const { Prefetch(Transform::PoseStampAt(slot)); }
};

// What a proxy's shape and kind were found from, apart and packed so that the step's look at every
// collider touches little memory: while all of it holds, the proxy is not synced again; while
// `pose` holds the transform is not read. The body's kind is not kept here: a body that changes
// kind has its colliders synced again.
struct Watch {
  const Transform* tf = nullptr;
  const Collider* col = nullptr;
  uint64_t version = 0;  // of the transform (0: never built)
  PoseWatch pose;
  Vec3 center{0, 0, 0};
  Vec4 measures{0, 0, 0, 0};
  bool trigger = false;
  bool dynamic = false;  // has a body that is not kinematic
};

// What pair finding reads of a proxy, copied from it into a dense array by slot: the search of a
// cell reads its neighbours from there.
struct PairData {
  Rigidbody* body = nullptr;
  Aabb fat;
  int cx0 = 0, cz0 = 0;
  uint32_t serial = 0;
  Motion motion = kStatic;
  bool trigger = false;
  bool gridMover = false;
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
  uint64_t order;     // when it began: ended contacts exit in this order
  bool free = false;  // an empty place in `contacts`, kept for reuse
  // Each side's list of its contacts (0: a's, 1: b's), so that the contacts that may end are
  // found from the touched proxies alone.
  int next[2] = {-1, -1}, prev[2] = {-1, -1};
  uint32_t endMark = 0;  // the step that listed it as ended
};

struct Report {
  EventType type;
  Ref<Collider> a, b;
  Vec3 point, normal;  // normal from b towards a
  Vec3 relVel;         // b's velocity minus a's
  bool cancelled = false;
};

// A grid cell keeps the proxies with a body apart from the still ones: only cells holding a mover
// can hold a pair, and only those are `occupied`.
// A mover keeps the body it had when put in (its `gridBody`) beside it, so that finding a cell's
// sole body again does not read every mover's proxy.
struct Mover {
  int slot;
  Rigidbody* body;
};
struct Cell {
  int cx, cz;
  std::vector<Mover> movers;
  std::vector<int> statics;
  int occupiedIndex = -1;
  // The body all its movers belong to, or null when they belong to several: movers of one body
  // never meet, so such a cell holds a pair only if it holds a still collider too.
  Rigidbody* soleBody = nullptr;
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
  std::vector<Watch> watch;  // by slot, beside `proxies`
  std::vector<PairData> pairData;  // by slot, beside `proxies`
  std::vector<int> freeSlots;
  uint32_t nextSerial = 0;
  uint64_t nextShapeId = 0;
  int liveColliders = 0;

  // Proxies by what can move them: `movers` have a body (their pose is read every step), `statics`
  // have none (only their transform's version and measures are compared). Order does not matter.
  std::vector<int> movers, statics;
  // Proxies changed since the last pair search (shape, body, kind), and dynamic ones: only pairs
  // with one of them are tested; a pair of two untouched ones keeps its contact as it was.
  // `touchedFlag` by slot: 0 untouched, 1 touched, 2 touched and searched this step.
  std::vector<int> touched;
  std::vector<uint8_t> touchedFlag;
  float searchedMargin = -1;  // the contact offset the proxies were last built with
  std::vector<int> pending;  // slots to sync before the next query (may repeat, or be stale)

  std::vector<Rigidbody*> bodies;
  // Beside `bodies`: a kinematic body whose transform kept its version since a step that found it
  // still is skipped when positions are remembered (it is where it was, at rest).
  struct BodyWatch {
    const Transform* tf = nullptr;
    uint64_t version = 0;
    PoseWatch pose;  // taken when last found still
    bool kinematic = false;  // kept by the body: no game code runs in a step before remembering
    bool still = false;
  };
  std::vector<BodyWatch> bodyWatch;
  // The bodies that are not kinematic (by `index_` unless `dynamicUnsorted`): the step moves only
  // these and never reads the others. And the kinematic ones given forces since the last step.
  std::vector<Rigidbody*> dynamicSet, forced;
  bool dynamicUnsorted = false;
  static void EraseBody(std::vector<Rigidbody*>& v, Rigidbody* b) {
    auto it = std::find(v.begin(), v.end(), b);
    if (it != v.end()) v.erase(it);
  }
  physics::HashIndex bodyOf;  // object -> index in `bodies` of the body that counts there
  bool sharedObjects = false;  // some object once had two bodies
  float stepDt = 1.0f / 60.0f;

  // grid: the map holds the cells that hold anything (an emptied cell leaves it and is reused),
  // `occupied` lists those holding a mover.
  physics::HashIndex cellIndex;
  std::vector<Cell> cells;
  std::vector<int> occupied;
  std::vector<int> large;
  std::vector<int> freeCells;  // emptied cells, out of the map, for reuse
  bool synced = false;

  // contacts
  std::vector<Detected> detected;
  std::vector<Contact> contacts;  // in no order; `order` says when each began
  std::vector<int> contactHead;   // by slot: its first contact, or -1
  std::vector<int> freeContacts;
  uint64_t nextOrder = 0;
  std::vector<int> enters, ended;
  std::vector<int> changed;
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
  // The snapshots of CallComponents, one per depth of calls in calls; kept for reuse (a deque:
  // a deeper one added does not move the outer ones).
  std::deque<std::vector<Ref<Component>>> callLists;
  size_t callDepth = 0;

  // Calls `fn` on each enabled component of `go`, from a snapshot (calls may add or destroy).
  template <class F>
  void CallComponents(GameObject* go, F&& fn) {
    if (!go) return;
    if (callLists.size() <= callDepth) callLists.emplace_back();
    std::vector<Ref<Component>>& list = callLists[callDepth];
    struct Depth {
      size_t& depth;
      std::vector<Ref<Component>>& list;
      ~Depth() {
        list.clear();
        --depth;
      }
    } depth{++callDepth, list};
    // Each component and then its handle is a miss of its own: asked for all at once first.
    const auto& components = go->components();
    for (auto& c : components) Prefetch(c.get());
    for (auto& c : components)
      if (c) Prefetch(c->handle().get());
    for (auto& c : components) list.emplace_back(c.get());
    for (auto& r : list)
      if (Component* c = r.get(); c && c->live()) fn(c);
  }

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

  // ------------------------------------------------------------ bodies

  static uint64_t ObjectKey(const GameObject* go) { return uint64_t(reinterpret_cast<uintptr_t>(go)); }
  Rigidbody* BodyOf(const GameObject* go) {
    int* i = bodyOf.Find(ObjectKey(go));
    return i ? bodies[*i] : nullptr;
  }
  Rigidbody* FindBody(const Transform* t) {
    if (bodies.empty()) return nullptr;
    for (; t; t = t->parent())
      if (Rigidbody* b = BodyOf(t->gameObject())) return b;
    return nullptr;
  }
  // Keeps each body's count of the proxies that name it.
  static void SetBody(Proxy& p, Rigidbody* b) {
    if (p.body == b) return;
    if (p.body) --p.body->proxies_;
    if (b) ++b->proxies_;
    p.body = b;
  }
  void MarkPending(int slot) {
    Proxy& p = proxies[slot];
    if (p.pending) return;
    p.pending = true;
    pending.push_back(slot);
  }
  // Copies what pair finding reads; called wherever those fields of a proxy change.
  void Mirror(int slot) {
    const Proxy& p = proxies[slot];
    PairData& d = pairData[slot];
    d.body = p.body;
    d.fat = p.fat;
    d.cx0 = p.cx0;
    d.cz0 = p.cz0;
    d.serial = p.serial;
    d.motion = p.motion;
    d.trigger = p.trigger;
    d.gridMover = p.gridMover;
  }
  void Touch(int slot) {
    if (touchedFlag.size() < proxies.size()) touchedFlag.resize(proxies.size(), 0);
    if (touchedFlag[slot]) return;
    touchedFlag[slot] = 1;
    touched.push_back(slot);
  }
  // The colliders on a body's object and below it may now belong to it.
  void MarkBelow(const Transform* t) {
    for (const auto& c : t->gameObject()->components())
      if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->slot_ >= 0) MarkPending(col->slot_);
    for (const Transform* ch : t->children()) MarkBelow(ch);
  }

  // A kinematic body's velocity is how far it was moved since the last step.
  Vec3 VelocityOf(const Rigidbody* b) const {
    if (!b) return Vec3(0);
    if (!b->isKinematic()) return b->velocity;
    return b->hasLast_ ? (b->transform()->position() - b->lastPosition_) / stepDt : Vec3(0);
  }

  // ------------------------------------------------------------ lists and grid

  void Unlist(int slot) {
    Proxy& p = proxies[slot];
    if (p.listIndex < 0) return;
    std::vector<int>& list = p.listedMover ? movers : statics;
    const int last = list.back();
    list[p.listIndex] = last;
    proxies[last].listIndex = p.listIndex;
    list.pop_back();
    p.listIndex = -1;
  }
  void List(int slot) {
    Proxy& p = proxies[slot];
    p.listedMover = p.body != nullptr;
    std::vector<int>& list = p.listedMover ? movers : statics;
    p.listIndex = int(list.size());
    list.push_back(slot);
  }

  int CellAt(int cx, int cz) {
    bool inserted = false;
    int& ci = cellIndex.Insert(CellKey(cx, cz), inserted);
    if (inserted) {
      if (!freeCells.empty()) {
        ci = freeCells.back();
        freeCells.pop_back();
        cells[ci].cx = cx;
        cells[ci].cz = cz;
      } else {
        ci = int(cells.size());
        cells.push_back({cx, cz, {}, {}, -1, nullptr});
      }
    }
    return ci;
  }
  bool IsLarge(const Proxy& p) const {
    return (long long)(p.cx1 - p.cx0 + 1) * (p.cz1 - p.cz0 + 1) > kMaxCellsPerProxy;
  }
  void CellsOf(Proxy& p) const {
    const float inv = 1.0f / cellSize;
    p.cx0 = CellCoord(p.fat.min.x, inv);
    p.cx1 = CellCoord(p.fat.max.x, inv);
    p.cz0 = CellCoord(p.fat.min.z, inv);
    p.cz1 = CellCoord(p.fat.max.z, inv);
  }

  void GridInsert(int slot) {
    Proxy& p = proxies[slot];
    CellsOf(p);
    p.inGrid = true;
    p.gridMover = p.body != nullptr;
    p.gridBody = p.body;
    Mirror(slot);
    if (IsLarge(p)) {
      p.largeIndex = int(large.size());
      large.push_back(slot);
      return;
    }
    const bool keep = (long long)(p.cx1 - p.cx0 + 1) * (p.cz1 - p.cz0 + 1) <= Proxy::kKeptCells;
    p.keptCells = keep ? 0 : -1;
    for (int x = p.cx0; x <= p.cx1; ++x)
      for (int z = p.cz0; z <= p.cz1; ++z) {
        const int ci = CellAt(x, z);
        if (keep) p.cellIds[p.keptCells++] = ci;
        Cell& cell = cells[ci];
        if (!p.gridMover) {
          cell.statics.push_back(slot);
          continue;
        }
        cell.movers.push_back({slot, p.body});
        if (cell.movers.size() == 1) cell.soleBody = p.body;
        else if (cell.soleBody != p.body) cell.soleBody = nullptr;
        if (cell.movers.size() == 1) {
          cell.occupiedIndex = int(occupied.size());
          occupied.push_back(ci);
        }
      }
  }

  static bool EraseFrom(std::vector<int>& v, int slot) {
    auto it = std::find(v.begin(), v.end(), slot);
    if (it == v.end()) return false;
    *it = v.back();
    v.pop_back();
    return true;
  }

  void GridErase(int slot) {
    Proxy& p = proxies[slot];
    if (!p.inGrid) return;
    p.inGrid = false;
    if (p.largeIndex >= 0) {
      const int last = large.back();
      large[p.largeIndex] = last;
      proxies[last].largeIndex = p.largeIndex;
      large.pop_back();
      p.largeIndex = -1;
      return;
    }
    // The kept cells are those of the loop below, in its order.
    int kept = 0;
    for (int x = p.cx0; x <= p.cx1; ++x)
      for (int z = p.cz0; z <= p.cz1; ++z) {
        int ci;
        if (p.keptCells >= 0) {
          ci = p.cellIds[kept++];
        } else {
          const int* found = cellIndex.Find(CellKey(x, z));
          if (!found) continue;
          ci = *found;
        }
        Cell& cell = cells[ci];
        if (p.gridMover) {
          auto it = std::find_if(cell.movers.begin(), cell.movers.end(), [&](const Mover& m) { return m.slot == slot; });
          if (it == cell.movers.end()) continue;
          *it = cell.movers.back();
          cell.movers.pop_back();
        } else if (!EraseFrom(cell.statics, slot)) {
          continue;
        }
        if (p.gridMover && !cell.soleBody && !cell.movers.empty()) {
          Rigidbody* sole = cell.movers[0].body;
          for (const Mover& m : cell.movers)
            if (m.body != sole) sole = nullptr;
          cell.soleBody = sole;
        }
        if (cell.movers.empty() && cell.occupiedIndex >= 0) {
          const int last = occupied.back();
          occupied[cell.occupiedIndex] = last;
          cells[last].occupiedIndex = cell.occupiedIndex;
          occupied.pop_back();
          cell.occupiedIndex = -1;
        }
        if (cell.movers.empty() && cell.statics.empty()) {
          cellIndex.Erase(CellKey(x, z));
          freeCells.push_back(ci);
        }
      }
  }

  // Puts a proxy where its bounds now are, if that is not where the grid holds it.
  void GridUpdate(int slot) {
    Proxy& p = proxies[slot];
    if (p.inGrid && p.gridBody == p.body) {
      const float inv = 1.0f / cellSize;
      if (CellCoord(p.fat.min.x, inv) == p.cx0 && CellCoord(p.fat.max.x, inv) == p.cx1 &&
          CellCoord(p.fat.min.z, inv) == p.cz0 && CellCoord(p.fat.max.z, inv) == p.cz1)
        return;
    }
    GridErase(slot);
    GridInsert(slot);
  }

  void RebuildGrid() {
    cells.clear();
    occupied.clear();
    large.clear();
    freeCells.clear();
    cellIndex.Reset(size_t(liveColliders) * 2 + 16);
    for (Proxy& p : proxies) {
      p.inGrid = false;
      p.largeIndex = -1;
    }
    for (int i = 0; i < int(proxies.size()); ++i)
      if (proxies[i].col && proxies[i].listIndex >= 0) GridInsert(i);
  }

  // ------------------------------------------------------------ reading poses

  void SyncProxy(int slot) {
    Proxy& p = proxies[slot];
    Watch& w = watch[slot];
    const Transform* t = p.tf;
    // The transform keeps its world matrix cached, and its version, until something above or at
    // it moves (or is re-parented). Measures are compared bit for bit, as the shape would be
    // rebuilt from them.
    const uint64_t version = t->worldVersion();
    const Vec4 measures = p.col->shapeMeasures();
    const Vec3 center = p.col->center;
    const Rigidbody* oldBody = p.body;
    const bool oldTrigger = p.trigger, wasListed = p.listIndex >= 0;
    const Motion oldMotion = p.motion;
    bool lookForBody = p.pending;
    bool moved = false;
    if (version != w.version || std::memcmp(&center, &w.center, sizeof center) != 0 ||
        std::memcmp(&measures, &w.measures, sizeof measures) != 0) {
      p.shape = p.col->BuildShape(t->localToWorldMatrix());
      p.shapeId = ++nextShapeId;
      p.fat = p.shape.Bounds().Expanded(Physics::defaultContactOffset * 0.5f);
      w.version = version;
      w.center = center;
      w.measures = measures;
      moved = true;
      // A body on the collider's own object stays its body whatever happens above it; one found
      // higher up may be left by re-parenting, and a still collider may be put under a body.
      if (!p.body || p.body->gameObject() != t->gameObject()) lookForBody = true;
    }
    p.pending = false;
    if (lookForBody) {
      Rigidbody* body = FindBody(t);
      if (p.listIndex < 0 || (body != nullptr) != p.listedMover) {
        Unlist(slot);
        SetBody(p, body);
        List(slot);
      } else {
        SetBody(p, body);
      }
    }
    p.trigger = p.col->isTrigger;
    p.motion = !p.body ? kStatic : (p.body->isKinematic() ? kKinematic : kDynamic);
    w.trigger = p.trigger;
    w.dynamic = p.motion == kDynamic;
    w.pose.Take(t);
    if (moved || lookForBody || !p.inGrid) GridUpdate(slot);
    Mirror(slot);
    if (moved || !wasListed || p.body != oldBody || p.trigger != oldTrigger || p.motion != oldMotion ||
        p.motion == kDynamic)
      Touch(slot);
  }

  // Whether anything the proxy was synced from differs now (a body tells of its change of kind).
  bool Stale(int slot) {
    Watch& w = watch[slot];
    if (w.version == 0 || !w.pose.Holds()) {
      if (w.tf->worldVersion() != w.version) return true;
      w.pose.Take(w.tf);  // something below it moved: it is where it was
    }
    const Collider* c = w.col;
    if (c->isTrigger != w.trigger || std::memcmp(&c->center, &w.center, sizeof w.center) != 0) return true;
    const Vec4 measures = c->shapeMeasures();
    return std::memcmp(&measures, &w.measures, sizeof measures) != 0;
  }

  // Syncs the stale proxies, in slot order (near the order their objects were made in, so memory
  // is read mostly forwards); a dynamic body's colliders are searched for pairs every step, moved
  // or not. Every live slot is listed once the pending ones are synced.
  void SyncSlots() {
    const size_t n = watch.size();
    for (size_t slot = 0; slot < n; ++slot) {
      if (slot + kAhead < n) {
        const Watch& ahead = watch[slot + kAhead];
        if (ahead.col) {
          Prefetch(ahead.col, 2);
          if (ahead.version == 0 || !ahead.pose.Holds()) Prefetch(ahead.tf, 3);
        }
      }
      if (slot + 2 * kAhead < n) watch[slot + 2 * kAhead].pose.Ahead();
      Watch& w = watch[slot];
      if (!w.col) continue;
      if (Stale(int(slot))) SyncProxy(int(slot));
      else if (w.dynamic) Touch(int(slot));
    }
  }

  void SyncPending() {
    // Syncing never adds to `pending`.
    for (int slot : pending)
      if (proxies[slot].col && proxies[slot].pending) SyncProxy(slot);
    pending.clear();
  }

  // Every collider is only checked against what it was synced from; the changed ones are synced.
  void SyncAll() {
    // A new contact offset: every proxy is built afresh (its bounds grow by it) and searched.
    if (Physics::defaultContactOffset != searchedMargin) {
      searchedMargin = Physics::defaultContactOffset;
      for (Watch& w : watch) w.version = 0;
    }
    SyncPending();
    SyncSlots();
    synced = true;
  }

  void EnsureQueryable() {
    if (Physics::autoSyncTransforms || !synced) SyncAll();
    else if (!pending.empty()) SyncPending();
  }

  // ------------------------------------------------------------ contacts

  template <class P>
  static Kind Classify(const P& a, const P& b) {
    if (!a.body && !b.body) return kNone;
    if (a.body == b.body) return kNone;
    if (a.trigger || b.trigger) return kTrigger;
    if (a.motion != kDynamic && b.motion != kDynamic) return kNone;
    return kCollision;
  }

  // `large`: ia is a large proxy, and ib keeps the answer for as long as neither shape changes.
  void Consider(int ia, int ib, Kind kind, bool large = false) {
    const Proxy& a = proxies[ia];
    ContactInfo ci;
    const float margin = Physics::defaultContactOffset;
    if (large) {
      Proxy& b = proxies[ib];
      if (b.memoOwn != b.shapeId || b.memoLarge != a.shapeId || b.memoMargin != margin || b.memoOwn == 0) {
        b.memoHit = physics::Intersect(a.shape, b.shape, margin, &b.memoInfo);
        b.memoOwn = b.shapeId;
        b.memoLarge = a.shapeId;
        b.memoMargin = margin;
      }
      if (!b.memoHit) return;
      ci = b.memoInfo;
    } else if (!physics::Intersect(a.shape, proxies[ib].shape, margin, &ci)) {
      return;
    }
    const Proxy& b = proxies[ib];
    Vec3 relVel = kind == kCollision ? VelocityOf(b.body) - VelocityOf(a.body) : Vec3(0);
    if (a.serial > b.serial) {
      ci.normal = -ci.normal;
      relVel = -relVel;
      std::swap(ia, ib);
    }
    detected.push_back({ia, ib, kind, ci, relVel});
  }

  // Only pairs with a touched proxy are tested, each once (from the first of its touched sides);
  // the order found depends on the grid's history, so whatever depends on order (push-outs, new
  // contacts, events) is put in pair order afterwards.
  void Detect() {
    detected.clear();
    if (touchedFlag.size() < proxies.size()) touchedFlag.resize(proxies.size(), 0);
    auto searched = [&](int slot) { return touchedFlag[slot] == 2; };
    // Two proxies sharing a cell, reported only in the cell holding the low corner of their
    // overlap. A mover is tested first against a still one, the earlier enabled of two movers.
    auto pair = [&](int ia, int ib, const Cell& cell) {
      const PairData& a = pairData[ia];
      const PairData& b = pairData[ib];
      Kind kind = Classify(a, b);
      if (kind == kNone || !a.fat.Intersects(b.fat)) return;
      if (std::max(a.cx0, b.cx0) != cell.cx || std::max(a.cz0, b.cz0) != cell.cz) return;
      if (!a.gridMover || (b.gridMover && b.serial < a.serial)) Consider(ib, ia, kind);
      else Consider(ia, ib, kind);
    };
    // A large proxy (ia) against another: the other keeps the answer. `from` is the searching side.
    auto withLarge = [&](int ia, int ib, int from) {
      if (ia == ib || searched(from == ia ? ib : ia)) return;
      const PairData& a = pairData[ia];
      const PairData& b = pairData[ib];
      Kind kind = Classify(a, b);
      if (kind == kNone || !a.fat.Intersects(b.fat)) return;
      Consider(ia, ib, kind, true);
    };
    if (touched.size() * 2 > movers.size() + statics.size()) {
      // Most proxies changed (every car drives): going through the cells once is cheaper than
      // searching around each; every proxy counts as touched.
      for (int sl : movers) Touch(sl);
      for (int sl : statics) Touch(sl);
      for (int sl : touched) touchedFlag[sl] = 2;
      for (int ci : occupied) {
        const Cell& cell = cells[ci];
        if (cell.statics.empty() && cell.soleBody) continue;
        const int n = int(cell.movers.size());
        for (int i = 0; i < n; ++i) {
          const int ia = cell.movers[i].slot;
          for (int j = i + 1; j < n; ++j) pair(ia, cell.movers[j].slot, cell);
          for (int ib : cell.statics) pair(ia, ib, cell);
        }
      }
      for (int li = 0; li < int(large.size()); ++li) {
        const int ia = large[li];
        auto test = [&](int ib) {
          if (ib == ia) return;
          const PairData& b = pairData[ib];
          if (proxies[ib].largeIndex >= 0 && proxies[ib].largeIndex <= li) return;
          const PairData& a = pairData[ia];
          Kind kind = Classify(a, b);
          if (kind == kNone || !a.fat.Intersects(b.fat)) return;
          Consider(ia, ib, kind, true);
        };
        for (int ib : movers) test(ib);
        if (proxies[ia].body)
          for (int ib : statics) test(ib);
      }
      return;
    }
    for (size_t k = 0; k < touched.size(); ++k) {
      if (k + kAhead < touched.size()) {
        const Proxy& ahead = proxies[touched[k + kAhead]];
        for (int c = 0; c < ahead.keptCells; ++c) Prefetch(&cells[ahead.cellIds[c]]);
      }
      if (k + 2 * kAhead < touched.size()) Prefetch(&proxies[touched[k + 2 * kAhead]]);
      const int s = touched[k];
      if (touchedFlag[s] != 1) continue;
      touchedFlag[s] = 2;
      const Proxy& p = proxies[s];
      if (!p.col || !p.inGrid) continue;
      if (p.largeIndex >= 0) {
        for (int ib : movers) withLarge(s, ib, s);
        if (p.body)
          for (int ib : statics) withLarge(s, ib, s);
        continue;
      }
      auto search = [&](const Cell& cell) {
        // Only this body's colliders there (a taxi's box and sensor): nothing to meet.
        if (p.body && cell.soleBody == p.body && cell.statics.empty()) return;
        for (const Mover& m : cell.movers)
          if (m.slot != s && !searched(m.slot)) pair(s, m.slot, cell);
        if (p.body)
          for (int ib : cell.statics)
            if (!searched(ib)) pair(s, ib, cell);
      };
      if (p.keptCells >= 0) {
        for (int k = 0; k < p.keptCells; ++k) search(cells[p.cellIds[k]]);
      } else {
        for (int x = p.cx0; x <= p.cx1; ++x)
          for (int z = p.cz0; z <= p.cz1; ++z)
            if (const int* ci = cellIndex.Find(CellKey(x, z))) search(cells[*ci]);
      }
      for (int il : large) withLarge(il, s, s);
    }
  }

  uint64_t KeyOf(const Detected& d) const { return PairKey(proxies[d.a].serial, proxies[d.b].serial); }

  void MoveBody(Rigidbody* b, const Vec3& d) {
    bodyDelta[b->solveIndex_] += d;
    for (int s : bodyProxies[b->solveIndex_]) {
      watch[s].version = 0;  // the pushed shape is built afresh from the moved transform
      proxies[s].shape.Translate(d);
      proxies[s].shapeId = ++nextShapeId;
      proxies[s].fat.min += d;
      proxies[s].fat.max += d;
      pairData[s].fat = proxies[s].fat;
    }
  }

  // Dynamic bodies leave what they sink into and lose the velocity that drove them in.
  void Resolve() {
    solids.clear();
    for (int i = 0; i < int(detected.size()); ++i)
      if (detected[i].kind == kCollision) solids.push_back(i);
    if (solids.empty()) return;
    // Push-outs build on each other: always in pair order.
    std::sort(solids.begin(), solids.end(), [&](int x, int y) { return KeyOf(detected[x]) < KeyOf(detected[y]); });
    if (bodyProxies.size() < dynamicBodies.size()) bodyProxies.resize(dynamicBodies.size());
    for (size_t i = 0; i < dynamicBodies.size(); ++i) bodyProxies[i].clear();
    bodyDelta.assign(dynamicBodies.size(), Vec3(0));
    for (int i : movers)
      if (proxies[i].motion == kDynamic) bodyProxies[proxies[i].body->solveIndex_].push_back(i);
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

  int SideOf(int i, int slot) const { return contacts[i].a == slot ? 0 : 1; }
  void Link(int i) {
    Contact& c = contacts[i];
    for (int k = 0; k < 2; ++k) {
      const int slot = k ? c.b : c.a;
      const int head = contactHead[slot];
      c.prev[k] = -1;
      c.next[k] = head;
      if (head >= 0) contacts[head].prev[SideOf(head, slot)] = i;
      contactHead[slot] = i;
    }
  }
  void Unlink(int i) {
    Contact& c = contacts[i];
    for (int k = 0; k < 2; ++k) {
      const int slot = k ? c.b : c.a;
      const int p = c.prev[k], n = c.next[k];
      if (p >= 0) contacts[p].next[SideOf(p, slot)] = n;
      else contactHead[slot] = n;
      if (n >= 0) contacts[n].prev[SideOf(n, slot)] = p;
    }
  }
  // The contacts of `slot`, in no order.
  template <class F>
  void EachContactOf(int slot, F&& fn) {
    for (int i = contactHead[slot]; i >= 0;) {
      const int next = contacts[i].next[SideOf(i, slot)];
      fn(i);
      i = next;
    }
  }

  void FreeContact(int i) {
    Contact& c = contacts[i];
    Unlink(i);
    --proxies[c.a].contacts;
    --proxies[c.b].contacts;
    c.free = true;
    contactIndex.Erase(c.key);
    freeContacts.push_back(i);
  }
  void ByOrder(std::vector<int>& list) const {
    std::sort(list.begin(), list.end(), [&](int x, int y) { return contacts[x].order < contacts[y].order; });
  }

  // Exits of contacts that changed kind come first, then those of ended contacts (in the order
  // the contacts began, pair order within a step), then the new contacts in pair order. Only a
  // contact with a touched side can end: the others were not tested and hold as they were.
  void Diff() {
    ++stamp;
    enters.clear();
    changed.clear();
    ended.clear();
    scratch.clear();  // detected pairs that are new
    for (int di = 0; di < int(detected.size()); ++di) {
      const Detected& d = detected[di];
      if (int* idx = contactIndex.Find(KeyOf(d))) {
        Contact& c = contacts[*idx];
        if (c.seen == stamp) continue;
        c.seen = stamp;
        c.point = d.info.point;
        c.normal = d.info.normal;
        c.relVel = d.relVel;
        if (c.kind != d.kind) changed.push_back(di);
        continue;
      }
      scratch.push_back(di);
    }
    auto byPair = [&](int x, int y) { return KeyOf(detected[x]) < KeyOf(detected[y]); };
    std::sort(changed.begin(), changed.end(), byPair);
    for (int di : changed) {
      const int i = *contactIndex.Find(KeyOf(detected[di]));
      Queue(ExitOf(contacts[i].kind), contacts[i]);
      contacts[i].kind = detected[di].kind;
      enters.push_back(i);
    }
    for (int s : touched)
      EachContactOf(s, [&](int i) {
        Contact& c = contacts[i];
        if (c.seen == stamp || c.endMark == stamp) return;
        c.endMark = stamp;
        ended.push_back(i);
      });
    ByOrder(ended);
    for (int i : ended) {
      Queue(ExitOf(contacts[i].kind), contacts[i]);
      FreeContact(i);
    }
    std::sort(scratch.begin(), scratch.end(), byPair);
    for (int di : scratch) {
      const Detected& d = detected[di];
      const uint64_t key = KeyOf(d);
      int i;
      if (!freeContacts.empty()) {
        i = freeContacts.back();
        freeContacts.pop_back();
      } else {
        i = int(contacts.size());
        contacts.emplace_back();
      }
      contacts[i] = {key, d.a, d.b, d.kind, stamp, d.info.point, d.info.normal, d.relVel, ++nextOrder, false};
      bool inserted = false;
      contactIndex.Insert(key, inserted) = i;
      Link(i);
      ++proxies[d.a].contacts;
      ++proxies[d.b].contacts;
      enters.push_back(i);
    }
    std::sort(enters.begin(), enters.end(), [&](int x, int y) { return contacts[x].key < contacts[y].key; });
    for (int i : enters) Queue(EnterOf(contacts[i].kind), contacts[i]);
    for (int s : touched)
      if (size_t(s) < touchedFlag.size()) touchedFlag[s] = 0;
    touched.clear();
  }

  // Drops the contacts for which `gone` holds, optionally reporting their exits (`report` says
  // for which), in the order they began.
  template <class Pred, class Report>
  void DropContacts(Pred gone, Report report) {
    std::vector<int> gones;
    for (int i = 0; i < int(contacts.size()); ++i)
      if (!contacts[i].free && gone(contacts[i])) gones.push_back(i);
    ByOrder(gones);
    for (int i : gones) {
      if (report(contacts[i])) Queue(ExitOf(contacts[i].kind), contacts[i]);
      FreeContact(i);
    }
  }

  void Integrate(float dt) {
    stepDt = dt;
    dynamicBodies.clear();
    // Forces on a kinematic body are dropped.
    for (Rigidbody* b : forced) {
      if (b->isKinematic()) b->accel_ = b->deltaV_ = Vec3(0);
      b->forcedWhileKinematic_ = false;
    }
    forced.clear();
    if (dynamicUnsorted) {
      std::sort(dynamicSet.begin(), dynamicSet.end(),
                [](const Rigidbody* x, const Rigidbody* y) { return x->index_ < y->index_; });
      dynamicUnsorted = false;
    }
    for (size_t i = 0; i < dynamicSet.size(); ++i) {
      if (i + kAhead < dynamicSet.size()) Prefetch(dynamicSet[i + kAhead], 3);
      Rigidbody* b = dynamicSet[i];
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
    for (size_t i = 0; i < bodies.size(); ++i) {
      if (i + kAhead < bodies.size()) {
        const BodyWatch& ahead = bodyWatch[i + kAhead];
        if (!ahead.still || !ahead.pose.Holds()) Prefetch(ahead.tf, 3);
      }
      if (i + 2 * kAhead < bodies.size()) bodyWatch[i + 2 * kAhead].pose.Ahead();
      BodyWatch& w = bodyWatch[i];
      uint64_t version = 0;
      if (w.kinematic) {
        // Not moved since it was found still: skipped without reading the body or its transform.
        if (w.still && w.pose.Holds()) continue;
        version = w.tf->worldVersion();
        if (w.still && version == w.version) {
          w.pose.Take(w.tf);
          continue;
        }
      }
      Rigidbody* b = bodies[i];
      Vec3 pos = w.tf->position();
      if (w.kinematic) {
        b->stepVelocity_ = b->hasLast_ ? (pos - b->lastPosition_) / stepDt : Vec3(0);
        w.still = b->hasLast_ && std::memcmp(&pos, &b->lastPosition_, sizeof pos) == 0;
        w.version = version;
        w.pose.Take(w.tf);
      } else {
        b->stepVelocity_ = b->velocity;
        w.still = false;
      }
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

  // The proxies a bounded ray may meet: those in the cells under its segment (each column of cells
  // crossed from where the ray enters it to where it leaves, with a margin) and the large ones, in
  // slot order. False when the ray is unbounded or crosses more cells than the grid has.
  bool RayCells(const Vec3& o, const Vec3& dir, float maxDistance, std::vector<int>& out) {
    const Vec3 e = o + dir * maxDistance;
    if (!std::isfinite(e.x) || !std::isfinite(e.z) || !std::isfinite(o.x) || !std::isfinite(o.z)) return false;
    const float inv = 1.0f / cellSize;
    const float margin = 0.05f + 1e-5f * std::max({std::fabs(o.x), std::fabs(o.z), std::fabs(e.x), std::fabs(e.z)});
    const float xa = std::min(o.x, e.x) - margin, xb = std::max(o.x, e.x) + margin;
    const int x0 = CellCoord(xa, inv), x1 = CellCoord(xb, inv);
    const long long budget = (long long)cellIndex.size() + 64;
    long long visited = 0;
    ++queryStamp;
    auto take = [&](int i) {
      Proxy& p = proxies[i];
      if (p.stamp == queryStamp) return;
      p.stamp = queryStamp;
      out.push_back(i);
    };
    for (int x = x0; x <= x1; ++x) {
      float za = std::min(o.z, e.z), zb = std::max(o.z, e.z);
      if (std::fabs(dir.x) > 1e-6f) {
        const float lo = std::max(xa, float(x) * cellSize - margin);
        const float hi = std::min(xb, float(x + 1) * cellSize + margin);
        float t0 = (lo - o.x) / dir.x, t1 = (hi - o.x) / dir.x;
        if (t0 > t1) std::swap(t0, t1);
        t0 = std::clamp(t0, 0.0f, maxDistance);
        t1 = std::clamp(t1, 0.0f, maxDistance);
        za = o.z + dir.z * t0;
        zb = o.z + dir.z * t1;
        if (za > zb) std::swap(za, zb);
      }
      const int z0 = CellCoord(za - margin, inv), z1 = CellCoord(zb + margin, inv);
      visited += (long long)(z1 - z0) + 1;
      if (visited > budget) return false;
      for (int z = z0; z <= z1; ++z)
        if (int* ci = cellIndex.Find(CellKey(x, z))) {
          for (const Mover& m : cells[*ci].movers) take(m.slot);
          for (int i : cells[*ci].statics) take(i);
        }
    }
    for (int i : large) take(i);
    std::sort(out.begin(), out.end());
    return true;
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
                 [](const Contact&) { return false; });
  m.events.erase(std::remove_if(m.events.begin(), m.events.end(),
                                [&](const Report& e) { return !e.a || !e.b || inScene(e.a.get()) || inScene(e.b.get()); }),
                 m.events.end());
}

void PhysicsWorld::Simulate(float dt) {
  const auto t0 = std::chrono::steady_clock::now();
  struct Clock {
    double& total;
    std::chrono::steady_clock::time_point t0;
    ~Clock() { total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); }
  } clock{stepSeconds_, t0};
  Impl& m = *impl_;
  if (dt <= 0) {
    // Time stands: nothing moves or meets, but queries see where things are.
    m.SyncAll();
    m.Flush();
    return;
  }
  m.Integrate(dt);
  m.SyncAll();
  m.Detect();
  m.Resolve();
  m.Diff();
  m.RememberPositions();
  m.Flush();
}

void PhysicsWorld::SyncTransforms() { impl_->SyncAll(); }

float PhysicsWorld::cellSize() const { return impl_->cellSize; }
void PhysicsWorld::SetCellSize(float size) {
  if (size > 0 && std::isfinite(size) && size != impl_->cellSize) {
    impl_->cellSize = size;
    impl_->RebuildGrid();
  }
}

int PhysicsWorld::colliderCount() const { return impl_->liveColliders; }
int PhysicsWorld::bodyCount() const { return int(impl_->bodies.size()); }
int PhysicsWorld::contactCount() const { return int(impl_->contacts.size() - impl_->freeContacts.size()); }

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
    m.watch.emplace_back();
    m.pairData.emplace_back();
    m.contactHead.push_back(-1);
  }
  Proxy& p = m.proxies[slot];
  p = Proxy{};
  p.col = c;
  p.tf = c->transform();
  m.watch[slot] = Watch{};
  m.watch[slot].tf = p.tf;
  m.watch[slot].col = c;
  m.Mirror(slot);
  p.serial = ++m.nextSerial;
  ++m.liveColliders;
  c->slot_ = slot;
  m.MarkPending(slot);  // it joins the lists and the grid when first synced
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
    std::vector<int> gones;
    m.EachContactOf(slot, [&](int i) { gones.push_back(i); });
    m.ByOrder(gones);
    for (int i : gones) {
      if (reportExits && !isSilent(m.contacts[i])) m.Queue(Impl::ExitOf(m.contacts[i].kind), m.contacts[i]);
      m.FreeContact(i);
    }
  }
  m.GridErase(slot);
  m.Unlist(slot);
  Impl::SetBody(m.proxies[slot], nullptr);
  m.proxies[slot] = Proxy{};
  m.watch[slot] = Watch{};
  m.Mirror(slot);
  m.freeSlots.push_back(slot);
  --m.liveColliders;
  c->slot_ = -1;
}

void PhysicsWorld::Add(Rigidbody* b) {
  Impl& m = *impl_;
  if (!b || b->index_ >= 0) return;
  b->index_ = int(m.bodies.size());
  m.bodies.push_back(b);
  Impl::BodyWatch bw;
  bw.tf = b->transform();
  bw.kinematic = b->isKinematic();
  m.bodyWatch.push_back(bw);
  if (!bw.kinematic) {
    m.dynamicSet.push_back(b);
    m.dynamicUnsorted = true;
  }
  bool inserted = false;
  int& v = m.bodyOf.Insert(Impl::ObjectKey(b->gameObject()), inserted);
  if (inserted) v = b->index_;  // the first body on an object counts
  else m.sharedObjects = true;
  b->hasLast_ = false;
  m.MarkBelow(b->transform());  // colliders below it now belong to it
}

void PhysicsWorld::Remove(Rigidbody* b) {
  Impl& m = *impl_;
  if (!b || b->index_ < 0) return;
  const int i = b->index_;
  const uint64_t key = Impl::ObjectKey(b->gameObject());
  const int last = int(m.bodies.size()) - 1;
  if (int* v = m.bodyOf.Find(key); v && *v == i) m.bodyOf.Erase(key);
  if (i != last) {
    Rigidbody* moved = m.bodies[last];
    m.bodies[i] = moved;
    m.bodyWatch[i] = m.bodyWatch[last];
    moved->index_ = i;
    if (int* v = m.bodyOf.Find(Impl::ObjectKey(moved->gameObject())); v && *v == last) *v = i;
    m.dynamicUnsorted = true;
  }
  if (!b->isKinematic()) Impl::EraseBody(m.dynamicSet, b);
  if (b->forcedWhileKinematic_) {
    Impl::EraseBody(m.forced, b);
    b->forcedWhileKinematic_ = false;
  }
  m.bodies.pop_back();
  m.bodyWatch.pop_back();
  b->index_ = -1;
  if (m.sharedObjects && !m.bodyOf.Find(key))
    for (int k = 0; k < int(m.bodies.size()); ++k)
      if (Impl::ObjectKey(m.bodies[k]->gameObject()) == key) {
        bool inserted = false;
        m.bodyOf.Insert(key, inserted) = k;
        break;
      }
  // Its colliders look for a body again (one higher up may take them) before anything reads them.
  // Mostly they left first (an object's colliders go before its body), and this finds none.
  for (size_t k = 0; k < m.movers.size() && b->proxies_ > 0; ++k) {
    Proxy& p = m.proxies[m.movers[k]];
    if (p.body != b) continue;
    Impl::SetBody(p, nullptr);
    m.watch[m.movers[k]].dynamic = false;
    m.pairData[m.movers[k]].body = nullptr;
    m.MarkPending(m.movers[k]);
  }
}

void PhysicsWorld::KindChanged(Rigidbody* b) {
  Impl& m = *impl_;
  if (!b || b->index_ < 0) return;
  m.bodyWatch[b->index_].kinematic = b->isKinematic();
  if (b->isKinematic()) {
    Impl::EraseBody(m.dynamicSet, b);
  } else {
    m.dynamicSet.push_back(b);
    m.dynamicUnsorted = true;
  }
  m.MarkBelow(b->transform());  // its colliders' kind changed
}

void PhysicsWorld::ForcedWhileKinematic(Rigidbody* b) {
  if (!b || b->index_ < 0 || b->forcedWhileKinematic_) return;
  b->forcedWhileKinematic_ = true;
  impl_->forced.push_back(b);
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
  if ((long long)(x1 - x0 + 1) * (z1 - z0 + 1) > (long long)m.cellIndex.size() + 64) {
    for (int i = 0; i < int(m.proxies.size()); ++i) test(i);
  } else {
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z)
        if (int* ci = m.cellIndex.Find(CellKey(x, z))) {
          const Cell& cell = m.cells[*ci];
          for (const Mover& m : cell.movers) test(m.slot);
          for (int i : cell.statics) test(i);
        }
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
  // The candidates are taken in slot order, the nearer replacing the held hit, so that the grid
  // gives the same hit (ties included) as walking every proxy.
  std::vector<int>& cand = m.scratch;
  cand.clear();
  if (!m.RayCells(origin, dir, maxDistance, cand)) {
    cand.clear();
    for (int i = 0; i < int(m.proxies.size()); ++i) cand.push_back(i);
  }
  float best = maxDistance;
  bool found = false;
  for (int i : cand) {
    const Proxy& p = m.proxies[i];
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
