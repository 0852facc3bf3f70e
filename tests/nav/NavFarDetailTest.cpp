// The crowds' level of detail: agents far from the focus move every few steps with the time
// gathered. Runs stay the same for any number of workers, agents near the focus move as before,
// far ones still arrive, and below the agent count it needs nothing changes at all.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Transform.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavSystem.h"
#include "nav/NavTestUtil.h"

using namespace fw;
using namespace navtest;

namespace {

struct Scenario {
  int crowds = 4;
  int workers = 1;
  bool detail = true;       // a focus is set
  int minAgents = 0;
  float nearDistance = 40;
  int interval = 4;
  Vec3 focus{5, 0, 5};
  bool nearCluster = false;  // six agents round the focus besides the 48 crossing
};

struct Outcome {
  std::vector<Vec3> positions, velocities, targets;
  std::vector<int> firstFarFrame;  // -1: never far
  int mostFar = 0;
  // Per agent and frame: whether its object moved in that frame.
  std::vector<std::vector<bool>> movedAt;
};

// The 48 agents of the partition test crossing a 100 x 100 plane with its building, many through
// the middle; the focus in a corner.
Outcome Play(const Scenario& setup, int frames) {
  World w;
  NavSystem& nav = w.Ensure<NavSystem>();
  nav.SetCrowdPartition(setup.crowds, setup.workers);
  Scene& s = w.CreateEmptyScene();
  BuildSurface(s, PlaneWithBox());
  GameObject* focus = s.CreateObject("Focus");
  focus->transform()->SetPosition(setup.focus);
  if (setup.detail) nav.SetLevelOfDetail(focus->transform(), {setup.minAgents, setup.nearDistance, setup.interval});
  std::vector<NavMeshAgent*> agents;
  Outcome out;
  auto add = [&](Vec3 from, Vec3 to, float speed) {
    NavMeshAgent* a = MakeAgent(s, from, speed);
    a->radius = 1.5f;
    a->stoppingDistance = 0.5f;
    a->obstacleAvoidanceType = ObstacleAvoidanceType::MedQualityObstacleAvoidance;
    EXPECT_TRUE(a->SetDestination(to));
    agents.push_back(a);
    out.targets.push_back(a->destination());
  };
  for (int i = 0; i < 48; ++i) {
    const float t = 5 + 90.0f * static_cast<float>(i % 12) / 11.0f;
    switch (i / 12) {
      case 0: add({t, 0, 3}, {100 - t, 0, 97}, 6 + static_cast<float>(i % 5)); break;
      case 1: add({t, 0, 97}, {100 - t, 0, 3}, 6 + static_cast<float>(i % 5)); break;
      case 2: add({3, 0, t}, {97, 0, 100 - t}, 6 + static_cast<float>(i % 5)); break;
      default: add({97, 0, t}, {3, 0, 100 - t}, 6 + static_cast<float>(i % 5)); break;
    }
  }
  if (setup.nearCluster)
    for (int i = 0; i < 6; ++i) {
      const float z = 10 + 3.5f * static_cast<float>(i);
      add({8, 0, z}, {25, 0, 35 - z}, 5);
    }
  out.firstFarFrame.assign(agents.size(), -1);
  out.movedAt.assign(agents.size(), {});
  std::vector<Vec3> before(agents.size());
  for (int f = 0; f < frames; ++f) {
    for (size_t i = 0; i < agents.size(); ++i) before[i] = agents[i]->transform()->position();
    w.Step(kDt);
    int far = 0;
    for (size_t i = 0; i < agents.size(); ++i) {
      out.movedAt[i].push_back(agents[i]->transform()->position() != before[i]);
      if (!agents[i]->isFarDetail()) continue;
      ++far;
      if (out.firstFarFrame[i] < 0) out.firstFarFrame[i] = f;
    }
    out.mostFar = std::max(out.mostFar, far);
  }
  for (NavMeshAgent* a : agents) {
    out.positions.push_back(a->transform()->position());
    out.velocities.push_back(a->velocity());
  }
  return out;
}

void ExpectSame(const Outcome& a, const Outcome& b, const std::string& what) {
  ASSERT_EQ(a.positions.size(), b.positions.size());
  for (size_t i = 0; i < a.positions.size(); ++i) {
    EXPECT_EQ(a.positions[i], b.positions[i]) << "agent " << i << ", " << what;
    EXPECT_EQ(a.velocities[i], b.velocities[i]) << "agent " << i << ", " << what;
  }
}

TEST(NavFarDetail, AnyNumberOfWorkersAndARerunGiveTheSamePositions) {
  const Outcome one = Play({}, 300);
  ASSERT_GT(one.mostFar, 20) << "most agents are far from the corner at some time";
  ExpectSame(one, Play({}, 300), "run again");
  for (int workers : {2, 3}) {
    Scenario many;
    many.workers = workers;
    ExpectSame(one, Play(many, 300), std::to_string(workers) + " workers");
  }
}

TEST(NavFarDetail, FarAgentsMoveAtTheirTurnOnly) {
  const Outcome r = Play({}, 200);
  int checked = 0;
  for (size_t i = 0; i < r.positions.size(); ++i) {
    const int from = r.firstFarFrame[i];
    if (from < 0 || from + 40 > 200) continue;
    // While far (the first 40 frames after it became so are still far from the focus here: the
    // corner agents are not among these), it moves on every fourth frame at most.
    int moved = 0;
    for (int f = from + 1; f <= from + 40; ++f) moved += r.movedAt[i][f];
    EXPECT_LE(moved, 10) << "agent " << i;
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

TEST(NavFarDetail, AgentsNearTheFocusMoveEveryFrameAsWithout) {
  // Six agents walk round the focus, well away from the crossing ones while they are near it.
  Scenario with;
  with.nearCluster = true;
  with.nearDistance = 30;
  Scenario without = with;
  without.detail = false;
  const int frames = 90;
  const Outcome a = Play(with, frames), b = Play(without, frames);
  ASSERT_GT(a.mostFar, 20);
  for (size_t i = 48; i < a.positions.size(); ++i) {
    EXPECT_EQ(a.firstFarFrame[i], -1) << "agent " << i;
    EXPECT_EQ(a.positions[i], b.positions[i]) << "agent " << i;
    EXPECT_EQ(a.velocities[i], b.velocities[i]) << "agent " << i;
    for (int f = 5; f < frames; ++f) EXPECT_TRUE(a.movedAt[i][f]) << "agent " << i << " frame " << f;
  }
}

TEST(NavFarDetail, FarAgentsStillReachTheirTargets) {
  // The focus in a corner with a small near circle: nearly everyone crosses as a far agent,
  // with every interval from a few frames to half a second.
  for (int interval : {2, 4, 8, 30}) {
    Scenario far;
    far.nearDistance = 10;
    far.interval = interval;
    const Outcome r = Play(far, 60 * 40);
    EXPECT_GT(r.mostFar, 40) << "interval " << interval;
    for (size_t i = 0; i < r.positions.size(); ++i) {
      EXPECT_LT(FlatDistance(r.positions[i], r.targets[i]), 1.5f) << "agent " << i << ", interval " << interval;
    }
  }
}

TEST(NavFarDetail, BelowItsAgentCountTheCrowdStepsAsWithout) {
  Scenario without;
  without.detail = false;
  const Outcome plain = Play(without, 240);
  // 48 agents: more than 47 acts, 48 or more does not.
  for (int minAgents : {48, 1000}) {
    Scenario below;
    below.minAgents = minAgents;
    const Outcome r = Play(below, 240);
    EXPECT_EQ(r.mostFar, 0);
    ExpectSame(plain, r, "at most " + std::to_string(minAgents) + " agents");
  }
  Scenario above;
  above.minAgents = 47;
  const Outcome r = Play(above, 240);
  EXPECT_GT(r.mostFar, 0);
  int differ = 0;
  for (size_t i = 0; i < r.positions.size(); ++i) differ += r.positions[i] != plain.positions[i];
  EXPECT_GT(differ, 0);
}

// One agent alone on a straight line far from the focus: moving at its turns with the time
// gathered, it keeps pace with the same agent moving every frame.
TEST(NavFarDetail, AFarAgentKeepsPace) {
  auto walk = [](bool detail, std::vector<float>* xs) {
    World w;
    NavSystem& nav = w.Ensure<NavSystem>();
    Scene& s = w.CreateEmptyScene();
    BuildSurface(s, PlaneWithBox());
    GameObject* focus = s.CreateObject("Focus");
    focus->transform()->SetPosition({5, 0, 5});
    if (detail) nav.SetLevelOfDetail(focus->transform(), {0, 10, 4});
    NavMeshAgent* a = MakeAgent(s, {10, 0, 90}, 6);
    EXPECT_TRUE(a->SetDestination({90, 0, 90}));
    for (int f = 0; f < 480; ++f) {
      w.Step(kDt);
      xs->push_back(a->transform()->position().x);
    }
    return a->isFarDetail();
  };
  std::vector<float> far, every;
  ASSERT_TRUE(walk(true, &far));
  ASSERT_FALSE(walk(false, &every));
  int moves = 0;
  for (size_t f = 1; f < far.size(); ++f) moves += far[f] != far[f - 1];
  EXPECT_LE(moves, 480 / 4 + 2);
  EXPECT_GT(moves, 480 / 4 - 10);
  // Half way (still driving) and at the end (standing).
  for (size_t f : {size_t(239), size_t(479)}) EXPECT_NEAR(far[f], every[f], 0.6f) << "frame " << f;
  EXPECT_GT(every[239], 25);
  EXPECT_LT(every[239], 80);
}

TEST(NavFarDetail, AgentsComeNearWhenTheFocusDoes) {
  World w;
  NavSystem& nav = w.Ensure<NavSystem>();
  Scene& s = w.CreateEmptyScene();
  BuildSurface(s, PlaneWithBox());
  GameObject* focus = s.CreateObject("Focus");
  focus->transform()->SetPosition({5, 0, 5});
  nav.SetLevelOfDetail(focus->transform(), {0, 20, 4});
  NavMeshAgent* a = MakeAgent(s, {90, 0, 20}, 4);
  ASSERT_TRUE(a->SetDestination({90, 0, 80}));
  ASSERT_TRUE(StepUntil(w, 1, [&] { return a->isFarDetail(); }));
  focus->transform()->SetPosition(a->transform()->position());
  Steps(w, 4);
  EXPECT_FALSE(a->isFarDetail()) << "one interval brings it near";
  // Without a focus (the camera gone) nobody stays far either.
  focus->transform()->SetPosition({5, 0, 5});
  ASSERT_TRUE(StepUntil(w, 1, [&] { return a->isFarDetail(); }));
  w.Destroy(focus);
  Steps(w, 5);
  EXPECT_FALSE(a->isFarDetail());
  EXPECT_FALSE(nav.detailActive());
}

// Between its turns a far agent is not looked at: a move of its object or a new speed reaches it
// at its turn, and it goes on from there, never back to where it stood.
TEST(NavFarDetail, WhatAFarAgentIsToldBetweenItsTurnsReachesItAtItsTurn) {
  for (int interval : {4, 8}) {
    for (int offset = 0; offset < interval; ++offset) {
      SCOPED_TRACE("interval " + std::to_string(interval) + ", told " + std::to_string(offset) + " frames in");
      World w;
      NavSystem& nav = w.Ensure<NavSystem>();
      Scene& s = w.CreateEmptyScene();
      BuildSurface(s, PlaneWithBox());
      GameObject* focus = s.CreateObject("Focus");
      focus->transform()->SetPosition({5, 0, 5});
      nav.SetLevelOfDetail(focus->transform(), {0, 10, interval});
      NavMeshAgent* a = MakeAgent(s, {10, 0, 90}, 6);
      ASSERT_TRUE(a->SetDestination({90, 0, 90}));
      ASSERT_TRUE(StepUntil(w, 1, [&] { return a->isFarDetail(); }));
      Steps(w, interval + offset);
      // Pushed sideways by someone else, and told to go slower.
      const Vec3 pushed = a->transform()->position() + Vec3(0, 0, -6);
      a->transform()->SetPosition(pushed);
      a->speed = 3;
      std::vector<float> xs;
      bool left = false;
      for (int f = 0; f < 3 * interval; ++f) {
        w.Step(kDt);
        const Vec3 at = a->transform()->position();
        left = left || at != pushed;
        if (at != pushed) {
          EXPECT_NEAR(at.z, pushed.z, 1.0f) << "it goes on from where it was pushed to, frame " << f;
        }
        if (at != pushed && (xs.empty() || xs.back() != at.x)) xs.push_back(at.x);
      }
      ASSERT_TRUE(left) << "it moved again within its turns";
      ASSERT_GE(xs.size(), 2u);
      // After the first turn it has heard the new speed: at most 3 units a second, by turns.
      const float perTurn = xs.back() - xs[xs.size() - 2];
      EXPECT_GT(perTurn, 0);
      EXPECT_LE(perTurn, 3.0f * kDt * static_cast<float>(interval) + 0.05f);
    }
  }
}

// The navigation step trusts the crowd's per-agent flags to leave out thousands of agents: a far
// agent said to sit out the next update must not move in it, one said to be quiet after it must
// read as standing on the mesh, and a warp, a rebuild or a newcomer must neither be missed nor
// disturb the far agents switched off between their turns.
TEST(NavFarDetail, TheCrowdsFlagsTellWhatItsUpdateDid) {
  NavMeshData mesh, rebuilt;
  ASSERT_TRUE(mesh.Build(PlaneWithBox(), NavBuildSettings{}));
  ASSERT_TRUE(rebuilt.Build(PlaneWithBox(), NavBuildSettings{}));
  NavCrowd crowd(8);  // grows while agents come
  crowd.SetMesh(&mesh);
  NavAgentParams p;
  p.speed = 6;
  p.avoidance = ObstacleAvoidanceType::MedQualityObstacleAvoidance;
  std::vector<NavCrowd::AgentId> ids;
  auto add = [&](int i) {
    const float t = 5 + 7.0f * static_cast<float>(i % 13);
    const NavCrowd::AgentId id = crowd.Add({t, 0, i % 2 ? 8.0f : 92.0f}, p);
    ASSERT_TRUE(crowd.SetDestination(id, {100 - t, 0, i % 2 ? 92.0f : 8.0f}));
    ids.push_back(id);
  };
  for (int i = 0; i < 20; ++i) add(i);
  constexpr int kInterval = 4;
  crowd.SetFarDetail({true, {5, 0, 5}, 25, kInterval});
  int satOut = 0, warpedChecked = 0;
  for (int f = 0; f < 240; ++f) {
    SCOPED_TRACE("update " + std::to_string(f));
    std::vector<bool> sits;
    std::vector<Vec3> before;
    for (NavCrowd::AgentId id : ids) {
      sits.push_back(crowd.SitsOutNextUpdate(id, kInterval));
      before.push_back(crowd.Position(id));
    }
    // Told something between turns: one far agent is warped, and at 120 newcomers join while
    // the far ones are switched off; at 180 the mesh is rebuilt.
    NavCrowd::AgentId warped = NavCrowd::kNoAgent;
    for (size_t i = 0; i < ids.size() && f % 10 == 5; ++i)
      if (sits[i]) {
        warped = ids[i];
        ASSERT_TRUE(crowd.Warp(warped, before[i] + Vec3(0, 0, 1)));
        before[i] = crowd.Position(warped);
        break;
      }
    if (f == 120) {
      for (int i = 20; i < 40; ++i) add(i);
      for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(crowd.Position(ids[i]), before[i]) << "agent " << ids[i] << " was disturbed by a newcomer";
    }
    if (f == 180) crowd.SetMesh(&rebuilt);
    crowd.Update(kDt);
    for (size_t i = 0; i < ids.size(); ++i) {
      const NavCrowd::AgentId id = ids[i];
      const NavAgentStep step = crowd.LastStep(id);
      if (f == 180) {
        EXPECT_FALSE(crowd.QuietInLastStep(id)) << "agent " << id << " was placed by the rebuild";
        continue;
      }
      if (i < sits.size() && sits[i]) {
        ++satOut;
        EXPECT_FALSE(step.moved) << "agent " << id;
        EXPECT_EQ(crowd.Position(id), before[i]) << "agent " << id;
      } else if (step.onMesh) {
        EXPECT_TRUE(step.moved) << "agent " << id << " was not told to sit out";
      }
      if (crowd.QuietInLastStep(id)) {
        EXPECT_TRUE(step.onMesh && !step.moved) << "agent " << id;
      }
      if (id == warped) {
        EXPECT_FALSE(crowd.QuietInLastStep(id)) << "agent " << id << " was warped before this update";
        ++warpedChecked;
      }
    }
  }
  EXPECT_GT(satOut, 1000) << "most agents were far most of the time";
  EXPECT_GT(warpedChecked, 10);
  // The far agents switched off between turns still arrive.
  int arrived = 0;
  for (int f = 0; f < 2400; ++f) crowd.Update(kDt);
  for (NavCrowd::AgentId id : ids) arrived += crowd.RemainingDistance(id) < 1;
  EXPECT_EQ(arrived, static_cast<int>(ids.size()));
}

}  // namespace
