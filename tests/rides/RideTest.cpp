// Whole rides at the component level: taps in, events and phases out.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/JsonStateWriter.h"

#include "engine/render/Camera.h"
#include "game/cameras/FPCameraController.h"
#include "game/core/LevelManager.h"
#include "rides/RideScene.h"

using namespace ridetest;
using fw::game::FPCameraController;
using fw::game::LevelManager;
using CStatus = Car::Status;
using PStatus = Passenger::Status;

namespace {

// One taxi already on its way, one passenger in its path and one destination beside the route, all
// tied to the same level manager, so a single tap is enough to set a whole ride going.
class RideTest : public RideScene {
 protected:
  // The ground is built before any agent is made, since the car and the passenger need a
  // navigation mesh to stand and drive on.
  void SetUp() override {
    MakeGround();
    fw::GameObject* camObj = s.CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    auto* cam = camObj->AddComponent<fw::Camera>();
    controller = camObj->AddComponent<FPCameraController>();
    manager = s.CreateObject("Level Manager")->AddComponent<LevelManager>();
    manager->mainCamera = cam;
    Step();
    p = MakePassenger({0, 0, 0});
    p->SetGameManager(manager);
    car = MakeCar<SeatingCar>("C0001 [Taxi]", {0, 0, -30});
    car->SetGameManager(manager);
    // The route runs straight along x = 0, through the passenger at z = 0 and on to z = 140. The
    // destination stands 25 to the side of it, well within the ticket's default search radius of
    // 50 as the car goes by.
    car->GetComponent<fw::NavMeshAgent>()->SetDestination({0, 0, 140});
    destination = MakeDestination("D0001 [Forum]", {25, 0, 110}, {0, 0, -8});
    destination->SetGameManager(manager);
    // Half a second of driving: with an acceleration of 20 the car gets to its speed of 10 in that
    // time, which the first assertion of the ride test counts on.
    Step(30);
  }
  // The phase, passenger status and car status this frame, as the trace writes them.
  std::string Snapshot() const {
    // The three writes add to the same JSON object, each under its own key. There is one car in
    // the scene, so it is entry 0 of "cars".
    nlohmann::json st;
    fw::JsonStateWriter(st).Write(*ticket);
    fw::JsonStateWriter(st).Write(*p);
    fw::JsonStateWriter(st).Write(*car);
    return st["ticket"]["phase"].get<std::string>() + "/" + st["passenger"]["status"].get<std::string>() + "/" +
           st["cars"][0]["status"].get<std::string>();
  }

