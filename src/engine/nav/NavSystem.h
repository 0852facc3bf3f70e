// The navigation of the live World: the meshes that enabled surfaces provide (one per agent type)
// and a crowd per agent type that moves the enabled NavMeshAgents in the Simulation phase.
//
// Lifetime: created on first use (an agent or surface being enabled, a NavMesh query) for the
// World that is live then, or explicitly with Install(). It anchors itself on a hidden object of
// the World's persistent scene and goes away with that World, so a test may make World after World
// and each starts with no meshes and no agents. Install() early if its order among the simulation
// systems matters (agents should move before physics runs).
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshData.h"

namespace fw {

class NavMeshAgent;

class NavSystem : public System {
 public:
  // The live World's navigation, or null when nothing has created it yet.
  static NavSystem* Current();
  // The live World's navigation, created if needed; null without a World.
  static NavSystem* Ensure();
  static NavSystem& Install(World& w);

  ~NavSystem() override;
  void Step(Phase phase) override;

  // Meshes by owner (a surface). The most recently added mesh of an agent type is the one that
  // type's agents walk on and queries of that type use.
  void AddData(const void* owner, std::shared_ptr<const NavMeshData> data);
  void RemoveData(const void* owner);
  void RemoveAllData();
  const NavMeshData* Data(int agentTypeID) const;
  // Agent type 0 when it has a mesh, otherwise the first mesh added; null when there is none.
  const NavMeshData* DefaultData() const;

  NavCrowd& Crowd(int agentTypeID);
  const std::vector<NavMeshAgent*>& agents() const { return agents_; }

  // Called by the agents as they are enabled and disabled.
  void Register(NavMeshAgent* a);
  void Unregister(NavMeshAgent* a);

 private:
  explicit NavSystem(World& w) : world_(&w) {}
  friend class NavSystemAnchor;
  struct MeshEntry {
    const void* owner;
    std::shared_ptr<const NavMeshData> data;
  };
  struct CrowdEntry {
    std::unique_ptr<NavCrowd> crowd;
    std::shared_ptr<const NavMeshData> bound;
  };
  std::shared_ptr<const NavMeshData> Active(int agentTypeID) const;
  void Rebind(int agentTypeID);

  World* world_;
  const void* anchor_ = nullptr;
  std::vector<MeshEntry> meshes_;
  std::map<int, CrowdEntry> crowds_;
  std::vector<NavMeshAgent*> agents_;
};

}  // namespace fw
