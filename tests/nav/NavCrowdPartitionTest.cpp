// Agents split over several crowds stepped on worker threads: the partition is fixed by the order
// of enabling, and the number of workers never changes where anyone ends up.
#include <gtest/gtest.h>

#include <vector>

#include "engine/nav/NavSystem.h"
#include "nav/NavTestUtil.h"

using namespace fw;
using namespace navtest;

namespace {

// A 100 x 100 plane with its building and 48 agents crossing it from the edges, many through the
// middle so that neighbours meet and avoid one another. Returns every agent's object position and
// velocity after `frames` steps.
struct Crossing {
  std::vector<Vec3> positions, velocities;
  std::vector<int> crowdSizes;
};

Crossing Cross(int crowds, int workers, int frames) {
  World w;
  w.Ensure<NavSystem>().SetCrowdPartition(crowds, workers);
  Scene& s = w.CreateEmptyScene();
  BuildSurface(s, PlaneWithBox());
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 48; ++i) {
    const float t = 5 + 90.0f * static_cast<float>(i % 12) / 11.0f;
    Vec3 from, to;
    switch (i / 12) {
      case 0: from = {t, 0, 3}, to = {100 - t, 0, 97}; break;
      case 1: from = {t, 0, 97}, to = {100 - t, 0, 3}; break;
      case 2: from = {3, 0, t}, to = {97, 0, 100 - t}; break;
      default: from = {97, 0, t}, to = {3, 0, 100 - t}; break;
    }
    NavMeshAgent* a = MakeAgent(s, from, 6 + static_cast<float>(i % 5));
    a->radius = 1.5f;
    a->obstacleAvoidanceType = ObstacleAvoidanceType::MedQualityObstacleAvoidance;
    EXPECT_TRUE(a->SetDestination(to));
    agents.push_back(a);
  }
  Steps(w, frames);
  Crossing out;
  for (NavMeshAgent* a : agents) {
    out.positions.push_back(a->transform()->position());
    out.velocities.push_back(a->velocity());
  }
  NavSystem& nav = *NavSystem::Current();
  for (int c = 0; c < nav.crowdsPerType(); ++c) out.crowdSizes.push_back(nav.Crowd(0, c).agentCount());
  return out;
}

TEST(NavCrowdPartition, AgentsJoinTheCrowdsInTurn) {
  const Crossing r = Cross(5, 1, 1);
  // Every enabling takes the next turn, and each agent here is enabled twice (once as made, once
  // after its settings): agent i stays in crowd (2i + 1) mod 5, so crowds 1, 3 and 0 get the
  // three agents over 45.
  EXPECT_EQ(r.crowdSizes, (std::vector<int>{10, 10, 9, 10, 9}));
}

TEST(NavCrowdPartition, AnyNumberOfWorkersGivesTheSamePositions) {
  const Crossing one = Cross(4, 1, 240);
  for (int workers : {2, 3, 8}) {
    const Crossing many = Cross(4, workers, 240);
    ASSERT_EQ(many.positions.size(), one.positions.size());
    for (size_t i = 0; i < one.positions.size(); ++i) {
      // Bit for bit: the same arithmetic in the same order, only on another thread.
      EXPECT_EQ(many.positions[i], one.positions[i]) << "agent " << i << " with " << workers << " workers";
      EXPECT_EQ(many.velocities[i], one.velocities[i]) << "agent " << i << " with " << workers << " workers";
    }
  }
}

TEST(NavCrowdPartition, AgentsMoveInEveryCrowd) {
  const Crossing start = Cross(4, 2, 0);
  const Crossing later = Cross(4, 2, 120);
  for (size_t i = 0; i < start.positions.size(); ++i)
    EXPECT_GT(FlatDistance(start.positions[i], later.positions[i]), 5) << "agent " << i << " stood still";
}

TEST(NavCrowdPartition, ASplitCrowdDiffersFromOneOnlyThroughAvoidance) {
  // With a single crowd everyone avoids everyone; split, agents of other crowds pass through each
  // other. The runs are not the same, which shows the crowds really are separate.
  const Crossing whole = Cross(1, 1, 240);
  const Crossing split = Cross(4, 2, 240);
  int differ = 0;
  for (size_t i = 0; i < whole.positions.size(); ++i) differ += whole.positions[i] != split.positions[i];
  EXPECT_GT(differ, 0);
}

}  // namespace
