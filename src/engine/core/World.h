// The running engine: loaded scenes, the frame loop, delayed routines, repeating calls, deferred
// destruction, and the systems (input, UI, navigation, physics, rendering, audio) it owns.
//
// The frame (Step), the one place its order is written down:
//   1. input phase: systems in slot order (Input applies this frame's input, Ui routes presses)
//   2. Start of components that have not started (and are live)
//   3. Update
//   4. delayed routines (next frame, seconds, conditions)
//   5. repeating and delayed calls
//   6. simulation phase: Navigation moves the agents, then Physics steps and sends its
//      trigger/collision events
//   7. LateUpdate
//   8. render phase: Render works out visibility (OnBecameVisible/Invisible) and draws, Audio
//      advances the sources and feeds its backend
//   9. end-of-frame routines, then the end-of-frame phase of the systems
//  10. destruction, then a scene load asked for during the frame
// A component asleep (Component::SleepFrames) is passed by the Update and LateUpdate loops from a
// dense array of naps beside their calls, without a visit to it.
//
// Systems: one of each kind per World, made on first need (Ensure) with null backends, so a World
// starts clean and a test needs no set-up; the program attaches the real backends to them. Within
// a phase they run by their slot, never by the order in which they were made.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace fw {

enum class Phase { Input, Simulation, Render, EndOfFrame };

// A system's place in the frame: every phase calls its systems in increasing slot order. The gaps
// leave room for systems of one's own (tests use them).
enum class SystemSlot : int {
  Input = 100,       // applies this frame's input first
  Ui = 150,          // routes presses to widgets
  Navigation = 300,  // agents move before...
  Physics = 400,     // ...physics sees where they went
  Render = 600,      // visibility, then drawing
  Audio = 700,
};

// An engine service that takes part in the frame (physics, navigation, rendering, audio, input).
// Made by World::Ensure with the World; it lives as long as the World does.
class System {
 public:
  explicit System(SystemSlot slot) : slot_(slot) {}
  virtual ~System() = default;
  System(const System&) = delete;
  System& operator=(const System&) = delete;
  SystemSlot slot() const { return slot_; }
  virtual void Step(Phase /*phase*/) {}
  // The active scene is about to be unloaded / was loaded.
  virtual void OnSceneUnloading(Scene& /*s*/) {}
  virtual void OnSceneLoaded(Scene& /*s*/) {}

 private:
  SystemSlot slot_;
};

