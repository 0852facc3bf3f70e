#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "game/vehicles/CicularPath.h"

using namespace fw;
using namespace fw::game;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kPi = 3.14159265f;

// Rotations equal up to sign.
float QuatGap(const Quat& a, const Quat& b) { return 1 - std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))); }

class CicularPathTest : public ::testing::Test {
 protected:
  void Steps(int n) {
    for (int i = 0; i < n; ++i) w.Step(kDt);
  }
  // A carrier with an agent, the rig below it with its "Main Camera", and a target at the origin.
  CicularPath* MakeRig(bool withCamera = true, bool withTarget = true) {
    GameObject* carrier = s.CreateObject("Carrier");
    agent = carrier->AddComponent<NavMeshAgent>();
    GameObject* rig = s.CreateObject("Rig", carrier->transform());
    if (withCamera) cam = s.CreateObject("Main Camera", rig->transform())->AddComponent<Camera>();
    if (withTarget) target = s.CreateObject("Target");
    auto* path = rig->AddComponent<CicularPath>();
    path->target = target;
    return path;
  }
  Vec3 Look(const CicularPath* p) const {
    return glm::normalize(target->transform()->position() + p->targetOffset - p->transform()->position());
  }

  World w;
  Scene& s = w.CreateEmptyScene();
  NavMeshAgent* agent = nullptr;
  Camera* cam = nullptr;
  GameObject* target = nullptr;
};

TEST_F(CicularPathTest, StartsAtItsPhasePointLookingAtTheTargetWithItsFieldOfView) {
  CicularPath* p = MakeRig();
  Steps(1);
  EXPECT_EQ(cam->fieldOfView, 40);
  // Before its first frame the rig looked at the target from (30, 0, 0).
  EXPECT_NEAR(p->transform()->localPosition().x, 30, 1e-4f);
  EXPECT_NEAR(p->transform()->localPosition().y, 0, 1e-4f);
  EXPECT_NEAR(p->transform()->localPosition().z, 0, 1e-4f);
}

TEST_F(CicularPathTest, TurnsInOrbitsAndTurnsOutByTheGamesRunningTime) {
  CicularPath* p = MakeRig();
  w.Step(kDt);  // start, then the first turn-in frame
  const Quat up = math::Euler(-90, 0, 0);
  const Quat lookAt = math::LookRotation(Look(p));
  EXPECT_LT(QuatGap(p->transform()->localRotation(), up), 0.01f);  // barely turned yet
  // Half way through the turn-in: between looking up and looking at the target.
  while (Time::time() < 2.5) w.Step(kDt);
  Quat half = p->transform()->localRotation();
  EXPECT_GT(QuatGap(half, up), 0.01f);
  EXPECT_GT(QuatGap(half, lookAt), 0.01f);
  EXPECT_NEAR(p->transform()->localPosition().x, 30, 1e-4f);
  // End of the turn-in: looking at the target.
  while (Time::time() < 5 - kDt / 2) w.Step(kDt);
  EXPECT_LT(QuatGap(p->transform()->localRotation(), lookAt), 1e-3f);

  // Orbit: x = 30 cos(2 pi t / 10), y = z = 30 sin(2 pi t / 10) with t the time since the orbit
  // began, facing the target + offset; two full turns in 20 s.
  float turned = 0, prevAngle = 0;
  while (agent->enabled()) {
    w.Step(kDt);
    if (!agent->enabled()) break;
    Vec3 lp = p->transform()->localPosition();
    SCOPED_TRACE(Time::time());
    EXPECT_NEAR(lp.y, lp.z, 1e-4f);
    EXPECT_NEAR(lp.x * lp.x + lp.y * lp.y, 900, 0.05f);
    float angle = std::atan2(lp.y, lp.x);
    float step = std::remainder(angle - prevAngle, 2 * kPi);
    EXPECT_GT(step, 0);
    turned += step;
    prevAngle = angle;
    float t = static_cast<float>(Time::time()) - 5;
    EXPECT_NEAR(turned / (2 * kPi) * 10, t, 2.5f * kDt);
    EXPECT_GT(glm::dot(p->transform()->forward(), Look(p)), 0.9999f);
  }
  EXPECT_NEAR(turned, 4 * kPi, 0.02f);
  EXPECT_NEAR(Time::time(), 25, 2 * kDt);

  // Turn-out: the carrier's agent stops, the rig holds its last point and ends looking straight up.
  const Vec3 last = p->transform()->localPosition();
  EXPECT_NEAR(glm::length(last - Vec3(30, 0, 0)), 0, 0.05f);
  Steps(30);
  EXPECT_EQ(p->transform()->localPosition(), last);
  while (Time::time() < 31) w.Step(kDt);
  EXPECT_LT(QuatGap(p->transform()->localRotation(), up), 1e-4f);
  Vec3 held = p->transform()->localPosition();
  Steps(60);
  EXPECT_EQ(p->transform()->localPosition(), held);
  EXPECT_LT(QuatGap(p->transform()->localRotation(), up), 1e-4f);
}

TEST_F(CicularPathTest, ARigLoadedLateGoesStraightToTheTurnOutAtTheOrigin) {
  w.Step(26);  // the game has run longer than the turn-in and the orbit
  CicularPath* p = MakeRig();
  Steps(1);
  EXPECT_FALSE(agent->enabled());
  EXPECT_EQ(p->transform()->localPosition(), Vec3(0, 0, 0));
  Steps(6 * 60);
  EXPECT_LT(QuatGap(p->transform()->localRotation(), math::Euler(-90, 0, 0)), 1e-4f);
}

TEST_F(CicularPathTest, WithoutCameraTargetOrPeriodsItStillRuns) {
  CicularPath* p = MakeRig(false, false);
  p->xPeriod = 0;  // an axis with no period stays at its phase
  p->panOutDuration = 0;
  while (Time::time() < 27) w.Step(kDt);
  EXPECT_NEAR(p->transform()->localPosition().x, 30, 1e-4f);
  EXPECT_FALSE(std::isnan(p->transform()->localRotation().w));
  EXPECT_LT(QuatGap(p->transform()->localRotation(), math::Euler(-90, 0, 0)), 1e-4f);
}

}  // namespace
