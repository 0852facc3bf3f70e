#include "engine/nav/NavSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"

namespace fw {

NavSystem::NavSystem(World& /*w*/) : System(SystemSlot::Navigation) {}

NavSystem* NavSystem::Ensure() {
  World* w = World::TryGet();
  return w ? &w->Ensure<NavSystem>() : nullptr;
}

NavSystem::~NavSystem() {
  // Agents still registered (persistent ones, at World teardown) lose their crowd.
  for (NavMeshAgent* a : agents_) a->binding_ = {};
  agents_.clear();
  crowds_.clear();
}

std::shared_ptr<const NavMeshData> NavSystem::Active(int agentTypeID) const {
  for (auto it = meshes_.rbegin(); it != meshes_.rend(); ++it)
    if (it->data && it->data->settings().agentTypeID == agentTypeID) return it->data;
  return nullptr;
}

const NavMeshData* NavSystem::Data(int agentTypeID) const { return Active(agentTypeID).get(); }

const NavMeshData* NavSystem::DefaultData() const {
  if (const NavMeshData* d = Data(0)) return d;
  return meshes_.empty() ? nullptr : meshes_.front().data.get();
}

void NavSystem::Rebind(int agentTypeID) {
  auto it = crowds_.find(agentTypeID);
  if (it == crowds_.end()) return;
  std::shared_ptr<const NavMeshData> active = Active(agentTypeID);
  if (active == it->second.bound) return;
  // Bind to the new mesh before the old one may be freed.
  it->second.crowd->SetMesh(active.get());
  it->second.bound = std::move(active);
}

void NavSystem::AddData(const void* owner, std::shared_ptr<const NavMeshData> data) {
  if (!data || data->empty()) {
    RemoveData(owner);
    return;
  }
  int oldType = -1;
  auto it = std::find_if(meshes_.begin(), meshes_.end(), [&](const MeshEntry& e) { return e.owner == owner; });
  if (it != meshes_.end()) {
    oldType = it->data->settings().agentTypeID;
    meshes_.erase(it);
  }
  const int type = data->settings().agentTypeID;
  meshes_.push_back({owner, std::move(data)});
  Rebind(type);
  if (oldType >= 0 && oldType != type) Rebind(oldType);
}

void NavSystem::RemoveData(const void* owner) {
  auto it = std::find_if(meshes_.begin(), meshes_.end(), [&](const MeshEntry& e) { return e.owner == owner; });
  if (it == meshes_.end()) return;
  const int type = it->data->settings().agentTypeID;
  std::shared_ptr<const NavMeshData> keep = it->data;
  meshes_.erase(it);
  Rebind(type);
}

void NavSystem::RemoveAllData() {
  std::vector<MeshEntry> old;
  old.swap(meshes_);
  for (auto& [type, entry] : crowds_) Rebind(type);
}

NavCrowd& NavSystem::Crowd(int agentTypeID) {
  auto it = crowds_.find(agentTypeID);
  if (it == crowds_.end()) {
    CrowdEntry e;
    e.crowd = std::make_unique<NavCrowd>(64);
    it = crowds_.emplace(agentTypeID, std::move(e)).first;
    Rebind(agentTypeID);
  }
  return *it->second.crowd;
}

void NavSystem::Register(NavMeshAgent* a) {
  if (std::find(agents_.begin(), agents_.end(), a) != agents_.end()) return;
  agents_.push_back(a);
  a->Bind(*this);
}

void NavSystem::Unregister(NavMeshAgent* a) {
  auto it = std::find(agents_.begin(), agents_.end(), a);
  if (it == agents_.end()) return;
  a->Unbind();
  agents_.erase(it);
}

void NavSystem::SetCollector(const std::string& name, NavGeometryCollector fn) {
  for (auto& e : collectors_)
    if (e.first == name) {
      e.second = std::move(fn);
      return;
    }
  collectors_.emplace_back(name, std::move(fn));
}

void NavSystem::RemoveCollector(const std::string& name) {
  collectors_.erase(std::remove_if(collectors_.begin(), collectors_.end(), [&](auto& e) { return e.first == name; }),
                    collectors_.end());
}

bool NavSystem::HasCollector(const std::string& name) const {
  return std::any_of(collectors_.begin(), collectors_.end(), [&](auto& e) { return e.first == name; });
}

void NavSystem::Collect(const NavCollectContext& ctx, NavBuildInput& out) const {
  // A copy: a collector may register another.
  auto list = collectors_;
  for (auto& e : list)
    if (e.second) e.second(ctx, out);
}

void NavSystem::Step(Phase phase) {
  if (phase != Phase::Simulation || agents_.empty()) return;
  const float dt = Time::deltaTime();
  for (NavMeshAgent* a : agents_) a->SyncBeforeStep(*this);
  for (auto& [type, entry] : crowds_) entry.crowd->Update(dt);
  for (NavMeshAgent* a : agents_) a->ApplyAfterStep(dt);
}

}  // namespace fw
