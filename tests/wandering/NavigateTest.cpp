#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/Terrain.h"
#include "game/vehicles/Navigate.h"
#include "support/FlatGround.h"

using namespace fw;
using namespace fw::game;
using Style = Navigate::BoundaryStyle;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class NavigateTest : public ::testing::Test {
 protected:
  void Steps(int n) {
    for (int i = 0; i < n; ++i) w.Step(kDt);
  }
  void MakeTerrain(float x0, float z0, float sx, float sz) {
    GameObject* g = s.CreateObject("Terrain");
    g->SetTag("Terrain");
    g->transform()->SetPosition({x0, 0, z0});
    g->AddComponent<Terrain>()->size = {sx, 100, sz};
  }
  // Walkable ground over [x0, x1] x [z0, z1], without or with a terrain over the same rectangle.
  void MakeMesh(float x0, float z0, float x1, float z1) {
    fwtest::MakeFlatGround(s, {.x0 = x0, .z0 = z0, .x1 = x1, .z1 = z1, .terrain = false, .voxelSize = 2});
  }
  void MakeGround(float x0, float z0, float x1, float z1) {
    fwtest::MakeFlatGround(s, {.x0 = x0, .z0 = z0, .x1 = x1, .z1 = z1, .collider = false, .voxelSize = 2});
  }
  // A wanderer at `pos` facing `yaw`; its agent goes on first so that Navigate finds it at start.
  Navigate* MakeCar(Vec3 pos, float yaw = 0, bool withAgent = true, float speed = 10) {
    GameObject* g = s.CreateObject("Car");
    g->SetTag("Cars");
    g->transform()->SetPosition(pos);
    g->transform()->SetEulerAngles({0, yaw, 0});
    if (withAgent) {
      agent = g->AddComponent<NavMeshAgent>();
      agent->speed = speed;
      agent->acceleration = 20;
      agent->SetEnabled(false);
      agent->SetEnabled(true);
    }
    return g->AddComponent<Navigate>();
  }

  World w;
  Scene& s = w.CreateEmptyScene();
  NavMeshAgent* agent = nullptr;
};

// ---------------------------------------------------------------- TerrainClamp

struct ClampCase {
  const char* name;
  Vec3 terrainOrigin, terrainSize;
  int style;  // BoundaryStyle value, or any other number
  Vec3 in;
  float defaultY;
  Vec3 out;
};

class TerrainClampTest : public NavigateTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(TerrainClampTest, BringsThePointIntoTheInnerArea) {
  const ClampCase& c = GetParam();
  MakeTerrain(c.terrainOrigin.x, c.terrainOrigin.z, c.terrainSize.x, c.terrainSize.z);
  Navigate* nav = MakeCar({0, 0, 0}, 0, false);
  Vec3 got = nav->TerrainClamp(c.in, static_cast<Style>(c.style), c.defaultY);
  EXPECT_NEAR(got.x, c.out.x, 1e-3f);
  EXPECT_EQ(got.y, c.defaultY);
  EXPECT_NEAR(got.z, c.out.z, 1e-3f);
}