using SceneBuilder = std::function<void(Scene&)>;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  // The live world; tests and the runner create exactly one at a time.
  static World& Get();
  static World* TryGet();

  // --- Scenes ---
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const;
  std::vector<std::string> SceneNames() const;
  // Loads at once in place of the active scene (the persistent objects stay). False if unknown.
  // Called during a frame it becomes a load at the end of that frame (objects stay valid).
  bool LoadSceneNow(const std::string& name);
  // Changes whenever a component joins or leaves the World (systems that sort objects by their
  // components know when to look again).
  uint64_t componentsVersion() const { return componentsVersion_; }
  // Changes only when a component is added to an object one by one (not when a whole tree is
  // copied or a scene swapped in): what a system must look at again when objects may have gained
  // components since it sorted them.
  uint64_t componentsAddedVersion() const { return componentsAddedVersion_; }
  // Loads at the end of the current frame.
  bool LoadScene(const std::string& name);
  bool LoadScene(int buildIndex);
  void ReloadActiveScene();
  Scene* activeScene() const { return active_.get(); }
  Scene& persistentScene() { return *persistent_; }
  // Keeps a root object (and its tree) alive across scene loads.
  void KeepAcrossLoads(GameObject* obj);
  // An empty scene that tests build into directly (Awake runs as components are added).
  // Called during a frame, the scene replaces the active one at the end of that frame; what is
  // built into it meanwhile wakes then.
  Scene& CreateEmptyScene(const std::string& name = "Test");

  // --- Objects ---
  GameObject* Instantiate(GameObject* original, const Vec3& position, const Quat& rotation, Transform* parent = nullptr);
  GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
  void Destroy(Object* obj, float delay = 0);
  GameObject* FindObject(const std::string& name) const;
  // Every live, non-template object of the loaded scenes (persistent first).
  void ForEachObject(const std::function<void(GameObject&)>& fn) const;

  // --- The frame ---
  void Step(float realStep);

  // --- Systems ---
  // This World's system of type T, made now if it has none (T is constructed from the World).
  template <class T>
  T& Ensure() {
    if (T* t = Find<T>()) return *t;
    auto made = std::make_unique<T>(*this);
    T& ref = *made;
    Insert(std::type_index(typeid(T)), std::move(made));
    return ref;
  }
  template <class T>
  T* Find() const {
    const std::type_index type(typeid(T));
    for (const auto& e : systems_)
      if (e.type == type) return static_cast<T*>(e.system.get());
    return nullptr;
  }
  // The live World's system of type T, or null (no World, or none made yet).
  template <class T>
  static T* FindInLive() {
    World* w = TryGet();
    return w ? w->Find<T>() : nullptr;
  }
  bool building() const { return building_; }
  // Inside Step (between its first and last phase).
  bool stepping() const { return stepping_; }

  // --- Routines and repeating calls (Component's methods forward here) ---
  RoutineId StartRoutine(const Object* owner, Routine r);
  void StopRoutine(RoutineId id);
  void StopRoutines(const Object* owner);
  bool IsRoutineRunning(RoutineId id) const;
  CallId AddTimedCall(const Object* owner, std::function<void()> fn, double delay, double period, std::string name);
  void CancelTimedCalls(const Object* owner, const std::string* name);
  bool IsCallPending(const Object* owner, const std::string& name) const;

  // Internal: lifecycle of objects as they are created, activated and attached.
  void OnComponentAttached(Component* c);
  void Activate(GameObject* root);    // Awake/OnEnable down a newly active tree
  void Deactivate(GameObject* root);  // OnDisable down a newly inactive tree
  void EnableComponent(Component* c, bool enable);
  // A component's nap changed: its places in the per-frame lists learn it.
  void NapChanged(Component* c);
  bool UpdatePassed(const Component* c) const;

 private:
  struct RoutineEntry {
    RoutineId id;
    Routine::Handle h;
    RefBase owner;
    bool stopped = false;
  };
  struct TimedCall {
    CallId id;
    RefBase owner;
    std::function<void()> fn;
    double next, period;
    std::string name;
    bool cancelled = false;
  };
  struct SystemEntry {
    std::type_index type;
    std::unique_ptr<System> system;
  };
  struct PendingDestroy {
    RefBase target;
    double at;
  };

  void Insert(std::type_index type, std::unique_ptr<System> s);
  void StepSystems(Phase phase);
  void ResumeRoutines(bool endOfFrame);
  void RunTimedCalls();
  void RunStarts();
  void ProcessDestruction();
  void DestroyNow(Object* o);
  void DestroyObjectTree(GameObject* go);
  void DestroyComponent(Component* c);
  void CallAwakeEnable(GameObject* go);
  void UnloadActive();
  void CompactComponents();
  // Building into a scene that is not live yet: the scene builder, or an empty scene waiting
  // for the end of the frame.
  bool Deferred(const GameObject* go) const;
  void DropPendingScene();
  void SwapInPendingScene();

  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::vector<std::pair<std::string, SceneBuilder>> builders_;
  std::string pendingLoad_;
  std::unique_ptr<Scene> pendingScene_;  // CreateEmptyScene during a frame
  std::vector<Component*> pendingComponents_;
  bool building_ = false;
  bool stepping_ = false;
  std::vector<Component*> components_;  // live components in creation order
  std::vector<Component*> toStart_;
  bool componentsDirty_ = false;
  uint64_t componentsVersion_ = 0;  // counts the changes of `components_`
  uint64_t componentsAddedVersion_ = 0;
  uint64_t compactions_ = 0;      // counts the times destroyed components left `components_`
  // The components a per-frame call still reaches: the first `scanned` of `components_` were
  // looked at; made afresh after a compaction. A component found to have nothing to do leaves a
  // hole (null), closed before the next loop. Beside each call, its component's nap, so that the
  // loop passes a sleeper without a visit to it; each component knows its place (`place`).
  struct Nap {
    long long from = 0, until = 0;
  };
  struct PerFrameList {
    std::vector<Component*> calls;
    std::vector<Nap> naps;
    size_t scanned = 0;
    uint64_t compaction = ~uint64_t(0);
    size_t holes = 0;
    uint32_t Component::*place = nullptr;
    long long runningFrame = -1, doneFrame = -1;
    size_t cursor = 0;  // the call under way while running
  };
  PerFrameList updaters_, lateUpdaters_;
  void RunPerFrame(PerFrameList& list, void (Component::*call)(), bool Component::*none);
  static void Join(PerFrameList& list, Component* c);
  std::vector<SystemEntry> systems_;  // by slot
  std::vector<RoutineEntry> routines_;
  std::vector<TimedCall> timedCalls_;
  bool timedCallsCancelled_ = false;  // some call was cancelled since the list was last swept
  std::vector<PendingDestroy> pendingDestroy_;
  uint64_t nextId_ = 1;
};

}  // namespace fw
