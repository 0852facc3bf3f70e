// The navigation of a World: the meshes that enabled surfaces provide (one per agent type), a
// crowd per agent type that moves the enabled NavMeshAgents in the Simulation phase, and the
// geometry collectors its surfaces build from.
//
// Ownership: the World's navigation system (slot Navigation, before physics), made on first need
// by an agent or surface being enabled or a collector registered; NavMesh queries only look.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshData.h"

namespace fw {

class NavMeshAgent;
class Transform;

// The crowds' level of detail for far agents (see NavFarDetail): it acts only while more than
// `minAgents` agents are enabled, so smaller scenes step exactly as without it.
struct NavDetailSettings {
  int minAgents = 200;
  float nearDistance = 150;
  int interval = 4;
};

class NavSystem : public System {
 public:
  explicit NavSystem(World& w);
  ~NavSystem() override;
  // The live World's navigation, or null when nothing has made it yet.
  static NavSystem* Current() { return World::FindInLive<NavSystem>(); }
  // The live World's navigation, made if needed; null without a World.
  static NavSystem* Ensure();
  void Step(Phase phase) override;

  // Meshes by owner (a surface). The most recently added mesh of an agent type is the one that
  // type's agents walk on and queries of that type use.
  void AddData(const void* owner, std::shared_ptr<const NavMeshData> data);
  void RemoveData(const void* owner);
  void RemoveAllData();
  const NavMeshData* Data(int agentTypeID) const;
  // Agent type 0 when it has a mesh, otherwise the first mesh added; null when there is none.
  const NavMeshData* DefaultData() const;

  // The first crowd of an agent type, or its crowd `index` when the type is split (index taken
  // modulo the crowds per type).
  NavCrowd& Crowd(int agentTypeID, int index = 0);
  const std::vector<NavMeshAgent*>& agents() const { return agents_; }

  // Splitting for thousands of agents: each agent type gets `crowds` crowds, and agents join
  // them in turn as they are enabled (the n-th agent of a type joins crowd n modulo the count), so
  // the partition depends on the order of enabling alone. Agents avoid only those of their own
  // crowd. `workers` threads (the main one among them) step the crowds; the main thread alone
  // reads each crowd's agents just before it steps and writes them back once it is done, in crowd
  // order, while the others step: the outcome is the same for any number of workers. Change the
  // crowd count before agents are enabled; the workers may change at any time.
  void SetCrowdPartition(int crowds, int workers);
  int crowdsPerType() const { return crowdsPerType_; }
  int workers() const { return workers_; }
  // Agents far from `focus` (a scene's main camera) move less often; null switches it off. The
  // focus is read at each step, in the frame's order, so runs stay the same for any workers.
  void SetLevelOfDetail(Transform* focus, const NavDetailSettings& settings = {});
  Transform* detailFocus() const { return focus_.get(); }
  const NavDetailSettings& detailSettings() const { return detail_; }
  // Whether it acted in the last step (enough agents and a focus).
  bool detailActive() const { return detailActive_; }

  // Wall time spent stepping the crowds, summed over the steps (for scale measurements); the
  // main thread's reading and writing of agents meanwhile is left out.
  double crowdSeconds() const { return crowdSeconds_; }
  // The same for the whole step: the agents' objects read and written around the crowds.
  double stepSeconds() const { return stepSeconds_; }

  // The crowd an agent being enabled joins (the next of its type in turn).
  NavCrowd& CrowdForNewAgent(int agentTypeID);
  // Called by the agents as they are enabled and disabled.
  void Register(NavMeshAgent* a);
  void Unregister(NavMeshAgent* a);

  // Geometry collectors by name (registering a name again replaces it), run in the order registered.
  void SetCollector(const std::string& name, NavGeometryCollector fn);
  void RemoveCollector(const std::string& name);
  bool HasCollector(const std::string& name) const;
  void Collect(const NavCollectContext& ctx, NavBuildInput& out) const;

 private:
  struct MeshEntry {
    const void* owner;
    std::shared_ptr<const NavMeshData> data;
  };
  struct CrowdEntry {
    std::vector<std::unique_ptr<NavCrowd>> crowds;
    std::shared_ptr<const NavMeshData> bound;
    int nextCrowd = 0;  // the crowd the next enabled agent joins
  };
  class Workers;
  // Where each agent of `agents_` (same index) stands in its crowd: the step picks the few whose
  // turn it is from these without touching the agents or their objects.
  struct Row {
    NavCrowd* crowd;
    NavCrowd::AgentId id;
  };
  void GroupByCrowd();
  void SyncCrowd(size_t crowd);
  void ApplyCrowd(size_t crowd);
  std::shared_ptr<const NavMeshData> Active(int agentTypeID) const;
  void Rebind(int agentTypeID);
  CrowdEntry& Entry(int agentTypeID);
  void UpdateCrowds(float dt);
  void PassDetail();

  std::vector<MeshEntry> meshes_;
  std::vector<std::pair<std::string, NavGeometryCollector>> collectors_;
  std::map<int, CrowdEntry> crowds_;
  std::vector<NavMeshAgent*> agents_;
  std::vector<Row> rows_;
  std::vector<uint32_t> visit_;  // the step's agents to look at, by index in `agents_`
  // The indices in `agents_` of each crowd's agents (by crowd in `stepList_`), in that order;
  // made again when agents come, go or change crowd.
  std::vector<std::vector<uint32_t>> members_;
  bool grouped_ = false;
  std::vector<uint32_t> retyped_;  // agents given another type, seen in this step
  std::vector<NavCrowd*> stepList_;  // every crowd, in type and index order
  std::unique_ptr<Workers> pool_;
  Ref<Transform> focus_;
  NavDetailSettings detail_;
  bool detailActive_ = false;
  int crowdsPerType_ = 1;
  int workers_ = 1;
  double crowdSeconds_ = 0;
  double stepSeconds_ = 0;
};

}  // namespace fw