const Vec3 kO{0, 0, 0}, kK{1000, 0, 1000};
INSTANTIATE_TEST_SUITE_P(
    Tables, TerrainClampTest,
    ::testing::Values(
        ClampCase{"clamp_west", kO, kK, 0, {-20, 7, 500}, 3, {50, 3, 500}},
        ClampCase{"clamp_north_east", kO, kK, 0, {2000, 7, 2000}, 0, {950, 0, 950}},
        ClampCase{"clamp_inside", kO, kK, 0, {300, 7, 600}, -1, {300, -1, 600}},
        ClampCase{"bounce_east", kO, kK, 1, {980, 7, 500}, 0, {920, 0, 500}},
        ClampCase{"bounce_west", kO, kK, 1, {20, 7, 500}, 0, {80, 0, 500}},
        ClampCase{"bounce_south", kO, kK, 1, {500, 7, -30}, 2, {500, 2, 130}},
        ClampCase{"bounce_inside", kO, kK, 1, {400, 7, 700}, 5, {400, 5, 700}},
        ClampCase{"bounce_on_the_edge", kO, kK, 1, {950, 7, 50}, 0, {950, 0, 50}},
        ClampCase{"bounce_twice", kO, kK, 1, {1880, 7, 500}, 0, {80, 0, 500}},
        ClampCase{"bounce_far_west", kO, kK, 1, {-1000, 7, 500}, 0, {800, 0, 500}},
        ClampCase{"other_style_keeps_xz", kO, kK, 7, {-20, 7, 2000}, 1, {-20, 1, 2000}},
        ClampCase{"offset_terrain_clamp", {-300, 0, -300}, {600, 0, 600}, 0, {400, 0, -400}, 0, {250, 0, -250}},
        ClampCase{"offset_terrain_bounce", {-300, 0, -300}, {600, 0, 600}, 1, {260, 0, -270}, 0, {240, 0, -230}},
        ClampCase{"narrow_terrain_gives_middle", kO, {80, 0, 1000}, 1, {70, 0, 980}, 0, {40, 0, 920}},
        ClampCase{"narrow_terrain_clamp_middle", kO, {80, 0, 1000}, 0, {-5, 0, 980}, 0, {40, 0, 950}}),
    [](const ::testing::TestParamInfo<ClampCase>& i) { return std::string(i.param.name); });

TEST_F(NavigateTest, WithoutATerrainPointsKeepTheirPlaceAndTakeTheHeight) {
  Navigate* nav = MakeCar({0, 0, 0}, 0, false);
  for (Style st : {Style::Clamp, Style::Bounce}) {
    Vec3 got = nav->TerrainClamp({-1234, 9, 4321}, st, 2);
    EXPECT_EQ(got, Vec3(-1234, 2, 4321));
  }
}

// ---------------------------------------------------------------- speed

TEST_F(NavigateTest, SpeedVariationIsDrawnAfreshFromTheTemplateSpeed) {
  MakeMesh(0, 0, 200, 200);
  Navigate* nav = MakeCar({100, 0, 100});
  Steps(1);
  ASSERT_EQ(nav->GetOriginalSpeed(), 10);
  Random::Seed(5);
  float lo = 100, hi = 0;
  for (int i = 0; i < 500; ++i) {
    nav->AddSpeedVariation(0.2f);
    ASSERT_GE(agent->speed, 8 - 1e-4f);
    ASSERT_LE(agent->speed, 12 + 1e-4f);
    lo = std::min(lo, agent->speed);
    hi = std::max(hi, agent->speed);
  }
  EXPECT_LT(lo, 8.2f);
  EXPECT_GT(hi, 11.8f);
  EXPECT_EQ(nav->GetOriginalSpeed(), 10);

  agent->speed = 10;
  nav->AddSpeedVariation(0);
  nav->AddSpeedVariation(-0.5f);
  EXPECT_EQ(agent->speed, 10);
  agent->SetEnabled(false);
  nav->AddSpeedVariation(0.5f);
  EXPECT_EQ(agent->speed, 10);
}

TEST_F(NavigateTest, EachNewTargetComesWithANewSpeedAroundTheTemplateSpeed) {
  MakeGround(0, 0, 400, 400);
  Navigate* nav = MakeCar({200, 0, 200});
  nav->speedFractionalVariation = 0.5f;
  Random::Seed(9);
  Steps(1);
  std::vector<float> speeds;
  for (int i = 0; i < 20; ++i) {
    nav->RandomDirectionalTarget();
    speeds.push_back(agent->speed);
    EXPECT_GE(agent->speed, 5 - 1e-4f);
    EXPECT_LE(agent->speed, 15 + 1e-4f);
  }
  std::sort(speeds.begin(), speeds.end());
  EXPECT_GT(speeds.back() - speeds.front(), 1.0f);
}

// ---------------------------------------------------------------- targets