  FPCameraController* controller = nullptr;
  LevelManager* manager = nullptr;
  Passenger* p = nullptr;
  SeatingCar* car = nullptr;
  Destination* destination = nullptr;
};

TEST_F(RideTest, ATapTakesThePassengerByCarToTheDestination) {
  ASSERT_GT(glm::length(car->GetComponent<fw::NavMeshAgent>()->velocity()), 5.0f) << "the car comes driving";
  RaisedEvents().clear();
  std::vector<std::string> snapshots{Snapshot()};
  // Both flags are assigned anew in each riding frame, so what is checked at the end is the last
  // frame of the ride, not whether it was true once.
  bool seatedWhileRiding = false, eyeViewWhileRiding = false;
  Tap();
  ASSERT_TRUE(StepUntil(60, [&] {
    // Stored only when it differs from the last entry, so the list holds one entry per change of
    // state instead of one per frame.
    if (snapshots.back() != Snapshot()) snapshots.push_back(Snapshot());
    if (p->GetStatus() == PStatus::RidingCar) {
      seatedWhileRiding = p->transform()->parent() == car->transform();
      eyeViewWhileRiding = controller->GetCurrentView() == FPCameraController::View::Eye;
    }
    return p->GetStatus() == PStatus::ArrivedDestination;
  }));
  const auto& ev = RaisedEvents();
  EXPECT_TRUE(InOrder(ev, {"MetForHireCar", "PulledUp", "ArrivedWaitingPoint", "BoardedCar", "FoundDestination",
                           "GotOffCar", "ArrivedDestination"}));
  // InOrder lets repeated entries pass, so the events that must come once are counted separately.
  for (const char* once : {"MetForHireCar", "ArrivedWaitingPoint", "BoardedCar", "FoundDestination", "GotOffCar",
                           "ArrivedDestination", "PassengerLoaded", "PassengerUnloaded"})
    EXPECT_EQ(CountOf(ev, once), 1) << once;
  EXPECT_EQ(CountOf(ev, "PulledUp"), 2) << "once to collect, once to drop off";
  // StatusToOccupied is wanted on both sides of PassengerLoaded: the car is already Occupied while
  // it comes to collect, and the event is raised again after loading.
  EXPECT_TRUE(InOrder(ev, {"StatusToOccupied", "PassengerLoaded", "StatusToOccupied", "PassengerUnloaded",
                           "StatusToAvailable"}));

  // The car turns Occupied as soon as it is called, and Available again while the passenger is
  // still walking to the destination. In "PullingOver" the passenger still counts as riding.
  const std::vector<std::string> phases = {
      "Free/Idling/Available",           "CarComing/WaitingCar/Occupied", "WalkingToCar/Walking/Occupied",
      "Riding/RidingCar/Occupied",       "PullingOver/RidingCar/Occupied", "WalkingToDestination/Walking/Available",
      "Arrived/ArrivedDestination/Available"};
  EXPECT_TRUE(InOrder(snapshots, phases)) << ::testing::PrintToString(snapshots);

  EXPECT_TRUE(seatedWhileRiding);
  EXPECT_TRUE(eyeViewWhileRiding);
  EXPECT_EQ(controller->GetCurrentView(), FPCameraController::View::Follow);
  EXPECT_EQ(p->transform()->parent(), nullptr);
  // The arrival point is {25, 0, 102}, the destination's position plus its offset of -8 in z. The
  // passenger counts as arrived within some distance of it, hence the wide limit.
  EXPECT_LE(glm::distance(p->transform()->position(), destination->GetArrivalPosition()), 10.5f);
  EXPECT_EQ(ticket->GetDestination(), destination);
  EXPECT_EQ(ticket->GetBoardedCarNames(), std::vector<std::string>{"C0001 [Taxi]"});
  EXPECT_EQ(car->GetStatus(), CStatus::Available);
  EXPECT_FALSE(car->GetComponent<fw::NavMeshAgent>()->isStopped()) << "the car drives on for hire";
  // MakePassenger adds no rigidbody, so one found here was added by the game code along the way.
  ASSERT_NE(p->GetComponent<fw::Rigidbody>(), nullptr);

  // The ride is over: taps are not taken any more.
  Tap();
  Step(60);
  EXPECT_EQ(p->GetStatus(), PStatus::ArrivedDestination);
  EXPECT_EQ(CountOf(RaisedEvents(), "MetForHireCar"), 1);
}

TEST_F(RideTest, ATapWhileRidingLetsThePassengerOffAndAnotherTapCallsAgain) {
  // With no destination left, nothing but the second tap can end the ride. The step after it lets
  // the destruction, which waits for the end of the frame, take place.
  fw::Component::Destroy(destination->gameObject());
  Step();
  Tap();
  ASSERT_TRUE(StepUntil(30, [&] { return p->GetStatus() == PStatus::RidingCar; }));
  Step(90);  // ride a little way
  const float zBefore = car->GetPosition().z;
  Tap();
  ASSERT_TRUE(StepUntil(5, [&] { return p->GetStatus() == PStatus::Idling; }));
  EXPECT_GT(car->GetPosition().z, zBefore) << "it braked to a stop ahead";
  // SeatingCar sets the passenger down 2.5 to the side of the car, so 3 leaves only a little room
  // for movement.
  EXPECT_LE(glm::distance(p->transform()->position(), car->GetPosition()), 3.0f);
  EXPECT_EQ(CountOf(RaisedEvents(), "FoundDestination"), 0);
  Step(60);  // the rate limit, and let the car get going
  Tap();
  EXPECT_EQ(p->GetStatus(), PStatus::WaitingCar);
  ASSERT_TRUE(StepUntil(30, [&] { return p->GetStatus() == PStatus::RidingCar; }));
  // Both boardings were of the same taxi, so the list counts rides, not different cars.
  EXPECT_EQ(ticket->GetBoardedCarNames().size(), 2u);
}

}  // namespace
