/*
 * Calls the ticket directly instead of tapping, and checks how it finds a car, looks for a
 * destination and lets the passenger off. A call first asks the cars within the pick-up radius,
 * nearest first; when none takes the passenger, a trigger sphere opens and waits for one to drive
 * in. The same sphere serves during the ride to look for destinations, so its enabled flag shows
 * whether the ticket is still searching. Tests place standing or driving cars, make the call, then
 * step the World until the passenger's status or the event log shows the outcome.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/JsonStateWriter.h"

#include "rides/RideScene.h"

using namespace ridetest;
using CStatus = Car::Status;
using PStatus = Passenger::Status;

namespace {

// Makes SetStatus public, so a test can have a hired or out-of-service car without playing a ride
// to get there.
class ExposedCar : public SeatingCar {
  FW_COMPONENT(ExposedCar)
 public:
  using Car::SetStatus;
};

// Holds just the ground, the passenger and its ticket. Each test adds the cars and destinations it
// needs, so distances can be reckoned from the passenger at the origin.
class TicketTest : public RideScene {
 protected:
  void SetUp() override {
    MakeGround();
    p = MakePassenger({0, 0, 0});
    Step();
  }
  // The frame after creation lets the World take in the new car before a ticket looks for cars
  // around it.
  ExposedCar* Standing(const std::string& name, Vec3 pos) {
    auto* c = MakeCar<ExposedCar>(name, pos);
    Step();
    return c;
  }
  // The target is set before the step, so the car is already under way when this returns.
  ExposedCar* DrivingTo(const std::string& name, Vec3 pos, Vec3 target) {
    auto* c = MakeCar<ExposedCar>(name, pos);
    Agent(c)->SetDestination(target);
    Step();
    return c;
  }
  static fw::NavMeshAgent* Agent(Car* c) { return c->GetComponent<fw::NavMeshAgent>(); }
  static fw::AudioSource* Src(Car* c) { return c->GetComponent<fw::AudioSource>(); }
  // The sphere sits on the ticket's own child object, not on the passenger.
  fw::SphereCollider* Trigger() const { return ticket->GetComponent<fw::SphereCollider>(); }
  // What the tap does while idling.
  void Call() {
    // The status has to be set before the call: a car that already stands reports within CallCar
    // and sends the passenger walking, and setting WaitingCar afterwards would overwrite that.
    p->SetStatus(PStatus::WaitingCar);
    ticket->CallCar();
  }
  bool Riding() const { return p->GetStatus() == PStatus::RidingCar; }

  Passenger* p = nullptr;
};

TEST_F(TicketTest, DefaultsAndRadiusSettersTakeTheAbsoluteValue) {
  EXPECT_FLOAT_EQ(ticket->pickUpRadius, 50);
  EXPECT_FLOAT_EQ(ticket->checkDestinationRadius, 50);
  EXPECT_FLOAT_EQ(ticket->delayForExpelFromEnergyDepletedCar, 2);
  EXPECT_FALSE(Trigger()->enabled()) << "closed until a call needs it";
  ticket->SetPickUpRadius(-30);
  ticket->SetCheckDestinationRadius(-12.5f);
  EXPECT_FLOAT_EQ(ticket->GetPickUpRadius(), 30);
  EXPECT_FLOAT_EQ(ticket->GetCheckDestinationRadius(), 12.5f);
  // There is no car in the scene, so the call opens the trigger, and its radius shows 30, the
  // absolute value of the -30 set above.
  ticket->CallCar();
  EXPECT_FLOAT_EQ(Trigger()->radius, 30) << "the new radius is used at the next call";
}

// The parameter tells whether the nearer car is created first.
class NearerFirst : public TicketTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NearerFirst, TheNearerOfTwoCarsForHireIsAskedAndTheOtherNever) {
  // Made in either order, so that the query's own order cannot decide.
  const bool nearMadeFirst = GetParam();
  ExposedCar* near = nullptr;
  ExposedCar* far = nullptr;
  if (nearMadeFirst) near = Standing("C0001", {0, 0, 20});
  far = Standing("C0002", {0, 0, 40});
  if (!nearMadeFirst) near = Standing("C0001", {0, 0, 20});
  Call();
  EXPECT_EQ(ticket->GetCar(), near);
  EXPECT_EQ(OneShotNames(Src(near)).front(), "hornAvailable");
  // No horn at all, not even a refusal: the search ends at the first car that accepts.
  EXPECT_TRUE(Src(far)->oneShots().empty());
  EXPECT_EQ(CountOf(RaisedEvents(), "MetForHireCar"), 1);
  EXPECT_FALSE(Trigger()->enabled());
  // It stood already: it reports at once and the passenger sets off.
  EXPECT_EQ(p->GetStatus(), PStatus::Walking);
  EXPECT_EQ(far->GetStatus(), CStatus::Available);
}

INSTANTIATE_TEST_SUITE_P(EitherOrder, NearerFirst, ::testing::Bool());

// The status given to the nearer car, with the horn and the event its refusal must produce.
struct RefusalCase {
  CStatus nearStatus;
  const char* horn;
  const char* event;
};

class Refusals : public TicketTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, ACarNotForHireNearerThanOneForHireSoundsAndIsReportedFirst) {
  const RefusalCase& c = GetParam();
  ExposedCar* busy = Standing("C0001", {0, 0, 10});
  busy->SetStatus(c.nearStatus);
  ExposedCar* free = Standing("C0002", {0, 0, 30});
  // Drops what was logged while the cars were set up, so the counts below cover the call alone.
  RaisedEvents().clear();
  ticket->CallCar();
  // The whole list is compared, so a second horn or a different one from the refusing car fails
  // too.
  EXPECT_EQ(OneShotNames(Src(busy)), std::vector<std::string>{c.horn});
  EXPECT_TRUE(InOrder(RaisedEvents(), {c.event, "MetForHireCar"}));
  EXPECT_EQ(CountOf(RaisedEvents(), c.event), 1);
  EXPECT_EQ(ticket->GetCar(), free);
  EXPECT_EQ(busy->GetStatus(), c.nearStatus);
}

INSTANTIATE_TEST_SUITE_P(NotForHire, Refusals,
                         ::testing::Values(RefusalCase{CStatus::Occupied, "hornOccupied", "MetHiredCar"},
                                           RefusalCase{CStatus::OutOfService, "hornOutOfService",
                                                       "MetOutOfServiceCar"}));

TEST_F(TicketTest, WithNoCarInReachTheTriggerOpensAndTheFirstCarForHireDrivingInIsTaken) {
  // Both cars start far outside the radius of 50, the hired one 20 closer, so at equal speeds it
  // enters first. On the lines x = 30 and x = -30 the sphere is crossed near z = -40, since 30, 40
  // and 50 make a right triangle.
  ExposedCar* hired = DrivingTo("C0001", {30, 0, -120}, {30, 0, 120});
  hired->SetStatus(CStatus::Occupied);
  ExposedCar* free = DrivingTo("C0002", {-30, 0, -140}, {-30, 0, 120});
  Call();
  EXPECT_TRUE(Trigger()->enabled());
  EXPECT_FLOAT_EQ(Trigger()->radius, 50);
  EXPECT_EQ(ticket->GetCar(), nullptr);
  ASSERT_TRUE(StepUntil(20, [&] { return ticket->GetCar() != nullptr; }));
  EXPECT_EQ(ticket->GetCar(), free);
  // The sphere is touched by the car's box, not its centre. With the box 2 wide and 4 long, the
  // near front corner meets radius 50 while the centre is still about 52.2 away, hence 53.
  EXPECT_LE(glm::distance(free->GetPosition(), p->transform()->position()), 53.0f);
  EXPECT_EQ(CountOf(RaisedEvents(), "MetHiredCar"), 1) << "the hired one came in first and was refused";
  EXPECT_FALSE(Trigger()->enabled());
  EXPECT_EQ(free->GetStatus(), CStatus::Occupied);
  EXPECT_TRUE(Agent(free)->isStopped());
  ASSERT_TRUE(StepUntil(5, [&] { return p->GetStatus() == PStatus::Walking; }));
  ASSERT_TRUE(StepUntil(20, [&] { return Riding(); }));
  EXPECT_EQ(p->GetCarBoarded(), free);
  EXPECT_EQ(ticket->GetBoardedCarNames(), std::vector<std::string>{"C0002"});
}

TEST_F(TicketTest, ACarThatCannotStopIsForgottenAndTheTicketWaitsOn) {
  p->transform()->SetPosition({140, 0, 0});
  Step();
  // The car is 35 from the passenger and so within reach, but 25 beyond the edge of the ground,
  // where there is no navigation mesh to pull up on.
  ExposedCar* offMesh = Standing("C0001", {175, 0, 0});
  ASSERT_FALSE(Agent(offMesh)->isOnNavMesh());
  Call();
  // The car was asked and counted as met before it failed to stop, so the event is raised although
  // no car is kept.
  EXPECT_EQ(CountOf(RaisedEvents(), "MetForHireCar"), 1);
  EXPECT_EQ(ticket->GetCar(), nullptr);
  EXPECT_TRUE(Trigger()->enabled());
  EXPECT_EQ(offMesh->PulledUp.ListenerCount(), 0) << "no listener left on the refusing car";
}

TEST_F(TicketTest, CancellingDoesNotWithdrawACarAlreadyPullingUp) {
  ExposedCar* c = DrivingTo("C0001", {0, 0, -40}, {0, 0, 120});
  // Half a second to get up to speed, so that the car is still braking when the call is cancelled.
  Step(30);
  Call();
  ASSERT_EQ(ticket->GetCar(), c);
  p->SetStatus(PStatus::Idling);
  ticket->CancelCallCar();
  EXPECT_FALSE(Trigger()->enabled());
  // The car goes through with the pick-up and the passenger boards, although its status was put
  // back to Idling.
  ASSERT_TRUE(StepUntil(20, [&] { return Riding(); }));
  EXPECT_EQ(p->GetCarBoarded(), c);
}

TEST_F(TicketTest, CancellingWhileWaitingClosesTheTriggerSoNoCarIsTaken) {
  Call();
  ASSERT_TRUE(Trigger()->enabled());
  ticket->CancelCallCar();
  EXPECT_FALSE(Trigger()->enabled());
  DrivingTo("C0001", {0, 0, -60}, {0, 0, 120});
  // Five seconds at speed 10 bring the car from z = -60 to about z = -12, deep inside the radius
  // of 50, so an open trigger would have met it.
  Step(300);
  EXPECT_EQ(ticket->GetCar(), nullptr);
  EXPECT_EQ(CountOf(RaisedEvents(), "MetForHireCar"), 0);
}

TEST_F(TicketTest, ACallWithoutAPassengerOrWithACarAlreadyComingDoesNothing) {
  ExposedCar* c = Standing("C0001", {0, 0, 20});
  // The car is in reach and for hire, so only the lack of a passenger can explain that no horn
  // sounds.
  ticket->RemovePassenger();
  ticket->CallCar();
  EXPECT_EQ(ticket->GetCar(), nullptr);
  EXPECT_TRUE(Src(c)->oneShots().empty());
  ticket->SetPassenger(nullptr);  // ignored
  ticket->SetPassenger(p);
  ticket->CallCar();
  ticket->CallCar();
  EXPECT_EQ(CountOf(OneShotNames(Src(c)), "hornAvailable"), 1) << "asked once";
}

TEST_F(TicketTest, ADestinationInReachAtBoardingIsTakenAtOnceWithoutTheTrigger) {
  // About 30 from the car's place at {0, 0, 8}, so it is within the search radius of 50 the moment
  // the passenger boards.
  MakeDestination("D0001 [Forum]", {20, 0, 30}, {0, 0, -6});
  ExposedCar* c = Standing("C0001", {0, 0, 8});
  Call();
  bool triggerOpenedWhileRiding = false;
  ASSERT_TRUE(StepUntil(10, [&] {
    // Once set, the flag stays set, so even a single frame with the trigger open during the ride
    // is noticed.
    if (p->GetStatus() == PStatus::RidingCar && Trigger()->enabled()) triggerOpenedWhileRiding = true;
    return CountOf(RaisedEvents(), "GotOffCar") == 1;
  }));
  EXPECT_FALSE(triggerOpenedWhileRiding);
  EXPECT_TRUE(InOrder(RaisedEvents(), {"BoardedCar", "FoundDestination", "PulledUp", "GotOffCar"}));
  EXPECT_NE(ticket->GetDestination(), nullptr);
  EXPECT_EQ(ticket->GetCar(), nullptr);
  ASSERT_TRUE(StepUntil(20, [&] { return p->GetStatus() == PStatus::ArrivedDestination; }));
  // {20, 0, 24} is the arrival point: the destination's position plus the offset of -6 in z.
  EXPECT_LE(glm::distance(p->transform()->position(), Vec3{20, 0, 24}), 10.5f);
  EXPECT_EQ(c->GetStatus(), CStatus::Available) << "the car is for hire again";
  EXPECT_FALSE(Trigger()->enabled());
}

TEST_F(TicketTest, ATapWhileRidingLetsThePassengerOffWhereTheCarStops) {
  ExposedCar* c = Standing("C0001", {0, 0, 8});
  Call();
  ASSERT_TRUE(StepUntil(10, [&] { return Riding(); }));
  EXPECT_TRUE(Trigger()->enabled()) << "looking for destinations while riding";
  // The car stood when called and has nowhere to go. A target gets it moving, so that it has to
  // brake to let the passenger off.
  Agent(c)->SetDestination({0, 0, 120});
  Step(60);
  ticket->AlightCar();
  EXPECT_TRUE(ticket->IsAlightingCar());
  ticket->AlightCar();  // ignored while under way
  ASSERT_TRUE(StepUntil(5, [&] { return p->GetStatus() == PStatus::Idling; }));
  EXPECT_EQ(CountOf(RaisedEvents(), "GotOffCar"), 1);
  EXPECT_LE(glm::distance(p->transform()->position(), c->GetPosition()), 3.0f);
  EXPECT_FALSE(Trigger()->enabled());
  EXPECT_EQ(ticket->GetCar(), nullptr);
  EXPECT_FALSE(ticket->IsAlightingCar());
  EXPECT_EQ(ticket->GetDestination(), nullptr);
  EXPECT_FALSE(Agent(c)->isStopped()) << "the car drives on";
  // And a new call works.
  ticket->CallCar();
  // The same car can be taken at once, as it is for hire again and still close by.
  EXPECT_EQ(ticket->GetCar(), c);
}

TEST_F(TicketTest, ARunDryCarPutsItsPassengerOffTwoRealSecondsLater) {
  ExposedCar* c = Standing("C0001", {0, 0, 8});
  Call();
  ASSERT_TRUE(StepUntil(10, [&] { return Riding(); }));
  Agent(c)->SetDestination({0, 0, 140});
  // Both pairs hold equal values, which leaves the randomizing no room to vary and keeps the time
  // to depletion fixed.
  c->RandomizeEnergySettings(100, 100, 0.01f, 0.01f, 2);  // 1 unit: half a second of driving
  double depletedAt = -1, offAt = -1;
  c->GetEnergy()->EnergyDepleted.AddListener(nullptr, [&] {
    // Keeps the first depletion only, as the delay is measured from there.
    if (depletedAt < 0) depletedAt = fw::Time::real();
  });
  p->GotOffCar.AddListener(nullptr, [&] { offAt = fw::Time::real(); });
  ASSERT_TRUE(StepUntil(10, [&] { return offAt > 0; }));
  ASSERT_GT(depletedAt, 0);
  EXPECT_GT(offAt - depletedAt, 2.0);
  EXPECT_LT(offAt - depletedAt, 2.6) << "the expel after 2 s, then the car's stop";
  EXPECT_EQ(p->GetStatus(), PStatus::Idling);
  // Five more seconds, to show that the passenger is put off once and not again.
  Step(300);
  EXPECT_EQ(CountOf(RaisedEvents(), "GotOffCar"), 1);
}

TEST_F(TicketTest, BoardedCarNamesListEveryBoardingInOrder) {
  ExposedCar* a = Standing("C0001", {0, 0, 8});
  ExposedCar* b = Standing("C0002", {0, 0, -30});
  auto ride = [&](ExposedCar* want) {
    Call();
    ASSERT_EQ(ticket->GetCar(), want);
    ASSERT_TRUE(StepUntil(10, [&] { return Riding(); }));
    ticket->AlightCar();
    ASSERT_TRUE(StepUntil(5, [&] { return p->GetStatus() == PStatus::Idling; }));
    // After a drop-off the car is free to drive on. Holding it keeps it the nearest one for the
    // next call.
    Agent(want)->SetIsStopped(true);
    Step(60);
  };
  ride(a);
  ride(a);
  // Car a is still the nearest but now refuses, so the third call goes on to b.
  a->SetStatus(CStatus::OutOfService);
  ride(b);
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(ticket->GetBoardedCarNames(), (std::vector<std::string>{"C0001", "C0001", "C0002"}));
}

TEST_F(TicketTest, WriteStateShowsThePhaseAndTheCars) {
  nlohmann::json state;
  fw::JsonStateWriter(state).Write(*ticket);
  EXPECT_EQ(state["ticket"]["phase"], "Free");
  // No car is in the scene, so the call stays open in its waiting phase, and the second write
  // replaces the first phase in the same JSON object.
  ticket->CallCar();
  fw::JsonStateWriter(state).Write(*ticket);
  EXPECT_EQ(state["ticket"]["phase"], "WaitingForCar");
  EXPECT_TRUE(state["ticket"]["boardedCars"].is_array());
}

}  // namespace
