// A path agent: moves its object over the navigation mesh towards a destination, avoiding other
// agents, and turns it to face where it goes. Its settings are plain fields (templates copy them);
// its state lives in the crowd of its agent type while it is enabled.
#pragma once
#include "engine/core/Component.h"
#include "engine/nav/NavCrowd.h"

namespace fw {

class NavSystem;

class NavMeshAgent : public Component {
  FW_COMPONENT(NavMeshAgent)
 public:
  // --- Settings ---
  int agentTypeID = 0;
  float baseOffset = 0;      // the object stands this far above the agent's point on the mesh
  float speed = 3.5f;
  float angularSpeed = 120;  // degrees per second
  float acceleration = 8;
  float stoppingDistance = 0;
  float radius = 0.5f;
  float height = 2;
  ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
  bool updateRotation = true;

  NavMeshAgent() = default;
  NavMeshAgent(const NavMeshAgent&) = default;
  ~NavMeshAgent() override;

  // --- Path ---
  // False when the agent is not on the mesh or no mesh point lies near `target`.
  bool SetDestination(const Vec3& target);
  // The point the agent heads for, as placed on the mesh; its own position without a path.
  Vec3 destination() const;
  void ResetPath();
  bool hasPath() const;
  bool pathPending() const;
  // Along the path; infinity while the end is not yet known.
  float remainingDistance() const;

  // --- Motion ---
  bool isStopped() const { return stopped_; }
  // Stopping brakes at `acceleration` until the agent stands (velocity exactly zero); resuming
  // heads for the destination again. Has no effect on an agent that is not on the mesh. The flag
  // is kept while the agent is disabled; the destination is not.
  void SetIsStopped(bool stopped);
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 desiredVelocity() const;
  bool isOnNavMesh() const;
  // Far from the navigation's focus in a large crowd: moves only every few steps (NavFarDetail).
  bool isFarDetail() const;
  // Moves the agent to the mesh point nearest `position`; false (agent unchanged) when none is
  // within its placement range.
  bool Warp(const Vec3& position);
  // The agent's own point on the mesh (the object's position without the base offset).
  Vec3 nextPosition() const;
  // A component asleep until the agent next moves its object (Component::Wake after each write):
  // what depends only on where the object stands need not look while it does not move.
  void WakeOnMove(Component* c) { moveWaker_ = Ref<Component>(c); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavSystem;
  // Where the agent is in its crowd; not copied with the component.
  struct Binding {
    NavCrowd* crowd = nullptr;
    NavCrowd::AgentId id = NavCrowd::kNoAgent;
    int type = 0;
    Vec3 written{0, 0, 0};
    bool hasWritten = false;
    // The object's own pose stamp and its parent's world version as the agent last wrote it:
    // while both hold, the object stands where it was written, and the step need not read it.
    uint32_t slot = 0;
    uint64_t stamp = 0;
    Transform* parent = nullptr;
    uint64_t parentVersion = 0;
    // Kept here so that the step need not look into the crowd or the object for them.
    Transform* xf = nullptr;
    NavAgentParams params;
    Binding() = default;
    Binding(const Binding&) {}
    Binding& operator=(const Binding&) = default;
  };
  NavAgentParams Params() const;
  Vec3 AgentPointOfObject() const;
  void Bind(NavSystem& sys);
  void Unbind();
  // Around each step, only for the agents it concerns: the system leaves out far agents sitting
  // out the step, and after it those it left standing on the mesh (NavCrowd::QuietInLastStep).
  // A new agent type is taken up after the step (the system rebinds the agent).
  void SyncBeforeStep();
  void ApplyAfterStep();
  void Wrote();

  Binding binding_;
  bool stopped_ = false;
  Ref<Component> moveWaker_;
};

}  // namespace fw
