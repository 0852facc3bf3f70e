/*
 * Checks the limb swing and the waiting flag of a Tamsel by spawning it in a PlayerScene, stepping
 * the world and reading its transforms back. PoseOf samples the four swing angles, Near and
 * Standing judge them, and kLeftUp and kLeftDown are the two poses that walking switches between.
 * The flag is reached both through screen taps, with a ticket assigned, and through direct calls.
 * Several tests leave parts out of the template to show that the character carries on without
 * them.
 */
#include "PlayerScene.h"

namespace playertest {
namespace {

class LimbsTest : public PlayerScene {};

// The swing angles of left shoulder, right shoulder, left hip, right hip.
struct Pose {
  float ls, rs, lh, rh;
};
Pose PoseOf(Tamsel* p) {
  auto x = [&](const char* path) {
    fw::Transform* t = p->transform()->Find(path);
    // A limb that was left out reads as 0, so a partial body still gives a pose. Signed turns an
    // angle such as 357 into -3, to match the negative values in the pose constants.
    return t ? Signed(t->localEulerAngles().x) : 0.0f;
  };
  return Pose{x(Tamsel::LEFTSHOULDERPATH), x(Tamsel::RIGHTSHOULDERPATH), x(Tamsel::LEFTHIPPATH),
              x(Tamsel::RIGHTHIPPATH)};
}
bool Near(const Pose& a, const Pose& b) {
  return std::abs(a.ls - b.ls) < 1e-3f && std::abs(a.rs - b.rs) < 1e-3f && std::abs(a.lh - b.lh) < 1e-3f &&
         std::abs(a.rh - b.rh) < 1e-3f;
}
bool Standing(Tamsel* p) {
  for (const char* path :
       {Tamsel::LEFTSHOULDERPATH, Tamsel::RIGHTSHOULDERPATH, Tamsel::LEFTHIPPATH, Tamsel::RIGHTHIPPATH}) {
    fw::Transform* t = p->transform()->Find(path);
    // The comparison is exact: standing has to put the rotation back to identity, not just near
    // it. Missing limbs count as standing.
    if (t && t->localRotation() != fw::math::Identity()) return false;
  }
  return true;
}

// In the order left shoulder, right shoulder, left hip, right hip. Between the two poses the
// shoulders change sign and the hips swap -30 and 3.
const Pose kLeftUp{9, -3, -30, 3};
const Pose kLeftDown{-9, 3, 3, -30};

TEST_F(LimbsTest, WalkingChangesPoseFourTimesASecondAlternating) {
  Tamsel* p = Spawn({}, {0, 0, 30});
  // The goal is 150 units away. At the template's speed of 6 units a second that takes about 25 s,
  // so the character is still walking through all 120 frames.
  p->GotoLocation({0, 0, -120}, 0, false);
  std::vector<int> changeFrames;
  std::vector<Pose> poses;
  Pose last = PoseOf(p);
  for (int f = 0; f < 120; ++f) {
    Step();
    ASSERT_EQ(p->GetStatus(), Status::Walking);
    Pose now = PoseOf(p);
    if (!Near(now, last)) {
      changeFrames.push_back(f);
      poses.push_back(now);
    }
    last = now;
  }
  // 120 frames are 2 s, which gives about 8 changes at one per 0.25 s; the bounds leave room for
  // where the first one falls.
  ASSERT_GE(changeFrames.size(), 7u);
  EXPECT_LE(changeFrames.size(), 9u);
  for (size_t i = 1; i < changeFrames.size(); ++i) {
    const float gap = (changeFrames[i] - changeFrames[i - 1]) * kDt;
    // A change can only land on a frame, so a gap may run a little over but not under: 15 frames
    // are 0.25 s, 16 frames 0.267 s.
    EXPECT_GT(gap, 0.25f - 1e-4f) << "change " << i;
    EXPECT_LT(gap, 0.25f + 2 * kDt) << "change " << i;
  }
  for (size_t i = 0; i < poses.size(); ++i) {
    const bool a = Near(poses[i], kLeftUp), b = Near(poses[i], kLeftDown);
    EXPECT_TRUE(a || b) << "pose " << i << ": " << poses[i].ls << " " << poses[i].rs << " " << poses[i].lh << " "
                        << poses[i].rh;
    if (i > 0) {
      EXPECT_FALSE(Near(poses[i], poses[i - 1])) << "poses alternate";
    }
  }
  EXPECT_TRUE(Near(poses[0], kLeftDown)) << "the first step takes the leftLimbsUp-false column";
}

TEST_F(LimbsTest, PoseKeepsEachLimbsYawAndRoll) {
  Tamsel* p = Spawn({}, {0, 0, 30});
  p->GotoLocation({0, 0, -120}, 0, false);
  // Turn the left hip about its other axes between steps: a step sets only the swing.
  fw::Transform* hip = Part(p, Tamsel::LEFTHIPPATH);
  ASSERT_TRUE(StepUntil(1, [&] { return !Standing(p); }));
  hip->SetLocalEulerAngles({0, 20, 7});
  const float before = Signed(hip->localEulerAngles().x);
  // The edit above set the swing to 0. Both left hip angles, -30 and 3, are more than 1 degree
  // away from that, so the next limb change ends the wait.
  ASSERT_TRUE(StepUntil(1, [&] { return std::abs(Signed(hip->localEulerAngles().x) - before) > 1; }));
  Vec3 e = hip->localEulerAngles();
  EXPECT_NEAR(e.y, 20, 1e-3);
  EXPECT_NEAR(e.z, 7, 1e-3);
}

TEST_F(LimbsTest, StandsInEveryOtherStatusAndSwingsInWalkingAround) {
  struct Case {
    Status status;
    bool swings;
  };
  const Case cases[] = {{Status::Idling, false},        {Status::WaitingCar, false},
                        {Status::RidingCar, false},     {Status::ArrivedDestination, false},
                        {Status::LookingAround, false}, {Status::WalkingAround, true},
                        {Status::Walking, true}};
  Tamsel* p = Spawn();
  for (const Case& c : cases) {
    // Start from a walking pose so that standing has something to undo.
    p->SetStatus(Status::Walking);
    ASSERT_TRUE(StepUntil(1, [&] { return !Standing(p); })) << static_cast<int>(c.status);
    p->SetStatus(c.status);
    // A single frame has to be enough to undo the walking pose in the standing statuses.
    Step();
    if (c.swings) {
      bool changed = false;
      Pose first = PoseOf(p);
      // Limbs change every 0.25 s, about 15 frames, so 20 frames are sure to contain a change.
      for (int i = 0; i < 20 && !changed; ++i) {
        Step();
        changed = !Near(PoseOf(p), first);
      }
      EXPECT_TRUE(changed) << "status " << static_cast<int>(c.status);
      EXPECT_FALSE(Standing(p));
    } else {
      EXPECT_TRUE(Standing(p)) << "status " << static_cast<int>(c.status);
    }
  }
}

TEST_F(LimbsTest, MissingLimbsAreSkipped) {
  Parts parts;
  parts.leftHip = false;
  parts.rightShoulder = false;  // takes the torch with it
  Tamsel* p = Spawn(parts, {0, 0, 30});
  EXPECT_EQ(Part(p, Tamsel::LEFTHIPPATH), nullptr);
  EXPECT_EQ(p->GetTorch(), nullptr);
  p->GotoLocation({0, 0, -120}, 0, false);
  ASSERT_TRUE(StepUntil(1, [&] { return !Standing(p); }));
  Pose pose = PoseOf(p);
  EXPECT_NEAR(std::abs(pose.ls), 9, 1e-3);
  EXPECT_TRUE(std::abs(pose.rh - 3) < 1e-3f || std::abs(pose.rh + 30) < 1e-3f) << pose.rh;
  // In kLeftUp the left shoulder is 9 and the right hip 3, in kLeftDown they are -9 and -30, so
  // within one pose their signs agree.
  EXPECT_EQ(pose.ls > 0, pose.rh > 0) << "the remaining limbs keep to one column";
}

TEST_F(LimbsTest, NoStructureAtAllStillWalksAndRides) {
  Tamsel* p = Spawn(Parts::None(), {0, 0, 30});
  mgr->SwitchLights(true);
  p->ShowWaitingFlag(true);
  p->GotoLocation({0, 0, -120}, 0, false);
  Step(30);
  EXPECT_EQ(p->GetStatus(), Status::Walking);
  // Speeding up at 20 units/s² to 6 units a second, half a second covers about 2 units, so z = 29
  // is passed with room to spare.
  EXPECT_LT(p->transform()->position().z, 30 - 1) << "the walk itself goes on";
  p->BoardCar(IdleCar());
  p->GetOffCar();
  Step();
  EXPECT_EQ(p->GetStatus(), Status::Idling);
}

class WaitingFlagTest : public PlayerScene {};

TEST_F(WaitingFlagTest, ShownFromTheCallUntilCancelledOrWalking) {
  Tamsel* p = Spawn({}, {0, 0, 30}, true);
  EXPECT_FALSE(FlagShown(p));
  auto tap = [&] {
    fw::Input::FeedMouseMove(640, kH - 100);
    fw::Input::FeedMouseButton(0, true);
    Step();
    fw::Input::FeedMouseButton(0, false);
    Step();
  };
  tap();
  EXPECT_EQ(p->GetStatus(), Status::WaitingCar);
  EXPECT_TRUE(FlagShown(p));
  Step(40);
  tap();
  EXPECT_EQ(p->GetStatus(), Status::Idling);
  EXPECT_FALSE(FlagShown(p)) << "cancelled";
  Step(40);
  tap();
  EXPECT_TRUE(FlagShown(p));
  p->GotoLocation({0, 0, 0}, 0.5f, false);  // as the ticket does when the car has pulled up
  // There is no Step in between, so GotoLocation itself has to hide the flag; waiting for the next
  // frame would be too late.
  EXPECT_FALSE(FlagShown(p)) << "set off walking";
}

TEST_F(WaitingFlagTest, DirectCallsShowAndHide) {
  Tamsel* p = Spawn();
  p->ShowWaitingFlag(true);
  EXPECT_TRUE(FlagShown(p));
  // A repeated call must leave the flag up: the argument sets the state and does not toggle it.
  p->ShowWaitingFlag(true);
  EXPECT_TRUE(FlagShown(p));
  p->ShowWaitingFlag(false);
  EXPECT_FALSE(FlagShown(p));
}

TEST_F(WaitingFlagTest, WithoutFlagTheCallStillGoesOut) {
  Parts parts;
  parts.waitingFlag = false;
  Tamsel* p = Spawn(parts, {0, 0, 30}, true);
  fw::Input::FeedMouseMove(640, kH - 100);
  fw::Input::FeedMouseButton(0, true);
  Step();
  // The status changes in the frame of the press, before any release is fed.
  EXPECT_EQ(p->GetStatus(), Status::WaitingCar);
  EXPECT_EQ(Part(p, Tamsel::WAITINGFLAGPATH), nullptr);
}

}  // namespace
}  // namespace playertest
