// A small city for ride tests: flat ground with a navigation mesh and a terrain collider, cars
// with agents and energy, a passenger with its ticket, destinations; the World is stepped at 60 Hz.
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/Terrain.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "game/passengers/Passenger.h"
#include "game/rides/Destination.h"
#include "game/rides/Ticket.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/Energy.h"
#include "support/FlatGround.h"

namespace ridetest {

using fw::Vec3;
using fw::game::Car;
using fw::game::Destination;
using fw::game::Passenger;
using fw::game::Ticket;

constexpr float kDt = 1.0f / 60.0f;

// Ten minutes long (at one sample a second): every World runs its audio, and a clip that outlasts
// the test keeps what was played readable in the source's one-shots.
inline fw::AudioClipPtr Clip(const std::string& name) {
  return fw::AudioClip::Create(name, std::vector<float>(600, 0.25f), 1);
}

// Names of the clips played as one-shots on a source, in order.
inline std::vector<std::string> OneShotNames(const fw::AudioSource* src) {
  std::vector<std::string> out;
  for (auto& s : src->oneShots()) out.push_back(s.clip->name());
  return out;
}

// A car that carries its passenger as a child while loaded, as the city's taxis do.
class SeatingCar : public Car {
  FW_COMPONENT(SeatingCar)
 public:
  void LoadPassenger(Passenger* pval) override {
    Car::LoadPassenger(pval);
    if (pval) pval->transform()->SetParent(transform(), true);
  }
  void UnloadPassenger() override {
    if (Passenger* p = GetPassenger()) {
      p->transform()->SetParent(nullptr, true);
      p->transform()->SetPosition(GetPosition() + Vec3{2.5f, 0, 0});
    }
    Car::UnloadPassenger();
  }
};

// Every event raised, by name, in order (through the trace hook).
inline std::vector<std::string>& RaisedEvents() {
  static std::vector<std::string> log;
  return log;
}
inline void RecordEvent(const fw::Event& e) { RaisedEvents().push_back(e.name()); }

// Whether `wanted` appears in `log` in this order (other entries may come between).
inline bool InOrder(const std::vector<std::string>& log, const std::vector<std::string>& wanted) {
  size_t i = 0;
  for (const auto& e : log)
    if (i < wanted.size() && e == wanted[i]) ++i;
  return i == wanted.size();
}
inline int CountOf(const std::vector<std::string>& log, const std::string& name) {
  return static_cast<int>(std::count(log.begin(), log.end(), name));
}

class RideScene : public ::testing::Test {
 protected:
  RideScene() {
    fw::Input::Reset();
    fw::Application::ResetForTesting();
    fw::Screen::SetSize(1280, 720);
    fw::Random::Seed(1234);
    w.Ensure<fw::InputSystem>();
    RaisedEvents().clear();
    fw::Event::SetTraceHook(&RecordEvent);
  }
  ~RideScene() override {
    fw::Event::SetTraceHook(nullptr);
    fw::Input::Reset();
    fw::Time::SetTimeScale(1);
  }

  // Flat ground from (-150, -150) to (150, 150) at y = 0, walkable and solid.
  void MakeGround() { ASSERT_TRUE(fwtest::MakeFlatGround(s, {.voxelSize = 1}).built); }

  template <class C = Car>
  C* MakeCar(const std::string& name, Vec3 pos, float speed = 10) {
    fw::GameObject* g = s.CreateObject(name);
    g->SetTag("Cars");
    g->transform()->SetPosition(pos);
    auto* a = g->AddComponent<fw::NavMeshAgent>();
    a->speed = speed;
    a->acceleration = 20;
    a->angularSpeed = 360;
    a->radius = 1;
    a->SetEnabled(false);  // so the crowd takes the settings above
    a->SetEnabled(true);
    g->AddComponent<fw::game::Energy>();
    g->AddComponent<fw::AudioSource>();
    auto* box = g->AddComponent<fw::BoxCollider>();
    box->size = {2, 1.5f, 4};
    box->center = {0, 0.75f, 0};
    g->AddComponent<fw::Rigidbody>()->SetKinematic(true);
    C* car = g->AddComponent<C>();
    car->carAccelerateSound = Clip("accelerate");
    car->carAlertingSound = Clip("alerting");
    car->carRunningSound = Clip("running");
    car->carBrakingSound = Clip("braking");
    car->availableCarHornSound = Clip("hornAvailable");
    car->occupiedCarHornSound = Clip("hornOccupied");
    car->outOfServiceCarHornSound = Clip("hornOutOfService");
    return car;
  }

  // The passenger and its ticket (a child object with a trigger sphere), bound to each other.
  Passenger* MakePassenger(Vec3 pos, const std::string& name = "P0001 [Tamsel]") {
    fw::GameObject* g = s.CreateObject(name);
    g->SetTag("Passengers");
    g->transform()->SetPosition(pos);
    auto* a = g->AddComponent<fw::NavMeshAgent>();
    a->speed = 6;
    a->acceleration = 20;
    a->angularSpeed = 720;
    a->SetEnabled(false);
    a->SetEnabled(true);
    g->AddComponent<fw::AudioSource>();
    auto* cap = g->AddComponent<fw::CapsuleCollider>();
    cap->center = {0, 1, 0};
    Passenger* p = g->AddComponent<Passenger>();
    p->idlingSound = Clip("idling");
    p->walkingStepsSound = Clip("steps");
    p->painSound = Clip("pain");
    fw::GameObject* t = s.CreateObject("T0001 [Ticket]", g->transform());
    t->AddComponent<fw::SphereCollider>()->isTrigger = true;
    ticket = t->AddComponent<Ticket>();
    p->AssignedTicket(ticket);
    ticket->SetPassenger(p);
    return p;
  }

  // A destination whose arrival point lies `arrivalOffset` from it.
  template <class D = Destination>
  D* MakeDestination(const std::string& name, Vec3 pos, Vec3 arrivalOffset = {0, 0, -8}) {
    fw::GameObject* g = s.CreateObject(name);
    g->transform()->SetPosition(pos);
    auto* box = g->AddComponent<fw::BoxCollider>();
    box->size = {6, 4, 6};
    box->center = {0, 2, 0};
    g->AddComponent<fw::AudioSource>();
    D* d = g->AddComponent<D>();
    fw::GameObject* arrival = s.CreateObject("Arrival", g->transform());
    arrival->transform()->SetLocalPosition(arrivalOffset);
    d->SetArrivalPoint(arrival->transform());
    return d;
  }

  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) w.Step(kDt);
  }
  // Steps until `done` or `seconds` of frames pass; true when done.
  template <class F>
  bool StepUntil(float seconds, F done) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      if (done()) return true;
      w.Step(kDt);
    }
    return done();
  }

  // A press of the primary pointer at a pixel height from the bottom of the 720-pixel screen.
  static void Press(float yFromBottom, float x = 640) {
    fw::Input::FeedMouseMove(x, 720 - yFromBottom);
    fw::Input::FeedMouseButton(0, true);
  }
  static void Release() { fw::Input::FeedMouseButton(0, false); }
  // One frame's tap in the lower part of the screen.
  void Tap() {
    Press(100);
    Step();
    Release();
    Step();
  }

  fw::World w;
  fw::Scene& s = w.CreateEmptyScene();
  Ticket* ticket = nullptr;
};

}  // namespace ridetest