TEST_F(NavigateTest, TargetsLieAheadWithinTheAngleAndLeaveTheHeadingAlone) {
  MakeGround(0, 0, 400, 400);
  Navigate* nav = MakeCar({200, 0, 200}, 0);
  nav->targetForwardOffset = 100;
  nav->targetAngleVariance = 60;
  Steps(1);
  const Quat heading = nav->transform()->rotation();
  const Vec3 pos = nav->transform()->position();
  Random::Seed(21);
  float minAngle = 180, maxAngle = -180;
  for (int i = 0; i < 200; ++i) {
    nav->RandomDirectionalTarget();
    Vec3 d = nav->GetCurrentTarget() - pos;
    d.y = 0;
    EXPECT_NEAR(glm::length(d), 100, 1.0f);
    // Signed angle from the heading, positive to the right.
    Vec3 local = glm::inverse(heading) * d;
    float angle = std::atan2(local.x, local.z) * kRad2Deg;
    EXPECT_LE(std::fabs(angle), 60.5f);
    minAngle = std::min(minAngle, angle);
    maxAngle = std::max(maxAngle, angle);
    EXPECT_EQ(nav->transform()->rotation(), heading);
  }
  EXPECT_LT(minAngle, -50);
  EXPECT_GT(maxAngle, 50);
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition(nav->GetCurrentTarget(), hit, 0.5f));
  EXPECT_EQ(agent->destination().x, hit.position.x);
}

TEST_F(NavigateTest, ATargetBeyondTheEdgeIsBouncedBackIntoTheCity) {
  MakeGround(0, 0, 400, 400);
  Navigate* nav = MakeCar({300, 0, 200}, 90);  // facing east
  nav->targetAngleVariance = 0;
  Steps(1);
  // 300 + 150 = 450 is 100 beyond the inner area's edge at 350: it comes back as 250.
  EXPECT_NEAR(nav->GetCurrentTarget().x, 250, 1.0f);
  EXPECT_NEAR(nav->GetCurrentTarget().z, 200, 1.0f);
}

TEST_F(NavigateTest, ACarFiveUnitsFromItsTargetGetsANewOneInTheSameFrame) {
  MakeGround(0, 0, 400, 400);
  Navigate* nav = MakeCar({200, 0, 200});
  Steps(1);
  agent->SetIsStopped(true);
  const Vec3 pos = nav->transform()->position();
  nav->SetTarget(pos + Vec3(15, 0, 0));
  Steps(1);
  EXPECT_EQ(nav->GetCurrentTarget(), pos + Vec3(15, 0, 0));  // 15 away: kept
  nav->SetTarget(pos + Vec3(0, 0, 5));
  Steps(1);
  EXPECT_GT(math::Distance(nav->GetCurrentTarget(), pos), 50);
}

// Puts the car's target check back to sleep in every frame's update, as a far taxi does at its
// looks: the frame's own check has run, and the navigation step that follows may wake it.
class KeepsAsleep : public Component {
  FW_COMPONENT(KeepsAsleep)
 public:
  Navigate* nav = nullptr;
  void Update() override { nav->SleepFrames(1000); }
};

// A far taxi's target check may sleep: the agent moving the car and a new target wake it, so a
// car put back to sleep every frame gets its new targets in the very frames an awake one does.
TEST(NavigateAsleep, ACarKeptAsleepChecksItsTargetInTheSameFramesAsAnAwakeOne) {
  auto run = [](bool sleeping) {
    Random::Seed(7);
    World w;
    Scene& s = w.CreateEmptyScene();
    fwtest::MakeFlatGround(s, {.x0 = 0, .z0 = 0, .x1 = 400, .z1 = 400, .collider = false, .voxelSize = 2});
    GameObject* g = s.CreateObject("Car");
    g->transform()->SetPosition({200, 0, 200});
    NavMeshAgent* agent = g->AddComponent<NavMeshAgent>();
    agent->speed = 20;
    agent->acceleration = 40;
    agent->SetEnabled(false);
    agent->SetEnabled(true);
    Navigate* nav = g->AddComponent<Navigate>();
    nav->targetForwardOffset = 30;
    if (sleeping) g->AddComponent<KeepsAsleep>()->nav = nav;
    std::vector<long long> changes;
    Vec3 last{-1, -1, -1};
    for (int f = 0; f < 30 * 60; ++f) {
      w.Step(kDt);
      if (nav->GetCurrentTarget() != last) {
        last = nav->GetCurrentTarget();
        changes.push_back(Time::frameCount());
      }
      // Standing still for a while, then driving on: a target set from outside wakes it too.
      if (f == 600) agent->SetIsStopped(true);
      if (f == 700) nav->SetTarget(g->transform()->position() + Vec3(0, 0, 3));
      if (f == 760) agent->SetIsStopped(false);
    }
    return changes;
  };
  const std::vector<long long> awake = run(false);
  ASSERT_GT(awake.size(), 8u);  // arrivals, the ten-second timer and the target set from outside
  EXPECT_EQ(run(true), awake);
}

