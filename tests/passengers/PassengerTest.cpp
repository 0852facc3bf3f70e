/*
 * Runs a passenger through taps, walks, rides, photos and walk-arounds in a stepped world, and
 * checks its status, events and components after each. The fixture supplies one passenger at the
 * origin with an agent, an audio source and a ticket; a test feeds input or calls a method, steps
 * frames and reads the result. Most of the timing checks rest on frames of 1/60 s, so a frame
 * count in Step stands for a time. Scaled and real time are kept apart on purpose: settling, the
 * flash and the walk-around timer have to run on when the time scale is 0. Listeners are added
 * before the call that raises the event, because some events come within that call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/JsonStateWriter.h"

#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "game/cameras/FPCameraController.h"
#include "game/core/LevelManager.h"
#include "rides/RideScene.h"

using namespace ridetest;
using fw::game::FPCameraController;
using fw::game::LevelManager;
using PStatus = Passenger::Status;

namespace {

// Holds the passenger under test and short ways to its components. The ticket pointer belongs to
// the base fixture and follows the passenger made last, so a test that makes a second one has to
// save and restore it before using Trigger().
class PassengerTest : public RideScene {
 protected:
  void SetUp() override {
    MakeGround();
    p = MakePassenger({0, 0, 0});
    // One frame lets the new components start before a test looks at them.
    Step();
  }
  fw::NavMeshAgent* Agent() const { return p->GetComponent<fw::NavMeshAgent>(); }
  fw::AudioSource* Src() const { return p->GetComponent<fw::AudioSource>(); }
  fw::SphereCollider* Trigger() const { return ticket->GetComponent<fw::SphereCollider>(); }
  // The listener keeps a reference to n, so the counter has to outlive every raise of the event.
  void Count(fw::Event& e, int& n) {
    e.AddListener(nullptr, [&n] { ++n; });
  }

  Passenger* p = nullptr;
};

// The statuses are compared by number as well, so putting a new one in the middle of the enum
// fails here.
TEST_F(PassengerTest, StartsIdlingWithTheIdleLoopAndItsDefaultSettings) {
  EXPECT_EQ(static_cast<int>(PStatus::Idling), 0);
  EXPECT_EQ(static_cast<int>(PStatus::WaitingCar), 1);
  EXPECT_EQ(static_cast<int>(PStatus::Walking), 2);
  EXPECT_EQ(static_cast<int>(PStatus::RidingCar), 3);
  EXPECT_EQ(static_cast<int>(PStatus::ArrivedDestination), 4);
  EXPECT_EQ(static_cast<int>(PStatus::WalkingAround), 5);
  EXPECT_EQ(static_cast<int>(PStatus::LookingAround), 6);
  EXPECT_FLOAT_EQ(Passenger::fire1ScreenRatio, 0.6f);
  EXPECT_FLOAT_EQ(Passenger::POSITIONMARGIN, 10);
  EXPECT_FLOAT_EQ(p->mass, 50);
  EXPECT_FLOAT_EQ(p->waitingPointSettleTime, 0.5f);
  EXPECT_EQ(p->commandsPerSecond, 2);
  EXPECT_FLOAT_EQ(p->photoTakingXOffset, 3);
  EXPECT_EQ(p->GetStatus(), PStatus::Idling);
  EXPECT_EQ(p->GetTicket(), ticket);
  ASSERT_TRUE(Src()->clip);
  EXPECT_EQ(Src()->clip->name(), "idling");
  EXPECT_TRUE(Src()->loop);
  EXPECT_TRUE(Src()->clipPlaying());
}

// One tap and whether it should call a car. The line between taken and ignored lies at 0.6 of the
// screen height: 720 * 0.6 = 432 pixels from the bottom, which is why the cases use 431 and 433.
struct TapCase {
  const char* what;
  fw::PlatformKind platform;
  bool mouse;         // press the mouse at the height
  bool touch;         // put a finger down at the height
  float height;       // pixels from the bottom of 720
  float timeScale;
  bool taken;
};

TEST_F(PassengerTest, TapsCountOnlyLowOnTheScreenAtFullSpeedOnTheirPlatformsPointer) {
  const TapCase cases[] = {
      {"lower part, desktop", fw::PlatformKind::DesktopPlayer, true, false, 100, 1, true},
      {"just below the line", fw::PlatformKind::DevelopmentEditor, true, false, 431, 1, true},
      {"just above the line", fw::PlatformKind::DesktopPlayer, true, false, 433, 1, false},
      {"upper part", fw::PlatformKind::DesktopPlayer, true, false, 600, 1, false},
      {"game paused", fw::PlatformKind::DesktopPlayer, true, false, 100, 0, false},
      {"slow motion", fw::PlatformKind::DesktopPlayer, true, false, 100, 0.5f, false},
      {"touch device, finger low", fw::PlatformKind::TouchDevice, false, true, 100, 1, true},
      {"touch device, finger high", fw::PlatformKind::TouchDevice, false, true, 600, 1, false},
      {"touch device, mouse only", fw::PlatformKind::TouchDevice, true, false, 100, 1, false},
      {"other platform", fw::PlatformKind::Other, true, false, 100, 1, false},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.what);
    // This resets the passenger alone; the ticket is reset at the end of the loop by
    // CancelCallCar.
    p->SetStatus(PStatus::Idling);
    fw::Application::SetPlatform(c.platform);
    fw::Time::SetTimeScale(c.timeScale);
    // Two commands per second means 0.5 s between them, and 40 frames are about 0.67 s.
    Step(40);  // past the rate limit
    if (c.mouse) Press(c.height);
    // Touches are fed with y counted from the top, so a height of 100 becomes 720 - 100 = 620.
    if (c.touch) fw::Input::FeedTouch(0, fw::TouchPhase::Began, 640, 720 - c.height);
    Step();
    EXPECT_EQ(p->GetStatus(), c.taken ? PStatus::WaitingCar : PStatus::Idling);
    EXPECT_EQ(Trigger()->enabled(), c.taken) << "the call opens the ticket's trigger sphere";
    if (c.mouse) Release();
    if (c.touch) fw::Input::FeedTouch(0, fw::TouchPhase::Ended, 640, 720 - c.height);
    // Full speed and a frame with the pointer up come before the next case, so its press counts as
    // a new one.
    fw::Time::SetTimeScale(1);
    Step();
    // Without this the trigger sphere opened by a taken case would still be enabled in the next,
    // and a case that expects no call would fail on it.
    ticket->CancelCallCar();
  }
}

// Each accepted command toggles between calling and cancelling. With 0.5 s between commands, the
// 75 frames (1.25 s) hold changes at about 0, 0.5 and 1.0 s; a fourth would need 1.5 s.
TEST_F(PassengerTest, HoldingTheTapCallsCancelsAndCallsAgainAtTheRateLimit) {
  std::vector<std::pair<double, PStatus>> changes;
  PStatus last = p->GetStatus();
  Press(100);
  for (int f = 0; f < 75; ++f) {
    Step();
    if (p->GetStatus() != last) {
      last = p->GetStatus();
      changes.emplace_back(fw::Time::time(), last);
    }
  }
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].second, PStatus::WaitingCar);
  EXPECT_EQ(changes[1].second, PStatus::Idling);
  EXPECT_EQ(changes[2].second, PStatus::WaitingCar);
  // The tolerance of one and a half frames covers a change that falls on the frame next to the
  // exact half second.
  EXPECT_NEAR(changes[1].first - changes[0].first, 0.5, 1.5 / 60);
  EXPECT_NEAR(changes[2].first - changes[1].first, 0.5, 1.5 / 60);
  EXPECT_TRUE(Trigger()->enabled());
  EXPECT_FLOAT_EQ(Trigger()->radius, 50);
}

// Two reasons to ignore a tap are tried in turn: a passenger that is idling but has lost its
// ticket, and one that has a ticket but is in a status where calling makes no sense.
TEST_F(PassengerTest, TapsWithoutATicketOrInOtherStatusesDoNothing) {
  p->SetStatus(PStatus::Walking);  // both read the same pointer
  // MakePassenger points ticket at the new passenger's ticket. The first one is kept here so that
  // the Destroy below hits the second passenger's, and Trigger() can afterwards look at the first
  // one's again.
  Ticket* mine = ticket;
  Passenger* lone = MakePassenger({20, 0, 0}, "P0002");
  // Its own ticket is made by the fixture; take it away again.
  fw::Component::Destroy(ticket->gameObject());
  ticket = mine;
  Step(40);
  Press(100);
  Step();
  EXPECT_EQ(lone->GetStatus(), PStatus::Idling);
  Release();
  for (PStatus st : {PStatus::Walking, PStatus::ArrivedDestination, PStatus::LookingAround}) {
    p->SetStatus(st);
    Step(40);
    Press(100);
    Step();
    EXPECT_EQ(p->GetStatus(), st);
    Release();
    Step();
  }
  // This reads the first passenger's ticket, restored above, so it covers the taps made in the
  // three statuses of the loop.
  EXPECT_FALSE(Trigger()->enabled());
}

// Arrival has two stages: coming within POSITIONMARGIN (10) of the destination, then waiting out
// the settle time. The event comes at the end of the second stage, and the status is left for its
// listeners to change.
TEST_F(PassengerTest, AWalkSettlesInRealTimeAfterComingWithinTheMarginAndReportsWhileStillWalking) {
  int arrived = 0;
  double arrivedAt = 0;
  PStatus statusSeen = PStatus::Idling;
  p->ArrivedWaitingPoint.AddListener(nullptr, [&] {
    ++arrived;
    arrivedAt = fw::Time::real();
    statusSeen = p->GetStatus();
  });
  p->GotoLocation({0, 0, 60}, 0.5f, false);
  EXPECT_EQ(p->GetStatus(), PStatus::Walking);
  EXPECT_EQ(Src()->clip->name(), "steps");
  double within = -1;
  ASSERT_TRUE(StepUntil(20, [&] {
    // Notes the first moment within the margin, measured to the agent's own destination rather
    // than to the point passed in. The event is then expected 0.5 s of real time later, give or
    // take two and a half frames.
    if (within < 0 && glm::distance(Agent()->destination(), p->transform()->position()) <= 10)
      within = fw::Time::real();
    return arrived > 0;
  }));
  EXPECT_EQ(statusSeen, PStatus::Walking);
  EXPECT_NEAR(arrivedAt - within, 0.5, 2.5 / 60);
  // The margin begins at z = 60 - 10 = 50, which leaves 2 units for the overshoot.
  EXPECT_LT(p->transform()->position().z, 52) << "it stops at the margin, short of the point";
  EXPECT_FALSE(Agent()->enabled());
  EXPECT_FALSE(Src()->clipPlaying()) << "footsteps stopped, idle loop not resumed";
  EXPECT_EQ(p->GetArrivalPosition(), p->transform()->position());
  // One more second shows that the event is not raised again while the status is still Walking.
  Step(60);
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(p->GetStatus(), PStatus::Walking) << "nothing but a listener changes it";
}

// The third argument of GotoLocation picks the event: true raises ArrivedDestination, false
// ArrivedWaitingPoint. Only the destination kind changes the status by itself, and it does so
// after the listeners, which still see Walking.
TEST_F(PassengerTest, ArrivingAtADestinationRaisesTheEventBeforeTheStatusChanges) {
  PStatus statusSeen = PStatus::Idling;
  int arrived = 0, waiting = 0;
  p->ArrivedDestination.AddListener(nullptr, [&] {
    ++arrived;
    statusSeen = p->GetStatus();
  });
  Count(p->ArrivedWaitingPoint, waiting);
  p->GotoLocation({30, 0, 0}, 0, true);
  ASSERT_TRUE(StepUntil(20, [&] { return arrived > 0; }));
  EXPECT_EQ(statusSeen, PStatus::Walking);
  EXPECT_EQ(p->GetStatus(), PStatus::ArrivedDestination);
  EXPECT_EQ(waiting, 0);
}

// The target is 5 units off, inside the margin of 10, so settling begins at once. One frame plus
// 50 frozen ones make 0.85 s, short of the 1 s settle time; 15 more make 1.1 s and pass it.
TEST_F(PassengerTest, SettlingRunsOnWhileTheGameIsFrozen) {
  int arrived = 0;
  Count(p->ArrivedWaitingPoint, arrived);
  p->GotoLocation({0, 0, 5}, 1.0f, false);  // already within the margin
  Step();
  fw::Time::SetTimeScale(0);
  Step(50);
  EXPECT_EQ(arrived, 0);
  Step(15);
  EXPECT_EQ(arrived, 1);
}

// If the first walk were still pending it would raise the event a second time during the extra 60
// frames, or the arrival would lie far from the second target. The bound of 10.5 is the margin of
// 10 plus a little slack.
TEST_F(PassengerTest, ANewWalkReplacesTheOneUnderWay) {
  int arrived = 0;
  Count(p->ArrivedWaitingPoint, arrived);
  p->GotoLocation({0, 0, 80}, 0, false);
  Step(10);
  p->GotoLocation({40, 0, 0}, 0, false);
  ASSERT_TRUE(StepUntil(20, [&] { return arrived > 0; }));
  Step(60);
  EXPECT_EQ(arrived, 1);
  EXPECT_LT(glm::distance(p->GetArrivalPosition(), Vec3{40, 0, 0}), 10.5f);
}

// This passenger is built by hand without a NavMeshAgent. With nothing to walk it and a settle
// time of 0, the event is raised before GotoLocation returns, so the listener has to be in place
// by then.
TEST_F(PassengerTest, WithoutAnAgentTheWalkSettlesWhereItStands) {
  fw::GameObject* g = s.CreateObject("P0002");
  g->transform()->SetPosition({7, 0, 7});
  Passenger* still = g->AddComponent<Passenger>();
  Step();
  int arrived = 0;
  Count(still->ArrivedWaitingPoint, arrived);
  still->GotoLocation({100, 0, 100}, 0, false);
  EXPECT_EQ(arrived, 1) << "settles within the call";
  EXPECT_EQ(still->transform()->position(), (Vec3{7, 0, 7}));
}

// Moving the passenger is the agent's job before and during a walk, while the rigid body exists
// from getting off until the next boarding. The test follows both through a ride, a walk and a
// second ride.
TEST_F(PassengerTest, BoardingAndGettingOffSwitchBetweenAgentAndAFreshUprightBody) {
  Car* car = MakeCar("C0001", {5, 0, 0});
  Step();
  int boarded = 0, gotOff = 0;
  Count(p->BoardedCar, boarded);
  Count(p->GotOffCar, gotOff);
  // A null car is ignored: no event and no change of status.
  p->BoardCar(nullptr);
  EXPECT_EQ(boarded, 0);
  EXPECT_EQ(p->GetStatus(), PStatus::Idling);

  p->BoardCar(car);
  EXPECT_EQ(boarded, 1);
  EXPECT_EQ(p->GetStatus(), PStatus::RidingCar);
  EXPECT_EQ(p->GetCarBoarded(), car);
  EXPECT_FALSE(Agent()->enabled());
  EXPECT_EQ(p->GetComponent<fw::Rigidbody>(), nullptr) << "no body before the first ride ends";
  EXPECT_FALSE(Trigger()->enabled()) << "a ticket that did not find this car has no ride to check";

  PStatus seen = PStatus::RidingCar;
  // Added after the first counter, this listener records the status at the moment of the event,
  // which the check after the call could not tell apart from a later change.
  p->GotOffCar.AddListener(nullptr, [&] { seen = p->GetStatus(); });
  p->GetOffCar();
  EXPECT_EQ(gotOff, 1);
  EXPECT_EQ(seen, PStatus::Idling) << "idling before the listeners run";
  EXPECT_EQ(p->GetCarBoarded(), nullptr);
  EXPECT_EQ(Src()->clip->name(), "idling");
  auto* rb = p->GetComponent<fw::Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_FLOAT_EQ(rb->mass, 50);
  EXPECT_TRUE(rb->useGravity);
  EXPECT_EQ(rb->constraints, fw::RigidbodyConstraints::FreezeRotation);
  EXPECT_FALSE(Agent()->enabled()) << "stays off until the next walk";

  // The next walk may turn about the vertical only; the next boarding drops the body again.
  p->GotoLocation({0, 0, 30}, 0, false);
  EXPECT_EQ(rb->constraints, fw::RigidbodyConstraints::FreezeRotationX | fw::RigidbodyConstraints::FreezeRotationZ);
  EXPECT_TRUE(Agent()->enabled());
  // The other effects of boarding are read straight after the call, but the removal of the body is
  // looked for one frame later.
  p->BoardCar(car);
  Step();
  EXPECT_EQ(p->GetComponent<fw::Rigidbody>(), nullptr);
}

// After a ride the passenger walks with a body. A lamp post put up after the mesh was built stands
// on her straight line to the car, more than the margin short of it: she gets round and settles.
TEST_F(PassengerTest, AfterARideTheWalkGetsRoundAPostTheMeshDoesNotKnowAndSettles) {
  // The car serves only to give the passenger a body: boarding and getting off at once leaves the
  // Rigidbody behind that the walk has to cope with.
  Car* car = MakeCar("C0001", {30, 0, 0});
  Step();
  p->BoardCar(car);
  p->GetOffCar();
  ASSERT_NE(p->GetComponent<fw::Rigidbody>(), nullptr);
  fw::GameObject* post = s.CreateObject("Lamp Post");
  post->transform()->SetPosition({0, 0, 20});
  auto* pole = post->AddComponent<fw::BoxCollider>();
  pole->size = {0.6f, 8, 0.6f};
  pole->center = {0, 4, 0};
  int arrived = 0;
  Count(p->ArrivedWaitingPoint, arrived);
  // The walk may settle from z = 40 - 10 = 30 on. The post at z = 20 lies before that, so a
  // passenger held at the post cannot pass for one that has arrived.
  p->GotoLocation({0, 0, 40}, 0, false);
  EXPECT_TRUE(StepUntil(20, [&] { return arrived > 0; }))
      << "still walking at z = " << p->transform()->position().z;
  EXPECT_GT(p->transform()->position().z, 30) << "settled past the post";
}

// The flash sits below the passenger's camera and starts switched off. With a delay of 3 s, 170
// frames (2.83 s) are too few and 190 (3.17 s) are enough, even at time scale 0.
TEST_F(PassengerTest, TheFlashGoesOutAfterItsDelayInRealTimeEvenWhilePaused) {
  fw::GameObject* cam = s.CreateObject("Main Camera", p->transform());
  fw::GameObject* flash = s.CreateObject("Flash", cam->transform());
  flash->SetActive(false);
  fw::Time::SetTimeScale(0);
  p->TurnFlashOn(true, 3);
  EXPECT_TRUE(flash->activeSelf());
  Step(170);
  EXPECT_TRUE(flash->activeSelf());
  Step(20);
  EXPECT_FALSE(flash->activeSelf());
  Step(200);
  EXPECT_FALSE(flash->activeSelf()) << "the delayed switch does not toggle again";
  p->TurnFlashOn(true, 0);
  Step(300);
  EXPECT_TRUE(flash->activeSelf()) << "no delay: no switch back";
}

// The 90 frames (1.5 s) run past the delay of 1 s, so both the first switch and the delayed one
// meet the missing object, and the camera must not be switched in its place.
TEST_F(PassengerTest, WithoutAFlashObjectNothingHappens) {
  fw::GameObject* cam = s.CreateObject("Main Camera", p->transform());
  p->TurnFlashOn(true, 1);
  Step(90);
  EXPECT_TRUE(cam->activeSelf());
}

// WalkAroundFinished may be raised many times for one walk: once per frame while Escape is held,
// then once by the timer. Ten held frames and the timer make 11, so a listener has to bear
// repeats.
TEST_F(PassengerTest, TheCancelButtonEndsTheWalkAroundEveryFrameAndTheTimerOnceMore) {
  int finished = 0;
  Count(p->WalkAroundFinished, finished);
  fw::Time::SetTimeScale(0);
  p->WalkAroundAtLocation({10, 0, 10}, fw::math::Euler(0, 45, 0), 2);
  EXPECT_EQ(p->GetStatus(), PStatus::LookingAround);
  // The walk-around needs running time, so it sets the scale to 1; by the time its timer has
  // fired, the earlier 0 is back.
  EXPECT_FLOAT_EQ(fw::Time::timeScale(), 1);
  fw::Input::FeedKey(fw::KeyCode::Escape, true);
  Step(10);
  EXPECT_EQ(finished, 10);
  fw::Input::FeedKey(fw::KeyCode::Escape, false);
  Step(10);
  EXPECT_EQ(finished, 10);
  ASSERT_TRUE(StepUntil(3, [&] { return finished == 11; }));
  EXPECT_FLOAT_EQ(fw::Time::timeScale(), 0);
  // Real time here includes the frame stepped in SetUp, so the accepted range is 2 s to about 2.07
  // s rather than exactly the timer's 2 s.
  EXPECT_NEAR(fw::Time::real(), 2 + 2.0 / 60, 2.0 / 60);
}

// Placement happens within the call, so no frame is stepped. A start 20 units above the ground is
// dropped onto the mesh, with 0.6 allowed on each axis; one too far off keeps the position and
// rotation it was given.
TEST_F(PassengerTest, TheWalkAroundStartsOnTheMeshWhenOneIsNearEnough) {
  fw::Time::SetTimeScale(0);
  p->WalkAroundAtLocation({20, 20, 20}, fw::Quat{1, 0, 0, 0}, 100);
  Vec3 onMesh = p->transform()->position();
  EXPECT_NEAR(onMesh.x, 20, 0.6f);
  EXPECT_NEAR(onMesh.y, 0, 0.6f);
  EXPECT_NEAR(onMesh.z, 20, 0.6f);
  p->WalkAroundAtLocation({260, 0, 0}, fw::math::Euler(0, 90, 0), 100);
  EXPECT_EQ(p->transform()->position(), (Vec3{260, 0, 0})) << "110 units from the mesh: left where placed";
  EXPECT_NEAR(p->transform()->eulerAngles().y, 90, 1e-3);
}

// The agent is removed and gravity is off, so that nothing but the contacts acts on the passenger.
TEST_F(PassengerTest, EveryCollisionWithACarHurtsOnce) {
  fw::Component::Destroy(Agent());
  Step();
  auto* rb = p->gameObject()->AddComponent<fw::Rigidbody>();
  rb->useGravity = false;
  fw::GameObject* carBody = s.CreateObject("Car Body");
  carBody->SetTag("Cars");
  carBody->AddComponent<fw::BoxCollider>()->size = {2, 2, 2};
  fw::GameObject* wall = s.CreateObject("Wall");
  wall->AddComponent<fw::BoxCollider>()->size = {2, 2, 2};
  // Both boxes are parked far off before the next frame, so that the first contact is one the test
  // makes.
  carBody->transform()->SetPosition({50, 0, 50});
  wall->transform()->SetPosition({-50, 0, -50});
  Step();
  // The count of one-shot sounds adds up over the whole test, hence n after the nth hit and still
  // 2 after the wall.
  auto hits = [&] { return static_cast<int>(OneShotNames(Src()).size()); };
  for (int n = 1; n <= 2; ++n) {
    // With a box of size 2, this offset puts its lower edge on the passenger's position. Moving it
    // away again ends the contact, which is what makes the second hit a new one.
    carBody->transform()->SetPosition(p->transform()->position() + Vec3{0, 1, 1});
    Step(3);
    EXPECT_EQ(hits(), n);
    carBody->transform()->SetPosition({50, 0, 50});
    Step(3);
  }
  wall->transform()->SetPosition(p->transform()->position() + Vec3{0, 1, 1});
  Step(3);
  EXPECT_EQ(hits(), 2) << "an untagged object does not hurt";
  EXPECT_EQ(OneShotNames(Src()).front(), "pain");
}

// SetUp here replaces the base's instead of calling it, because the camera and the level manager
// have to exist and have run a frame before the passenger is made and handed the manager.
class CameraViews : public PassengerTest {
 protected:
  void SetUp() override {
    MakeGround();
    fw::GameObject* camObj = s.CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    auto* cam = camObj->AddComponent<fw::Camera>();
    controller = camObj->AddComponent<FPCameraController>();
    LevelManager* m = s.CreateObject("Level Manager")->AddComponent<LevelManager>();
    m->mainCamera = cam;
    Step();
    p = MakePassenger({0, 0, 0});
    p->SetGameManager(m);
    Step();
  }
  FPCameraController* controller = nullptr;
};

// Views are read straight after each call, without a frame between. For the photo the passenger
// takes the point's place and heading, moved sideways by at most photoTakingXOffset.
TEST_F(CameraViews, TheCameraFollowsWalksRidesAtEyeLevelAndTurnsRoundForThePhoto) {
  EXPECT_EQ(controller->GetCurrentView(), FPCameraController::View::Follow);
  Car* car = MakeCar("C0001", {3, 0, 0});
  Step();
  p->BoardCar(car);
  EXPECT_EQ(controller->GetCurrentView(), FPCameraController::View::Eye);
  p->GetOffCar();
  EXPECT_EQ(controller->GetCurrentView(), FPCameraController::View::Follow);

  Destination* d = MakeDestination("D0001 [Forum]", {40, 0, 40});
  fw::GameObject* spot = s.CreateObject("Photo Point", d->transform());
  spot->transform()->SetPosition({30, 0, 40});
  spot->transform()->SetEulerAngles({0, 90, 0});  // facing east
  d->SetPhotoTakingPoints({spot->transform()});
  // The size of the shift is not fixed, only its bound, so twenty calls sample it. Facing +x,
  // sideways is z: x stays at 30 and z lies between 37 and 43.
  for (int i = 0; i < 20; ++i) {
    p->TakePhotoAt(d);
    Vec3 pos = p->transform()->position();
    EXPECT_NEAR(pos.x, 30, 1e-3) << "shifted only sideways (north-south for an east view)";
    EXPECT_LE(std::fabs(pos.z - 40), 3.0001f);
    EXPECT_NEAR(glm::dot(p->transform()->forward(), Vec3{1, 0, 0}), 1, 1e-4);
  }
  EXPECT_FALSE(Agent()->enabled());
  EXPECT_EQ(controller->GetCurrentView(), FPCameraController::View::TouristPhoto);
  // With no offset the passenger stands exactly on the point.
  p->photoTakingXOffset = 0;
  p->TakePhotoAt(d);
  EXPECT_NEAR(glm::distance(p->transform()->position(), Vec3{30, 0, 40}), 0, 1e-4);
}

// The status is written as its name, not its number, and the position as an array of three.
TEST_F(PassengerTest, WriteStateShowsNamePositionAndStatus) {
  p->SetStatus(PStatus::RidingCar);
  nlohmann::json state;
  fw::JsonStateWriter(state).Write(*p);
  EXPECT_EQ(state["passenger"]["name"], "P0001 [Tamsel]");
  EXPECT_EQ(state["passenger"]["status"], "RidingCar");
  EXPECT_EQ(state["passenger"]["pos"].size(), 3u);
}

}  // namespace
