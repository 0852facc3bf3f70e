// A crowd of path agents on one navigation mesh: steering, local avoidance and movement, stepped
// once per frame. Independent of the World, so tools and scale runs may own several and step them
// on worker threads (one thread per crowd; the mesh is shared read-only).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/nav/NavTypes.h"

namespace fw {

class NavMeshData;

// Obstacle avoidance quality, as the agent names it.
enum class ObstacleAvoidanceType {
  NoObstacleAvoidance = 0,
  LowQualityObstacleAvoidance = 1,
  MedQualityObstacleAvoidance = 2,
  GoodQualityObstacleAvoidance = 3,
  HighQualityObstacleAvoidance = 4,
};

struct NavAgentParams {
  float radius = 0.5f;
  float height = 2.0f;
  float speed = 3.5f;
  float acceleration = 8.0f;
  float stoppingDistance = 0.0f;
  ObstacleAvoidanceType avoidance = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
  bool operator==(const NavAgentParams&) const = default;
  // How far from the mesh an agent may be placed (enable, warp): max(2 radius, height).
  float PlacementRange() const { return radius * 2 > height ? radius * 2 : height; }
};

// A level of detail for crowds of thousands: agents farther than `nearDistance` (on the ground,
// from `focus`) from the focus move only every `interval` updates, with the time gathered since
// their last move, and plan no avoidance of their own; the others move every update as before.
// While `active` is false nobody is far and the crowd steps exactly as without it.
struct NavFarDetail {
  bool active = false;
  Vec3 focus{0, 0, 0};
  float nearDistance = 150;
  int interval = 4;
};

// What the last update did with an agent.
struct NavAgentStep {
  bool onMesh = false;
  bool moved = false;  // false: left out by the level of detail (or off the mesh)
  float time = 0;      // the time it advanced by
  Vec3 position{0, 0, 0};
  Vec3 velocity{0, 0, 0};
};

class NavCrowd {
 public:
  using AgentId = int;
  static constexpr AgentId kNoAgent = -1;
  // A destination is snapped to the mesh within this distance (or 4 placement ranges if larger).
  static constexpr float kDestinationRange = 10.0f;
  // After a rebuild, agents are put back within this distance (or their placement range).
  static constexpr float kReattachRange = 5.0f;

  explicit NavCrowd(int capacity = 64);
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  // Binds the crowd to a mesh (null: none). Every agent is re-added where it stands, keeping its
  // velocity, destination and stopped flag. The mesh must outlive the binding and not be rebuilt
  // in place while bound: build a new one and bind that.
  void SetMesh(const NavMeshData* mesh);
  const NavMeshData* mesh() const { return mesh_; }

  // Adds an agent at the nearest mesh point within its placement range; an agent too far from the
  // mesh (or added before there is one) is kept off the mesh until a rebuild or warp places it.
  AgentId Add(const Vec3& position, const NavAgentParams& params);
  void Remove(AgentId id);
  void SetParams(AgentId id, const NavAgentParams& params);
  const NavAgentParams& params(AgentId id) const;

  bool Warp(AgentId id, const Vec3& position);
  // Follows a small outside move (a push, a physics correction) along the surface, keeping the
  // path and velocity; a move farther than the placement range is a Warp. A push straight
  // against a walking agent's motion turns it aside, so that a body held head-on by something the
  // mesh does not know gets round it instead of standing there.
  bool Move(AgentId id, const Vec3& position);
  bool SetDestination(AgentId id, const Vec3& target);
  void ResetPath(AgentId id);
  // Stopping brakes at the agent's acceleration until it stands (velocity exactly zero); resuming
  // heads for the destination again. Ignored (false) for an agent that is not on the mesh.
  bool SetStopped(AgentId id, bool stopped);
  void SetVelocity(AgentId id, const Vec3& v);

  // Far agents are chosen again at their turn (every `interval` updates, in turn by agent), so a
  // change of detail reaches everyone within one interval.
  void SetFarDetail(const NavFarDetail& detail) { detail_ = detail; }
  const NavFarDetail& farDetail() const { return detail_; }
  void Update(float dt);
  NavAgentStep LastStep(AgentId id) const;
  bool IsFar(AgentId id) const;
  // A far agent whose turn the next update is not (with that update's interval): it neither moves
  // nor is looked at then, so what it is told can wait for its turn.
  bool SitsOutNextUpdate(AgentId id, int interval) const {
    if (id < 0 || id >= static_cast<int>(looks_.size()) || !(looks_[id] & kLookFar)) return false;
    const uint64_t n = static_cast<uint64_t>(interval < 1 ? 1 : interval);
    return static_cast<uint64_t>(id) % n != (updates_ + 1) % n;
  }
  // What LastStep would say is "on the mesh, did not move", and nothing placed the agent (a warp,
  // a rebuild) since the update before the last: whoever mirrors the agent has nothing to do.
  bool QuietInLastStep(AgentId id) const {
    return id >= 0 && id < static_cast<int>(looks_.size()) && (looks_[id] & (kLookStill | kLookPlacedBefore)) == kLookStill;
  }

  bool IsOnMesh(AgentId id) const;
  bool IsStopped(AgentId id) const;
  Vec3 Position(AgentId id) const;
  Vec3 Velocity(AgentId id) const;
  Vec3 DesiredVelocity(AgentId id) const;
  Vec3 Destination(AgentId id) const;
  bool HasPath(AgentId id) const;
  bool PathPending(AgentId id) const;
  float RemainingDistance(AgentId id) const;

  int agentCount() const { return count_; }
  int capacity() const { return capacity_; }

 private:
  struct Impl;
  struct Slot;
  void Reinit(int capacity, float reattachRange);
  void ReplaceCrowd(int capacity, float reattachRange);
  bool Place(Slot& s, const Vec3& pos, float range);
  void ApplyParams(Slot& s);
  void RequestMove(Slot& s);
  void Brake(Slot& s);
  void LimitSpeed(Slot& s);
  void AfterStep(Slot& s, float time);
  bool WantsFar(const Slot& s) const;
  const Slot* Get(AgentId id) const;
  Slot* Get(AgentId id);
  void Look(const Slot& s);
  void Unpark();

  // A byte per agent, so that a caller walking thousands of agents every frame reads a dense array
  // instead of the slots: far (and on the mesh), standing still in the last step as LastStep
  // reports it, placed since the last update began, placed before or during the last update.
  enum : uint8_t { kLookFar = 1, kLookStill = 2, kLookPlaced = 4, kLookPlacedBefore = 8 };

  std::unique_ptr<Impl> impl_;
  std::vector<Slot> slots_;
  std::vector<uint8_t> looks_;
  std::vector<AgentId> free_;
  const NavMeshData* mesh_ = nullptr;
  int capacity_;
  int count_ = 0;
  float maxRadius_ = 1.0f;
  NavFarDetail detail_;
  uint64_t updates_ = 0;
  int farCount_ = 0;
  bool parked_ = false;  // far agents are switched off in the crowd between their turns
};

}  // namespace fw