TEST_F(NavigateTest, ACarThatNeverArrivesGetsANewTargetEveryTenSeconds) {
  MakeGround(0, 0, 400, 400);
  Navigate* nav = MakeCar({200, 0, 200});
  Steps(1);
  agent->SetIsStopped(true);  // stands still: never reaches a target
  std::vector<double> changes;
  Vec3 last = nav->GetCurrentTarget();
  for (int f = 0; f < 35 * 60; ++f) {
    Steps(1);
    if (nav->GetCurrentTarget() != last) {
      last = nav->GetCurrentTarget();
      changes.push_back(Time::time());
    }
  }
  ASSERT_EQ(changes.size(), 3u);
  for (size_t i = 0; i < changes.size(); ++i) EXPECT_NEAR(changes[i], 10.0 * (i + 1), 2 * kDt);
}

TEST_F(NavigateTest, TheRepeatingTimerFollowsGameTime) {
  MakeGround(0, 0, 400, 400);
  Navigate* nav = MakeCar({200, 0, 200});
  Steps(1);
  agent->SetIsStopped(true);
  Vec3 first = nav->GetCurrentTarget();
  Time::SetTimeScale(0);
  Steps(12 * 60);
  Time::SetTimeScale(1);
  EXPECT_EQ(nav->GetCurrentTarget(), first);
}

TEST_F(NavigateTest, WithoutAnyMeshTheSearchGivesUpAndTheFrameGoesOn) {
  // The car stands on its (zero) target, so every frame asks for a new one; none can be found.
  MakeTerrain(-200, -200, 400, 400);
  Navigate* nav = MakeCar({0, 0, 0});
  nav->speedFractionalVariation = 0.5f;
  Steps(120);
  EXPECT_EQ(nav->GetCurrentTarget(), Vec3(0, 0, 0));
  EXPECT_EQ(agent->speed, 10);  // no target, no new speed
  nav->RandomDirectionalTarget();
  EXPECT_EQ(nav->GetCurrentTarget(), Vec3(0, 0, 0));
}

TEST_F(NavigateTest, AMeshOutOfReachOfTheInnerAreaKeepsTheCurrentTarget) {
  MakeTerrain(0, 0, 400, 400);
  MakeMesh(1000, 1000, 1100, 1100);  // far beyond the search distance of any candidate
  Navigate* nav = MakeCar({200, 0, 200});
  Steps(1);
  nav->SetTarget({1050, 0, 1050});  // not possible: the agent is off the mesh, but it is recorded
  Steps(30);
  EXPECT_EQ(nav->GetCurrentTarget(), Vec3(1050, 0, 1050));
}

TEST_F(NavigateTest, WithoutAUsableAgentNoTargetIsChosen) {
  MakeGround(0, 0, 400, 400);
  Navigate* none = MakeCar({200, 0, 200}, 0, false);
  Navigate* off = MakeCar({100, 0, 100});
  agent->SetEnabled(false);
  Steps(2);
  none->RandomDirectionalTarget();
  off->RandomDirectionalTarget();
  off->SetTarget({150, 0, 150});
  EXPECT_EQ(none->GetCurrentTarget(), Vec3(0, 0, 0));
  EXPECT_EQ(off->GetCurrentTarget(), Vec3(0, 0, 0));
}

}  // namespace
