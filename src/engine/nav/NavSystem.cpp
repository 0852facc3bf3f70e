#include "engine/nav/NavSystem.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

namespace fw {

// Threads beside the main one that step crowds. The main thread readies the crowds in order
// (`before`, which only it runs) and hands each out as soon as it is ready; then it takes its
// share, and between crowds hands each finished crowd, in crowd order, to `after` (main thread
// only), returning once every crowd is done and handed.
class NavSystem::Workers {
 public:
  explicit Workers(int extra) {
    for (int i = 0; i < extra; ++i) threads_.emplace_back([this] { Run(); });
  }
  ~Workers() {
    {
      std::lock_guard<std::mutex> l(m_);
      quit_ = true;
      ++generation_;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }
  int extra() const { return static_cast<int>(threads_.size()); }
  template <class Before, class After>
  void Step(const std::vector<NavCrowd*>& crowds, float dt, Before before, After after) {
    const size_t n = crowds.size();
    if (stepped_.size() < n) stepped_ = std::vector<std::atomic<bool>>(n);
    for (size_t i = 0; i < n; ++i) stepped_[i].store(false, std::memory_order_relaxed);
    {
      std::lock_guard<std::mutex> l(m_);
      crowds_ = &crowds;
      dt_ = dt;
      next_ = 0;
      ready_ = 0;
      busy_ = static_cast<int>(threads_.size());
      ++generation_;
    }
    wake_.notify_all();
    for (size_t i = 0; i < n; ++i) {
      before(i);
      {
        std::lock_guard<std::mutex> l(m_);
        ready_ = i + 1;
      }
      ready_cv_.notify_all();
    }
    size_t handed = 0;
    for (;;) {
      while (handed < n && stepped_[handed].load(std::memory_order_acquire)) after(handed++);
      if (handed == n) break;
      if (TakeOne(false)) continue;
      std::unique_lock<std::mutex> l(m_);
      done_.wait(l, [&] { return stepped_[handed].load(std::memory_order_acquire); });
    }
    std::unique_lock<std::mutex> l(m_);
    done_.wait(l, [&] { return busy_ == 0; });
    crowds_ = nullptr;
  }

 private:
  // Steps the next crowd nobody has taken, once it is ready (waiting for that if `wait`); false
  // when none is left (or none is ready without waiting).
  bool TakeOne(bool wait) {
    size_t i;
    {
      std::unique_lock<std::mutex> l(m_);
      if (wait) ready_cv_.wait(l, [&] { return next_ < ready_ || next_ >= crowds_->size(); });
      if (next_ >= ready_) return false;
      i = next_++;
    }
    (*crowds_)[i]->Update(dt_);
    stepped_[i].store(true, std::memory_order_release);
    return true;
  }
  void Drain() {
    while (TakeOne(true)) {
      // The main thread may be waiting to hand this crowd on.
      std::lock_guard<std::mutex> l(m_);
      done_.notify_all();
    }
  }
  void Run() {
    uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock<std::mutex> l(m_);
        wake_.wait(l, [&] { return generation_ != seen; });
        seen = generation_;
        if (quit_) return;
      }
      Drain();
      std::lock_guard<std::mutex> l(m_);
      if (--busy_ == 0) done_.notify_one();
    }
  }
  std::vector<std::thread> threads_;
  std::mutex m_;
  std::condition_variable wake_, done_, ready_cv_;
  const std::vector<NavCrowd*>* crowds_ = nullptr;
  float dt_ = 0;
  size_t next_ = 0;   // the next crowd to take
  size_t ready_ = 0;  // the crowds before this one may be taken
  std::vector<std::atomic<bool>> stepped_;
  uint64_t generation_ = 0;
  int busy_ = 0;
  bool quit_ = false;
};

NavSystem::NavSystem(World& /*w*/) : System(SystemSlot::Navigation) {}

NavSystem* NavSystem::Ensure() {
  World* w = World::TryGet();
  return w ? &w->Ensure<NavSystem>() : nullptr;
}

