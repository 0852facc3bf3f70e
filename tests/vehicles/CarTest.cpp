/*
 * Tests a car through a ride and through the services around it: status and horn, energy use,
 * camera distance, visibility, alert, radar marker, the manager's switches and the saved state. A
 * ride runs on events. PullUpRequest stops the agent and PulledUp reports once it stands;
 * LoadPassenger or UnloadPassenger then ties the car to a passenger, whose BoardedCar or GotOffCar
 * event sends it off again. The tests raise these passenger events themselves, and step the scene
 * where the car needs frames to react.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/JsonStateWriter.h"

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/cameras/RadarItem.h"
#include "game/core/LevelManager.h"
#include "rides/RideScene.h"

using namespace ridetest;
using fw::game::Energy;
using fw::game::LevelManager;
using fw::game::RadarItem;
using Status = Car::Status;

namespace {

// Lets a test put a car into any service status, as the taxi does.
class ExposedCar : public Car {
  FW_COMPONENT(ExposedCar)
 public:
  using Car::SetStatus;
};

class CarTest : public RideScene {
 protected:
  void SetUp() override { MakeGround(); }

  // A car driving north from `pos`.
  template <class C = ExposedCar>
  C* Driving(const std::string& name, Vec3 pos) {
    // The target lies 120 units ahead on z, far enough for the car to stay under way during a
    // test. The Step lets the agent begin.
    C* c = MakeCar<C>(name, pos);
    Agent(c)->SetDestination(pos + Vec3{0, 0, 120});
    Step();
    return c;
  }
  static fw::AudioSource* Src(Car* c) { return c->GetComponent<fw::AudioSource>(); }
  static fw::NavMeshAgent* Agent(Car* c) { return c->GetComponent<fw::NavMeshAgent>(); }
  // The listener keeps a reference to the caller's number, which must therefore outlive the last
  // raise of the event.
  void Count(fw::Event& e, int& n) {
    e.AddListener(nullptr, [&n] { ++n; });
  }
};

TEST_F(CarTest, StartsAvailableWithItsRunningLoopAndConsumingStore) {
  // The numeric values are pinned, so reordering the enum fails here.
  EXPECT_EQ(static_cast<int>(Status::Available), 0);
  EXPECT_EQ(static_cast<int>(Status::Occupied), 1);
  EXPECT_EQ(static_cast<int>(Status::OutOfService), 2);
  Car* c = MakeCar("C0001 [Taxi]", {0, 0, 0});
  EXPECT_FLOAT_EQ(c->animationSeparationThreshold, 65);
  EXPECT_FLOAT_EQ(c->closenessSeparationThreshold, 20);
  Step();
  EXPECT_EQ(c->GetStatus(), Status::Available);
  EXPECT_EQ(c->GetEnergy()->GetStatus(), Energy::Status::Consuming);
  fw::AudioSource* src = Src(c);
  ASSERT_TRUE(src->clip);
  EXPECT_EQ(src->clip->name(), "running");
  EXPECT_TRUE(src->loop);
  // The loop is started once and by play, not as a one-shot, so the horn and brake sounds can be
  // checked apart from it.
  EXPECT_EQ(src->playCount(), 1u);
  EXPECT_TRUE(src->oneShots().empty());
}

struct HornCase {
  Status status;
  bool soundOn;
  const char* horn;  // empty: silent
};

// The answer is the same with the sound on or off; the switch affects the horn and the mute flag
// alone. Each case has its own car, so one-shots of an earlier case cannot mix in.
TEST_F(CarTest, PickUpRequestAnswersItsStatusWithTheMatchingHornOnlyWhileSoundIsOn) {
  const HornCase cases[] = {
      {Status::Available, true, "hornAvailable"},  {Status::Occupied, true, "hornOccupied"},
      {Status::OutOfService, true, "hornOutOfService"}, {Status::Available, false, ""},
      {Status::Occupied, false, ""},               {Status::OutOfService, false, ""},
  };
  int i = 0;
  for (const HornCase& hc : cases) {
    SCOPED_TRACE(i);
    auto* c = MakeCar<ExposedCar>("C" + std::to_string(i), {float(i) * 10 - 60, 0, 0});
    ++i;
    Step();
    c->SetStatus(hc.status);
    c->SwitchSound(hc.soundOn);
    EXPECT_EQ(c->PickUpRequest(nullptr), hc.status);
    std::vector<std::string> want;
    if (*hc.horn) want.push_back(hc.horn);
    EXPECT_EQ(OneShotNames(Src(c)), want);
    EXPECT_EQ(Src(c)->mute, !hc.soundOn);
  }
}

TEST_F(CarTest, PickUpRequestOnAStatusOutsideTheEnumAnswersOutOfServiceSilently) {
  auto* c = MakeCar<ExposedCar>("C0001", {0, 0, 0});
  Step();
  // The cast makes a value that no enumerator has. The car must answer with a real status instead
  // of passing the 7 on.
  c->SetStatus(static_cast<Status>(7));
  EXPECT_EQ(c->PickUpRequest(nullptr), Status::OutOfService);
  EXPECT_TRUE(Src(c)->oneShots().empty());
}

TEST_F(CarTest, PullUpOnAMovingCarBrakesBecomesOccupiedAndReportsOnceItStands) {
  auto* c = Driving("C0001", {0, 0, -100});
  Step(60);
  // A standing car takes another path through PullUpRequest, so the speed is made certain first.
  ASSERT_GT(glm::length(Agent(c)->velocity()), 5.0f) << "the car must be under way";
  int occupied = 0, pulled = 0;
  Count(c->StatusToOccupied, occupied);
  Count(c->PulledUp, pulled);
  EXPECT_TRUE(c->PullUpRequest());
  EXPECT_EQ(c->GetStatus(), Status::Occupied);
  EXPECT_EQ(occupied, 1);
  EXPECT_EQ(OneShotNames(Src(c)), std::vector<std::string>{"braking"});
  EXPECT_TRUE(Agent(c)->isStopped());
  EXPECT_EQ(pulled, 0) << "still rolling";
  // PulledUp comes in the first frame that starts with the agent standing, not before.
  bool wasStanding = false;
  for (int f = 0; f < 600 && pulled == 0; ++f) {
    // The speed is read before the Step because the rule is about how a frame starts. If the car
    // still rolls at that point, the coming frame may not report, even if the car stops during it.
    wasStanding = glm::length(Agent(c)->velocity()) == 0;
    Step();
    if (!wasStanding) {
      EXPECT_EQ(pulled, 0) << "frame " << f;
    }
  }
  EXPECT_EQ(pulled, 1);
  // The loop also ends after 600 frames, so this and the count above it tell a proper report from
  // running out of time.
  EXPECT_TRUE(wasStanding);
  Step(30);
  EXPECT_EQ(pulled, 1) << "each wait reports once";
  EXPECT_EQ(occupied, 1);
}

TEST_F(CarTest, PullUpOnAStandingCarReportsAtOnceWithoutBrakingOrStatusChange) {
  auto* c = MakeCar<ExposedCar>("C0001", {0, 0, 0});
  Step();
  int occupied = 0, pulled = 0;
  Count(c->StatusToOccupied, occupied);
  Count(c->PulledUp, pulled);
  // The agent is stopped directly, past PullUpRequest, so that the request below finds a car that
  // already stands and is still Available.
  Agent(c)->SetIsStopped(true);
  ASSERT_TRUE(StepUntil(5, [&] { return glm::length(Agent(c)->velocity()) == 0; }));
  EXPECT_TRUE(c->PullUpRequest());
  EXPECT_EQ(pulled, 1) << "already still: reported within the call";
  EXPECT_EQ(c->GetStatus(), Status::Available);
  EXPECT_EQ(occupied, 0);
  EXPECT_TRUE(Src(c)->oneShots().empty());
}

// Each accepted request waits for the standstill by itself, so two requests give two reports,
// while the brake sound comes once.
TEST_F(CarTest, TwoPullUpsBeforeTheCarStandsReportTwice) {
  auto* c = Driving("C0001", {0, 0, -100});
  Step(60);
  int pulled = 0;
  Count(c->PulledUp, pulled);
  EXPECT_TRUE(c->PullUpRequest());
  EXPECT_TRUE(c->PullUpRequest());
  EXPECT_EQ(OneShotNames(Src(c)), std::vector<std::string>{"braking"}) << "the second request finds it stopping";
  ASSERT_TRUE(StepUntil(10, [&] { return pulled > 0; }));
  // A few more frames, so that a second report coming later than the first is counted, and a third
  // would show.
  Step(5);
  EXPECT_EQ(pulled, 2);
}

TEST_F(CarTest, PullUpIsRefusedWithoutAnAgentOrOffTheMesh) {
  auto* noAgent = MakeCar<ExposedCar>("C0001", {0, 0, 0});
  fw::Component::Destroy(Agent(noAgent));
  // Placed far out, where the check below confirms there is no mesh for the agent.
  auto* offMesh = MakeCar<ExposedCar>("C0002", {500, 0, 500});
  Step(2);
  ASSERT_FALSE(Agent(offMesh)->isOnNavMesh());
  int pulled = 0;
  Count(noAgent->PulledUp, pulled);
  Count(offMesh->PulledUp, pulled);
  EXPECT_FALSE(noAgent->PullUpRequest());
  EXPECT_FALSE(offMesh->PullUpRequest());
  // A refusal must leave no trace: no new status, no brake sound and no late PulledUp.
  EXPECT_EQ(offMesh->GetStatus(), Status::Available);
  EXPECT_TRUE(Src(offMesh)->oneShots().empty());
  Step(10);
  EXPECT_EQ(pulled, 0);
}

TEST_F(CarTest, SetStatusRaisesTheEventOfTheValueEvenWithoutAChange) {
  auto* c = MakeCar<ExposedCar>("C0001", {0, 0, 0});
  Step();
  int avail = 0, occ = 0, oos = 0;
  Count(c->StatusToAvailable, avail);
  Count(c->StatusToOccupied, occ);
  Count(c->StatusToOutOfService, oos);
  // The car is already Available, yet the event is raised. Listeners must therefore not take it as
  // proof of a change.
  c->SetStatus(Status::Available);
  c->SetStatus(Status::OutOfService);
  c->SetStatus(Status::OutOfService);
  EXPECT_EQ(avail, 1);
  EXPECT_EQ(occ, 0);
  EXPECT_EQ(oos, 2);
  EXPECT_EQ(c->GetStatus(), Status::OutOfService);
}

// A passenger object for the car's side of a ride (no ticket needed).
class LoadFixture : public CarTest {
 protected:
  Passenger* Rider() {
    fw::GameObject* g = s.CreateObject("P0001");
    return g->AddComponent<Passenger>();
  }
};

TEST_F(LoadFixture, BoardingStartsTheCarOffAndGettingOffLetsItGoForHire) {
  auto* c = Driving("C0001", {0, 0, -100});
  Step(30);
  Passenger* p = Rider();
  int loaded = 0, unloaded = 0, avail = 0;
  Count(c->PassengerLoaded, loaded);
  Count(c->PassengerUnloaded, unloaded);
  Count(c->StatusToAvailable, avail);

  ASSERT_TRUE(c->PullUpRequest());
  c->LoadPassenger(nullptr);
  EXPECT_EQ(c->GetPassenger(), nullptr) << "an empty argument is ignored";
  c->LoadPassenger(p);
  // DropdownRequest answers whether there is a passenger to set down: true here, false once the
  // ride is over.
  EXPECT_TRUE(c->DropdownRequest());
  // Taken just before boarding, so that the difference shows the restart and not the loop's first
  // start.
  unsigned plays = Src(c)->playCount();
  // Loading alone does not move the car. It listens to its passenger from LoadPassenger on, and
  // this event starts it off.
  p->BoardedCar.Invoke();
  EXPECT_EQ(loaded, 1);
  EXPECT_FALSE(Agent(c)->isStopped());
  EXPECT_EQ(Src(c)->playCount(), plays + 1) << "running loop restarted";
  // The last one-shot is checked because the brake sound of the pull-up is in the list before it.
  EXPECT_EQ(OneShotNames(Src(c)).back(), "accelerate");

  ASSERT_TRUE(c->PullUpRequest());
  // Only prepares the ending. The passenger is let go and the status changes when GotOffCar is
  // raised.
  c->UnloadPassenger();
  p->GotOffCar.Invoke();
  EXPECT_EQ(c->GetPassenger(), nullptr);
  EXPECT_FALSE(c->DropdownRequest());
  EXPECT_FALSE(Agent(c)->isStopped());
  EXPECT_EQ(c->GetStatus(), Status::Available);
  EXPECT_EQ(avail, 1);
  EXPECT_EQ(unloaded, 1);

  // The passenger boarding or leaving some other car later does not touch this one.
  p->BoardedCar.Invoke();
  p->GotOffCar.Invoke();
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(avail, 1);
}

// The listeners of the first ride must be gone by the second. If one were left, the second
// boarding would count twice and loaded would be 3 instead of 2.
TEST_F(LoadFixture, ASecondRideInTheSameCarStartsOffOncePerBoarding) {
  auto* c = Driving("C0001", {0, 0, -100});
  Passenger* p = Rider();
  int loaded = 0;
  Count(c->PassengerLoaded, loaded);
  for (int ride = 1; ride <= 2; ++ride) {
    c->PullUpRequest();
    c->LoadPassenger(p);
    p->BoardedCar.Invoke();
    EXPECT_EQ(loaded, ride);
    c->PullUpRequest();
    c->UnloadPassenger();
    p->GotOffCar.Invoke();
  }
}

TEST_F(LoadFixture, UnloadingAnOutOfServiceCarLetsItDriveOnOutOfService) {
  auto* c = Driving("C0001", {0, 0, -100});
  Passenger* p = Rider();
  c->PullUpRequest();
  c->LoadPassenger(p);
  p->BoardedCar.Invoke();
  c->SetStatus(Status::OutOfService);
  int avail = 0;
  Count(c->StatusToAvailable, avail);
  c->PullUpRequest();
  EXPECT_EQ(c->GetStatus(), Status::Occupied) << "a pull-up of a moving car always occupies it";
  // Set again because the pull-up has just replaced it with Occupied. The unloading must find the
  // car out of service.
  c->SetStatus(Status::OutOfService);
  c->UnloadPassenger();
  p->GotOffCar.Invoke();
  EXPECT_FALSE(Agent(c)->isStopped());
  EXPECT_EQ(c->GetStatus(), Status::OutOfService);
  // The car drives on, but neither its status nor an event may offer it for hire.
  EXPECT_EQ(avail, 0);
}

TEST_F(LoadFixture, StartOffWithoutAPassengerOnlyMakesTheCarAvailable) {
  auto* c = MakeCar<ExposedCar>("C0001", {0, 0, 0});
  Step();
  c->PullUpRequest();
  c->SetStatus(Status::Occupied);
  Agent(c)->SetIsStopped(true);
  unsigned plays = Src(c)->playCount();
  // With no passenger the agent stays stopped and the loop is not restarted; the two calls
  // together change just the status, from Occupied to Available.
  c->StartOffLoaded();
  c->StartOffUnloaded();
  EXPECT_TRUE(Agent(c)->isStopped());
  EXPECT_EQ(Src(c)->playCount(), plays);
  EXPECT_EQ(c->GetStatus(), Status::Available);
}

TEST_F(CarTest, RandomEnergySettingsAreDrawnOnTheFirstFrameAndUsedOnlyWhileMoving) {
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE(run);
    Car* c = MakeCar("C" + std::to_string(run), {float(run) * 20 - 40, 0, -100});
    // The checks below show the parts: a maximum from 1000 to 10000, a starting level of 0.05 to 1
    // times that maximum, and a use of 2 per second.
    c->RandomizeEnergySettings(1000, 10000, 0.05f, 1, 2);
    Agent(c)->SetDestination(Agent(c)->transform()->position() + Vec3{0, 0, 200});
    Step();
    // Read after the first Step, because the values are drawn in that frame and not in the call
    // above.
    const float max = c->GetMaxEnergyValue(), e0 = c->GetEnergyValue();
    EXPECT_GE(max, 1000);
    EXPECT_LE(max, 10000);
    // The first frame may already have used some energy, about 2 / 60 = 0.03, which the margin of
    // 0.1 covers.
    EXPECT_GE(e0, 0.05f * max - 0.1f);
    EXPECT_LE(e0, max);
    EXPECT_FLOAT_EQ(c->GetPowerUsage(), 2);
    Step(60);
    EXPECT_NEAR(e0 - c->GetEnergyValue(), 2.0f, 0.05f) << "2 units per second while moving";
    Agent(c)->SetIsStopped(true);
    // One frame passes before e1 is read, so that use from before the stop does not count as use
    // while standing.
    Step();
    const float e1 = c->GetEnergyValue();
    Step(60);
    EXPECT_FLOAT_EQ(c->GetEnergyValue(), e1) << "none while standing";
    EXPECT_FLOAT_EQ(c->GetPowerUsage(), 0);
    fw::Component::Destroy(c->gameObject());
    Step();
  }
}

TEST_F(CarTest, ACarWithoutAnAgentConsumesAtTheDrawnRateAllTheTime) {
  Car* c = MakeCar("C0001", {0, 0, 0});
  fw::Component::Destroy(Agent(c));
  // Equal lower and upper bounds leave nothing to chance: 1000 units, a full store, and 3 units
  // per second.
  c->RandomizeEnergySettings(1000, 1000, 1, 1, 3);
  Step(2);
  const float e = c->GetEnergyValue();
  Step(60);
  // With no agent there is no speed to go by, so the car counts as using energy although it never
  // moves. Sixty frames are one second.
  EXPECT_NEAR(e - c->GetEnergyValue(), 3.0f, 0.01f);
}

TEST_F(CarTest, ACarWithoutAnEnergyStoreReportsMinusOneAndKeepsRunning) {
  Car* c = MakeCar("C0001", {0, 0, 0});
  fw::Component::Destroy(c->GetComponent<Energy>());
  // Some frames must pass without the store, since the car's own update has to cope with that too.
  Step(3);
  EXPECT_FLOAT_EQ(c->GetEnergyValue(), -1);
  EXPECT_FLOAT_EQ(c->GetMaxEnergyValue(), -1);
  EXPECT_FLOAT_EQ(c->GetPowerUsage(), -1);
  EXPECT_EQ(c->GetEnergy(), nullptr);
  EXPECT_TRUE(c->PullUpRequest());
}

TEST_F(CarTest, CameraSeparationIsSignedAlongTheCameraForwardAndZeroWithoutACamera) {
  Car* early = MakeCar("C0000", {0, 0, 10});
  Step();
  EXPECT_FLOAT_EQ(early->CarCameraSeparation(), 0) << "no camera in the scene";
  // Without a camera the separation is 0, but that must not make the car count as near.
  EXPECT_FALSE(early->IsNearCamera(100));

  fw::GameObject* cam = s.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<fw::Camera>();
  cam->transform()->SetPosition({0, 5, 0});
  Car* ahead = MakeCar("C0001", {3, 0, 30});
  Car* behind = MakeCar("C0002", {-3, 0, -12});
  Step();
  // The separation is the part of the offset that lies along the camera's view. The offset is (3,
  // -5, 30), so facing north it is 30, and the camera's height does not matter.
  EXPECT_NEAR(ahead->CarCameraSeparation(), 30, 1e-4);
  EXPECT_NEAR(behind->CarCameraSeparation(), -12, 1e-4);
  // This car had its first frame before there was a camera, so finding none then must not be
  // final.
  EXPECT_NEAR(early->CarCameraSeparation(), 10, 1e-4) << "the camera is shared by all cars";
  cam->transform()->SetEulerAngles({0, 90, 0});  // now facing east
  EXPECT_NEAR(ahead->CarCameraSeparation(), 3, 1e-4);
  EXPECT_TRUE(early->IsNearCamera(20));
  // Nearness goes by distance, not by the separation. That is just 3 after the turn, but the car
  // is still about 30 units away.
  EXPECT_FALSE(ahead->IsNearCamera(20));
}

TEST_F(CarTest, VisibilityFollowsTheRendererCallsAndItsRepeatingCheck) {
  Car* c = MakeCar("C0001", {0, 0, 0});
  c->gameObject()->AddComponent<fw::MeshRenderer>();
  Step();
  EXPECT_FALSE(c->IsVisibleByAnyCamera());
  // The test makes the renderer's calls itself, so the flag can be checked without drawing.
  c->OnBecameVisible();
  EXPECT_TRUE(c->IsVisibleByAnyCamera());
  c->OnBecameInvisible();
  EXPECT_FALSE(c->IsVisibleByAnyCamera());
  c->OnBecameVisible();
  // No camera draws this test scene, so the check every 2 s finds the renderer unseen.
  ASSERT_TRUE(StepUntil(3, [&] { return !c->IsVisibleByAnyCamera(); }));
  // The flag must hold until the check is due, so it may not fall in the first frames.
  EXPECT_GT(fw::Time::time(), 1.9);
}

TEST_F(CarTest, APassengerEnteringTheTriggerOfAMovingCarSetsOffTheAlert) {
  auto* c = Driving("C0001", {0, 0, -100});
  auto* trig = c->gameObject()->AddComponent<fw::SphereCollider>();
  trig->isTrigger = true;
  trig->radius = 4;
  fw::GameObject* walker = s.CreateObject("Walker");
  walker->SetTag("Passengers");
  walker->AddComponent<fw::CapsuleCollider>();
  fw::GameObject* other = s.CreateObject("Box");
  other->AddComponent<fw::BoxCollider>();
  Step(10);
  // The walker is put 3 units ahead, inside the radius of 4. The untagged box goes to the same
  // place, so the tag alone makes the difference.
  walker->transform()->SetPosition(c->GetPosition() + Vec3{0, 0, 3});
  other->transform()->SetPosition(c->GetPosition() + Vec3{0, 0, 3});
  Step();
  EXPECT_EQ(OneShotNames(Src(c)), std::vector<std::string>{"alerting"}) << "only the passenger-tagged one";

  Agent(c)->SetIsStopped(true);
  // The walker leaves the trigger first, so that coming back is a new entry and the silence is due
  // to the standing car.
  walker->transform()->SetPosition({80, 0, 80});
  Step(2);
  walker->transform()->SetPosition(c->GetPosition() + Vec3{0, 0, 2});
  Step(2);
  EXPECT_EQ(OneShotNames(Src(c)).size(), 1u) << "a standing car does not alert";
}

TEST_F(CarTest, TheRadarMarkerIsMadeAtCreationAsAChildAtItsDisplayHeight) {
  fw::GameObject* markerT = s.CreateTemplate("Radar Item Car");
  markerT->AddComponent<RadarItem>()->SetDisplayHeight(500);
  fw::GameObject* carT = s.CreateTemplate("Taxi");
  carT->AddComponent<fw::game::Energy>();
  Car* tc = carT->AddComponent<Car>();
  tc->radarItem = markerT->GetComponent<RadarItem>();
  EXPECT_EQ(tc->GetRadarItemObject(), nullptr) << "templates are not created";

  fw::GameObject* go = w.Instantiate(carT, Vec3{10, 0, 20}, fw::Quat{1, 0, 0, 0});
  Car* c = go->GetComponent<Car>();
  // No Step has run since Instantiate, so the marker must be made as part of creating the car.
  RadarItem* marker = c->GetRadarItemObject();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->transform()->parent(), go->transform());
  Vec3 lp = marker->transform()->localPosition();
  // The marker's local x and z are the car's spawn position, 10 and 20, and its local y is the
  // display height of 500.
  EXPECT_FLOAT_EQ(lp.x, 10);
  EXPECT_FLOAT_EQ(lp.y, 500);
  EXPECT_FLOAT_EQ(lp.z, 20);
}

TEST_F(CarTest, FollowsTheManagersLightsAndSoundFromSpawnAndAfterwards) {
  fw::GameObject* mg = s.CreateObject("Level Manager");
  LevelManager* m = mg->AddComponent<LevelManager>();
  m->ConfigureSwitches(/*sound*/ false, /*radar*/ false, /*lights*/ true);
  Car* c = MakeCar("C0001", {0, 0, 0});
  // Passing the manager applies its switches at once. Lights on and sound off are chosen so that
  // two equal values cannot hide a mix-up.
  c->SetGameManager(m);
  EXPECT_EQ(c->GetGameManager(), m);
  EXPECT_TRUE(c->IsLightsOn());
  EXPECT_FALSE(c->IsSoundOn());
  Step();
  EXPECT_TRUE(Src(c)->mute) << "applied again at start, now with the audio source";
  EXPECT_EQ(c->PickUpRequest(nullptr), Status::Available);
  EXPECT_TRUE(Src(c)->oneShots().empty()) << "no horn with sound off";
  // From here the car is not touched directly: the manager has to reach it through its own
  // switches.
  m->SwitchSound(true);
  m->SwitchLights(false);
  EXPECT_TRUE(c->IsSoundOn());
  EXPECT_FALSE(Src(c)->mute);
  EXPECT_FALSE(c->IsLightsOn());
  fw::Component::Destroy(c->gameObject());
  Step();
  m->SwitchLights(true);  // a destroyed car is skipped
}

