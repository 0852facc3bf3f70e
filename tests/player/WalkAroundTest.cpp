/*
 * Drives a Tamsel's walk-around with made-up keys, clicks and touches, and checks how far the body
 * turns, how far the camera tilts and where the character walks. A gesture adds degrees to a turn
 * or tilt offset that the following frames work off bit by bit, so several tests compare the angle
 * already applied plus the offset still pending. The platform decides which gestures count: keys
 * and clicks in the editor, swipes and double taps on a touch device, none elsewhere. The usual
 * order is to spawn, start the walk-around, feed input and step, since input acts only in a step.
 */
#include "PlayerScene.h"

namespace playertest {
namespace {

// --- Development editor: keys and clicks ---

class EditorWalkAroundTest : public PlayerScene {
 protected:
  // The PlayerScene constructor resets the Application, so the platform can only be set after it,
  // which is when gtest calls SetUp. The base destructor resets it again.
  void SetUp() override { fw::Application::SetPlatform(fw::PlatformKind::DevelopmentEditor); }
};

TEST_F(EditorWalkAroundTest, HoldingDTurnsSixtyDegreesInAll) {
  Tamsel* p = Spawn();
  StartWalkAround(p);
  ASSERT_EQ(p->GetStatus(), Status::LookingAround);
  const float yaw0 = Yaw(p);
  fw::Input::FeedKey(fw::KeyCode::D, true);
  Step(60);
  fw::Input::FeedKey(fw::KeyCode::D, false);
  const float held = Yaw(p) - yaw0;
  EXPECT_NEAR(held, 35, 1.0) << "about two thirds still to come";
  // What was applied and what is pending must add up to all that the key asked for: 1 degree a
  // frame over 60 frames.
  EXPECT_NEAR(held + p->GetTurnTargetOffset(), 60, 1e-2);
  // The offset shrinks by a fraction of itself each frame and only approaches 0, hence the long
  // run and the tolerances below.
  Step(600);
  EXPECT_NEAR(Yaw(p) - yaw0, 60, 0.05);
  EXPECT_NEAR(p->GetTurnTargetOffset(), 0, 0.05);
}

TEST_F(EditorWalkAroundTest, KeysTurnAndTiltEachWay) {
  struct Case {
    fw::KeyCode key;
    float turn, tilt;  // after one second held and the rest applied
  };
  // Positive turn is to the right and positive tilt is downwards. S comes before W so that the
  // second tilt takes back the first, and Q stands for a key without a gesture.
  const Case cases[] = {{fw::KeyCode::D, 60, 0}, {fw::KeyCode::A, -60, 0}, {fw::KeyCode::S, 0, 60},
                        {fw::KeyCode::W, 0, -60}, {fw::KeyCode::Q, 0, 0}};
  Tamsel* p = Spawn();
  StartWalkAround(p);
  for (const Case& c : cases) {
    const float yaw0 = Yaw(p), pitch0 = CameraPitch();
    fw::Input::FeedKey(c.key, true);
    Step(60);
    fw::Input::FeedKey(c.key, false);
    // All cases share one character, so the rest of this turn or tilt must run out here or it
    // would leak into the next case's readings.
    Step(900);
    EXPECT_NEAR(Signed(Yaw(p) - yaw0), c.turn, 0.1) << static_cast<int>(c.key);
    EXPECT_NEAR(CameraPitch() - pitch0, c.tilt, 0.1) << static_cast<int>(c.key);
  }
}

TEST_F(EditorWalkAroundTest, TiltIsHeldWithinTheLimitAndComesBackAtOnce) {
  Tamsel* p = Spawn();
  StartWalkAround(p);
  fw::Input::FeedKey(fw::KeyCode::S, true);
  // The lowest value CameraPitch can return, so the first reading replaces it. The maximum is
  // followed frame by frame because an overshoot might be gone by the end.
  float maxPitch = -90;
  for (int i = 0; i < 600; ++i) {
    Step();
    maxPitch = std::max(maxPitch, CameraPitch());
  }
  EXPECT_LE(maxPitch, p->GetMaxTiltAngle() + 1e-2f);
  EXPECT_NEAR(CameraPitch(), 85, 0.1) << "it gets to the limit";
  fw::Input::FeedKey(fw::KeyCode::S, false);
  Step();
  // Nothing was stored up while pushing against the limit: W lifts the view in its first frame.
  const float before = CameraPitch();
  fw::Input::FeedKey(fw::KeyCode::W, true);
  Step();
  EXPECT_LT(CameraPitch(), before - 0.01f);
  fw::Input::FeedKey(fw::KeyCode::W, false);
  Step(600);
  // One frame of W is worth 1 degree, so the view settles near 84, just below the limit of 85.
  EXPECT_GT(CameraPitch(), 80);
  EXPECT_LT(CameraPitch(), 85);
}

TEST_F(EditorWalkAroundTest, ClickOnTheGroundWalksThereAndLooksAroundAgain) {
  Tamsel* p = Spawn({}, {0, 0, 30});
  StartWalkAround(p);
  // Worked out before the click is stepped, from the camera pose that the click's own ray will
  // use.
  const Vec3 target = GroundUnder(640, kH - 200);
  // More than 20 units take over 3 s at 6 units a second, while the checks made on the way last
  // only about half a second, so they all fall within the walk.
  ASSERT_GT(DistanceXZ(target, p->transform()->position()), 20);
  fw::Input::FeedMouseMove(640, kH - 200);
  fw::Input::FeedMouseButton(0, true);
  Step();
  EXPECT_EQ(p->GetStatus(), Status::Walking);
  EXPECT_TRUE(p->IsMovingToLocation());
  EXPECT_LT(DistanceXZ(Agent(p)->destination(), target), 0.6f);
  fw::Input::FeedMouseButton(0, false);
  Step();

  // Clicks on the way are not taken.
  Step(20);
  Click(300, kH - 300);
  EXPECT_LT(DistanceXZ(Agent(p)->destination(), target), 0.6f);
  // Keys neither.
  fw::Input::FeedKey(fw::KeyCode::A, true);
  Step(10);
  fw::Input::FeedKey(fw::KeyCode::A, false);
  // An exact 0 shows that nothing was ever added; an offset that had been added and was fading
  // would not pass.
  EXPECT_EQ(p->GetTurnTargetOffset(), 0);

  ASSERT_TRUE(StepUntil(20, [&] { return p->GetStatus() != Status::Walking; }));
  EXPECT_EQ(p->GetStatus(), Status::LookingAround);
  EXPECT_FALSE(p->IsMovingToLocation());
  EXPECT_LE(DistanceXZ(p->transform()->position(), target), Passenger::POSITIONMARGIN + 0.01f);

  // Gestures work again.
  fw::Input::FeedKey(fw::KeyCode::D, true);
  Step();
  fw::Input::FeedKey(fw::KeyCode::D, false);
  // One frame of D adds 1 degree and works off a thirtieth of it, which leaves about 0.97.
  EXPECT_GT(p->GetTurnTargetOffset(), 0.9f);
}

TEST_F(EditorWalkAroundTest, ClickOnSkyOrWidgetDoesNothing) {
  MakeWidget();
  Tamsel* p = Spawn({}, {0, 0, 30});
  StartWalkAround(p);
  Click(640, 50);  // above the horizon
  EXPECT_EQ(p->GetStatus(), Status::LookingAround);
  EXPECT_FALSE(p->IsMovingToLocation());
  Click(150, kH - 110);  // the ground is under the widget
  EXPECT_EQ(p->GetStatus(), Status::LookingAround);
  EXPECT_FALSE(p->IsMovingToLocation());
  // At the same height as the click before, but x = 640 lies beyond the widget's right edge at
  // 300, so only the widget explains the different outcome.
  Click(640, kH - 110);  // beside it
  EXPECT_EQ(p->GetStatus(), Status::Walking);
}

TEST_F(EditorWalkAroundTest, ClickWalksOnlyWhileLookingAround) {
  Tamsel* p = Spawn({}, {0, 0, 30});
  Click(640, kH - 200);
  EXPECT_EQ(p->GetStatus(), Status::Idling) << "no ticket, and no gesture outside the walk-around";
  EXPECT_FALSE(p->IsMovingToLocation());
  // Set directly, without StartWalkAround: the status alone is enough for clicks to be taken, and
  // WalkingAround accepts them as well as LookingAround.
  p->SetStatus(Status::WalkingAround);
  Click(640, kH - 200);
  EXPECT_TRUE(p->IsMovingToLocation());
}

TEST_F(EditorWalkAroundTest, WalkToAPointDropsEarlierArrivalListeners) {
  Tamsel* p = Spawn({}, {0, 0, 30});
  int earlier = 0;
  // Stands for a listener left over from an earlier trip, which must not be told about this one.
  p->ArrivedWaitingPoint.AddListener(nullptr, [&] { ++earlier; });
  StartWalkAround(p);
  Click(640, kH - 200);
  ASSERT_TRUE(StepUntil(20, [&] { return p->GetStatus() == Status::LookingAround; }));
  EXPECT_EQ(earlier, 0);
}

// --- Desktop player and other platforms: no gestures ---

class NoGestureTest : public PlayerScene, public ::testing::WithParamInterface<fw::PlatformKind> {};

TEST_P(NoGestureTest, KeysClicksAndTouchesDoNothing) {
  fw::Application::SetPlatform(GetParam());
  Tamsel* p = Spawn({}, {0, 0, 30});
  StartWalkAround(p);
  const float pitch0 = CameraPitch();
  fw::Input::FeedKey(fw::KeyCode::D, true);
  fw::Input::FeedKey(fw::KeyCode::S, true);
  Step(30);
  fw::Input::FeedKey(fw::KeyCode::D, false);
  fw::Input::FeedKey(fw::KeyCode::S, false);
  // Clicks and taps each come twice in quick succession, so that a double tap would also be
  // noticed on these platforms.
  Click(640, kH - 200);
  Click(640, kH - 200);
  TouchTap(640, kH - 200);
  TouchTap(640, kH - 200);
  EXPECT_EQ(p->GetStatus(), Status::LookingAround);
  EXPECT_FALSE(p->IsMovingToLocation());
  EXPECT_NEAR(Yaw(p), 0, 1e-3);
  EXPECT_NEAR(CameraPitch(), pitch0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Platforms, NoGestureTest,
                         ::testing::Values(fw::PlatformKind::DesktopPlayer, fw::PlatformKind::Other));

// --- Touch device: swipes and double taps ---

class TouchWalkAroundTest : public PlayerScene {
 protected:
  void SetUp() override { fw::Application::SetPlatform(fw::PlatformKind::TouchDevice); }
};

// A tap starts a walk only if it ends soon after the previous touch end. Here 18 frames, 0.3 s,
// are soon enough, while the first tap ends 62 frames after the start and is not. The two taps are
// at different points to show which one sets the goal.
TEST_F(TouchWalkAroundTest, DoubleTapWalksToTheSecondTapsPoint) {
  Tamsel* p = Spawn({}, {0, 0, 30});
  StartWalkAround(p);
  Step(60);
  TouchTap(300, kH - 150);  // ends 1 s into the walk-around: a first tap only
  EXPECT_EQ(p->GetStatus(), Status::LookingAround);
  Step(16);  // the second tap ends 0.3 s after the first
  const Vec3 second = GroundUnder(900, kH - 200);
  TouchTap(900, kH - 200);
  EXPECT_EQ(p->GetStatus(), Status::Walking);
  EXPECT_TRUE(p->IsMovingToLocation());
  EXPECT_LT(DistanceXZ(Agent(p)->destination(), second), 0.6f);
  ASSERT_TRUE(StepUntil(20, [&] { return p->GetStatus() == Status::LookingAround; }));
  EXPECT_LE(DistanceXZ(p->transform()->position(), second), Passenger::POSITIONMARGIN + 0.01f);
}

TEST_F(TouchWalkAroundTest, SingleTapLongAfterTheLastTouchDoesNothing) {
  Tamsel* p = Spawn({}, {0, 0, 30});
  StartWalkAround(p);
  Step(60);
  TouchTap(640, kH - 200);
  Step(120);  // 2 s later
  TouchTap(640, kH - 200);
  EXPECT_EQ(p->GetStatus(), Status::LookingAround);
  EXPECT_FALSE(p->IsMovingToLocation());
}

TEST_F(TouchWalkAroundTest, FirstTapSoonAfterTheStartCounts) {
  Tamsel* p = Spawn({}, {0, 0, 30});
  StartWalkAround(p);
  // With the two frames of the tap itself, its end comes 12 frames, 0.2 s, after the start.
  Step(10);
  TouchTap(640, kH - 200);
  EXPECT_EQ(p->GetStatus(), Status::Walking) << "the counter starts at 0 when the walk-around begins";
}

TEST_F(TouchWalkAroundTest, OnlyTheTouchBegunOverAWidgetIsIgnored) {
  MakeWidget();
  Tamsel* p = Spawn({}, {0, 0, 30});
  StartWalkAround(p);
  // Lets enough time pass since the start for the next tap to count as a first one only.
  Step(60);
  TouchTap(640, kH - 200);
  Step(10);
  TouchTap(150, kH - 110);  // a quick second tap, on the widget
  EXPECT_EQ(p->GetStatus(), Status::LookingAround);
  Step(10);
  const Vec3 ground = GroundUnder(700, kH - 150);
  // Ends 12 frames after the tap on the widget and 24 frames, 0.4 s, after the first tap on the
  // ground.
  TouchTap(700, kH - 150);  // quick again, on the ground
  EXPECT_EQ(p->GetStatus(), Status::Walking);
  EXPECT_LT(DistanceXZ(Agent(p)->destination(), ground), 0.6f);
}

TEST_F(TouchWalkAroundTest, TouchBegunBeforeTheWalkAroundIsNotATap) {
  // The finger that presses the walk-around button lifts once the walk-around has begun.
  Tamsel* p = Spawn({}, {0, 0, 30});
  p->SetStatus(Status::ArrivedDestination);
  fw::Input::FeedTouch(0, fw::TouchPhase::Began, 640, kH - 200);
  Step();
  StartWalkAround(p);
  // This end falls in the first frame of the walk-around, where its timing alone would let it pass
  // as a tap. It is turned down because the touch began earlier.
  fw::Input::FeedTouch(0, fw::TouchPhase::Ended, 640, kH - 200);
  Step();
  EXPECT_EQ(p->GetStatus(), Status::LookingAround);
  EXPECT_FALSE(p->IsMovingToLocation());
  Step(10);
  TouchTap(640, kH - 200);  // its end still counts as the last touch end
  EXPECT_EQ(p->GetStatus(), Status::Walking);
}

TEST_F(TouchWalkAroundTest, TapsDuringTheWalkAreNotTakenAndSwipesWorkAfterIt) {
  Tamsel* p = Spawn({}, {0, 0, 30});
  StartWalkAround(p);
  Step(10);
  const Vec3 target = GroundUnder(640, kH - 200);
  TouchTap(640, kH - 200);
  ASSERT_EQ(p->GetStatus(), Status::Walking);
  Step(5);
  TouchTap(200, kH - 150);
  Step(5);
  // Ends 7 frames after the previous tap, quick enough for a double tap, so only the walk in
  // progress keeps it from changing the goal.
  TouchTap(200, kH - 150);
  EXPECT_LT(DistanceXZ(Agent(p)->destination(), target), 0.6f);
  // Nor swipes.
  fw::Input::FeedTouch(0, fw::TouchPhase::Began, 640, 360);
  Step();
  fw::Input::FeedTouch(0, fw::TouchPhase::Moved, 700, 360);
  Step();
  fw::Input::FeedTouch(0, fw::TouchPhase::Ended, 700, 360);
  Step();
  EXPECT_EQ(p->GetTurnTargetOffset(), 0);

  ASSERT_TRUE(StepUntil(20, [&] { return p->GetStatus() == Status::LookingAround; }));
  EXPECT_FALSE(p->IsMovingToLocation());
  fw::Input::FeedTouch(0, fw::TouchPhase::Began, 640, 360);
  Step();
  fw::Input::FeedTouch(0, fw::TouchPhase::Moved, 700, 360);
  Step();
  // The finger moved 60 pixels, which adds 10 degrees; one frame works off a thirtieth of that and
  // leaves about 9.67.
  EXPECT_GT(p->GetTurnTargetOffset(), 9);
}

// One frame's finger movement (pixels, up and right positive) and the angles it adds.
struct SwipeCase {
  float dx, dy;
  float turn, tilt;
};
// Lets gtest print the movement in a failure message in place of the raw bytes of the struct.
void PrintTo(const SwipeCase& c, std::ostream* os) { *os << "swipe (" << c.dx << ", " << c.dy << ")"; }

class SwipeTest : public PlayerScene, public ::testing::WithParamInterface<SwipeCase> {
 protected:
  void SetUp() override { fw::Application::SetPlatform(fw::PlatformKind::TouchDevice); }
};

TEST_P(SwipeTest, AddsSmallOrLargeAngles) {
  const SwipeCase& c = GetParam();
  Tamsel* p = Spawn();
  StartWalkAround(p);
  Step(5);
  fw::Input::FeedTouch(0, fw::TouchPhase::Began, 640, 360);
  Step();
  // Read after the Began frame, so that the differences below hold only what the movement caused.
  const float yaw0 = Yaw(p), pitch0 = CameraPitch();
  // Touch positions count y from the top while dy counts upwards, so dy is subtracted.
  fw::Input::FeedTouch(0, fw::TouchPhase::Moved, 640 + c.dx, 360 - c.dy);
  Step();
  // What was applied in the frame plus what is still to come.
  EXPECT_NEAR(Signed(Yaw(p) - yaw0) + p->GetTurnTargetOffset(), c.turn, 1e-3);
  EXPECT_NEAR(CameraPitch() - pitch0 + p->GetTiltTargetOffset(), c.tilt, 1e-3);
  if (c.tilt != 0) {
    // The first frame applies kDt / 0.5, one thirtieth, of the offset: of 10 degrees about 0.33
    // are done and 9.67 are left.
    EXPECT_NEAR(p->GetTiltTargetOffset(), c.tilt * (1 - kDt / 0.5f), 1e-3);
  }
}

// The size of the movement picks the step: 5 pixels add nothing, 30 and 50 add 1 degree, 60 add
// 10. Each axis is judged by itself, so (30, 60) turns by 1 and tilts by -10. Moving up lifts the
// view, which is a negative tilt.
INSTANTIATE_TEST_SUITE_P(Swipes, SwipeTest,
                         ::testing::Values(SwipeCase{0, 30, 0, -1}, SwipeCase{0, 60, 0, -10},
                                           SwipeCase{0, -30, 0, 1}, SwipeCase{0, -60, 0, 10},
                                           SwipeCase{0, 50, 0, -1}, SwipeCase{0, 5, 0, 0},
                                           SwipeCase{30, 0, 1, 0}, SwipeCase{60, 0, 10, 0},
                                           SwipeCase{-30, 0, -1, 0}, SwipeCase{-60, 0, -10, 0},
                                           SwipeCase{-5, 0, 0, 0}, SwipeCase{30, 60, 1, -10},
                                           SwipeCase{-60, -30, -10, 1}));

}  // namespace
}  // namespace playertest