NavSystem::~NavSystem() {
  // Agents still registered (persistent ones, at World teardown) lose their crowd.
  for (NavMeshAgent* a : agents_) a->binding_ = {};
  agents_.clear();
  rows_.clear();
  pool_.reset();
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
  for (auto& c : it->second.crowds) c->SetMesh(active.get());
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

NavSystem::CrowdEntry& NavSystem::Entry(int agentTypeID) {
  auto it = crowds_.find(agentTypeID);
  if (it == crowds_.end()) {
    CrowdEntry e;
    for (int i = 0; i < crowdsPerType_; ++i) e.crowds.push_back(std::make_unique<NavCrowd>(64));
    it = crowds_.emplace(agentTypeID, std::move(e)).first;
    Rebind(agentTypeID);
    stepList_.clear();
    for (auto& [type, entry] : crowds_)
      for (auto& c : entry.crowds) stepList_.push_back(c.get());
    grouped_ = false;
  }
  return it->second;
}

NavCrowd& NavSystem::Crowd(int agentTypeID, int index) {
  CrowdEntry& e = Entry(agentTypeID);
  const int n = static_cast<int>(e.crowds.size());
  return *e.crowds[((index % n) + n) % n];
}

NavCrowd& NavSystem::CrowdForNewAgent(int agentTypeID) {
  CrowdEntry& e = Entry(agentTypeID);
  NavCrowd& c = *e.crowds[e.nextCrowd];
  e.nextCrowd = (e.nextCrowd + 1) % static_cast<int>(e.crowds.size());
  return c;
}

void NavSystem::SetCrowdPartition(int crowds, int workers) {
  const int perType = std::max(1, crowds);
  workers_ = std::max(1, workers);
  if (!pool_ || pool_->extra() != workers_ - 1) pool_ = workers_ > 1 ? std::make_unique<Workers>(workers_ - 1) : nullptr;
  if (perType == crowdsPerType_) return;
  crowdsPerType_ = perType;
  // Crowds that hold nobody yet take the new count; agents already in a crowd stay where they are.
  for (auto& [type, entry] : crowds_) {
    bool empty = true;
    for (auto& c : entry.crowds) empty = empty && c->agentCount() == 0;
    if (!empty) continue;
    entry.crowds.clear();
    for (int i = 0; i < crowdsPerType_; ++i) {
      entry.crowds.push_back(std::make_unique<NavCrowd>(64));
      entry.crowds.back()->SetMesh(entry.bound.get());
    }
    entry.nextCrowd = 0;
  }
  stepList_.clear();
  for (auto& [type, entry] : crowds_)
    for (auto& c : entry.crowds) stepList_.push_back(c.get());
  grouped_ = false;
}

void NavSystem::Register(NavMeshAgent* a) {
  if (std::find(agents_.begin(), agents_.end(), a) != agents_.end()) return;
  agents_.push_back(a);
  a->Bind(*this);
  rows_.push_back({a->binding_.crowd, a->binding_.id});
  grouped_ = false;
}

void NavSystem::Unregister(NavMeshAgent* a) {
  auto it = std::find(agents_.begin(), agents_.end(), a);
  if (it == agents_.end()) return;
  a->Unbind();
  rows_.erase(rows_.begin() + (it - agents_.begin()));
  agents_.erase(it);
  grouped_ = false;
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
  const auto t0 = std::chrono::steady_clock::now();
  const float dt = Time::deltaTime();
  // A far agent sitting out this step is looked at on its turn: a push, a new speed or agent type
  // meanwhile reaches it then, and the frame does not read thousands of far objects for nothing.
  PassDetail();
  if (!grouped_) GroupByCrowd();
  retyped_.clear();
  UpdateCrowds(dt);
  // An agent given another type moved once more with its crowd; it joins one of its new type now,
  // in the order of agents.
  if (!retyped_.empty()) {
    std::sort(retyped_.begin(), retyped_.end());
    for (uint32_t i : retyped_) {
      NavMeshAgent* a = agents_[i];
      a->Unbind();
      a->Bind(*this);
      rows_[i] = {a->binding_.crowd, a->binding_.id};
    }
    grouped_ = false;
  }
  stepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void NavSystem::SetLevelOfDetail(Transform* focus, const NavDetailSettings& settings) {
  focus_ = focus;
  detail_ = settings;
}

void NavSystem::PassDetail() {
  NavFarDetail d;
  Transform* focus = focus_.get();
  d.active = focus && static_cast<int>(agents_.size()) > detail_.minAgents;
  if (d.active) d.focus = focus->position();
  d.nearDistance = detail_.nearDistance;
  d.interval = std::max(1, detail_.interval);
  detailActive_ = d.active;
  for (NavCrowd* c : stepList_) c->SetFarDetail(d);
}

void NavSystem::GroupByCrowd() {
  members_.assign(stepList_.size(), {});
  for (size_t i = 0; i < rows_.size(); ++i) {
    const auto c = std::find(stepList_.begin(), stepList_.end(), rows_[i].crowd);
    if (c != stepList_.end()) members_[static_cast<size_t>(c - stepList_.begin())].push_back(static_cast<uint32_t>(i));
  }
  grouped_ = true;
}

namespace {
// An agent's first four cache lines: what the steps around the crowd read of it.
void PrefetchAgent(const NavMeshAgent* agent) {
  const char* a = reinterpret_cast<const char*>(agent);
  for (int line = 0; line < 4; ++line) __builtin_prefetch(a + 64 * line);
}
}  // namespace

void NavSystem::SyncCrowd(size_t crowd) {
  // A far agent sitting out this step is looked at on its turn: a push, a new speed or agent type
  // meanwhile reaches it then, and the frame does not read thousands of far objects for nothing.
  const NavCrowd& c = *stepList_[crowd];
  const int interval = detail_.interval;
  visit_.clear();
  for (uint32_t i : members_[crowd])
    if (!c.SitsOutNextUpdate(rows_[i].id, interval)) visit_.push_back(i);
  // The agents and their objects lie all over the heap: those a few places ahead are asked for
  // early (the agent first, then, once it has come, what tells whether its object moved).
  for (size_t k = 0; k < visit_.size(); ++k) {
    if (k + 16 < visit_.size()) PrefetchAgent(agents_[visit_[k + 16]]);
    if (k + 8 < visit_.size()) __builtin_prefetch(Transform::PoseStampAt(agents_[visit_[k + 8]]->binding_.slot));
    NavMeshAgent* a = agents_[visit_[k]];
    a->SyncBeforeStep();
    if (a->agentTypeID != a->binding_.type) retyped_.push_back(visit_[k]);
  }
}

void NavSystem::ApplyCrowd(size_t crowd) {
  // Those the step left where they stood, on the mesh, have nothing to write.
  const NavCrowd& c = *stepList_[crowd];
  visit_.clear();
  for (uint32_t i : members_[crowd])
    if (!c.QuietInLastStep(rows_[i].id)) visit_.push_back(i);
  for (size_t k = 0; k < visit_.size(); ++k) {
    if (k + 16 < visit_.size()) PrefetchAgent(agents_[visit_[k + 16]]);
    if (k + 8 < visit_.size()) {
      const char* xf = reinterpret_cast<const char*>(agents_[visit_[k + 8]]->binding_.xf);
      __builtin_prefetch(xf);
      __builtin_prefetch(xf + 64);
    }
    agents_[visit_[k]]->ApplyAfterStep();
  }
}

void NavSystem::UpdateCrowds(float dt) {
  // Each crowd's agents are read before it is handed out and written back as soon as it is done,
  // in crowd order, while the workers step the others: agents read and move only their own
  // objects and crowds, so the order of crowds changes nothing, and the same order (every crowd
  // read, stepped, written back) is kept for any number of workers.
  const auto t0 = std::chrono::steady_clock::now();
  double agentSeconds = 0;
  auto timed = [&](auto&& part) {
    const auto a0 = std::chrono::steady_clock::now();
    part();
    agentSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - a0).count();
  };
  auto before = [&](size_t crowd) { timed([&] { SyncCrowd(crowd); }); };
  auto after = [&](size_t crowd) { timed([&] { ApplyCrowd(crowd); }); };
  if (pool_ && stepList_.size() > 1) {
    pool_->Step(stepList_, dt, before, after);
  } else {
    for (size_t i = 0; i < stepList_.size(); ++i) before(i);
    for (NavCrowd* c : stepList_) c->Update(dt);
    for (size_t i = 0; i < stepList_.size(); ++i) after(i);
  }
  crowdSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() - agentSeconds;
}

}  // namespace fw