TEST_F(CarTest, WriteStateAppendsOneEntryPerCar) {
  Car* a = MakeCar("C0001 [Taxi]", {1, 0, 2});
  Car* b = MakeCar("C0002 [Taxi]", {5, 0, 6});
  Step();
  nlohmann::json state;
  fw::JsonStateWriter(state).Write(*a);
  // A second writer on the same state must add to the list and not replace the first car's entry.
  fw::JsonStateWriter(state).Write(*b);
  ASSERT_TRUE(state["cars"].is_array());
  ASSERT_EQ(state["cars"].size(), 2u);
  EXPECT_EQ(state["cars"][0]["name"], "C0001 [Taxi]");
  EXPECT_EQ(state["cars"][1]["status"], "Available");
  EXPECT_FLOAT_EQ(state["cars"][1]["energy"].get<float>(), b->GetEnergyValue());
  EXPECT_EQ(state["cars"][0]["pos"].size(), 3u);
  EXPECT_EQ(state["cars"][0]["stopped"], false);
}

}  // namespace

TEST_F(LoadFixture, ACarWithoutASeatOnlyRecordsItsPassenger) {
  auto* c = Driving("C0001", {0, 0, -100});
  Passenger* p = Rider();
  // Put beside the car, so that being moved into it would show in the position.
  p->transform()->SetPosition({3, 0, -97});
  c->LoadPassenger(p);
  EXPECT_EQ(c->GetPassenger(), p);
  // Without a seat there is nothing to attach the passenger to, so it keeps its place and has no
  // parent, while the car still knows it.
  EXPECT_EQ(p->transform()->parent(), nullptr);
  EXPECT_EQ(p->transform()->position(), fw::Vec3(3, 0, -97));
}
