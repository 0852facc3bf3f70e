/*
 * Carries one passenger's ride through a chain of events: find a car, have it pull up, walk to it,
 * board, then get off on request, when the energy runs out or at a destination. The stages are
 * linked by listeners on the car and the passenger, so both references have to stay set until the
 * next event arrives. One sphere trigger serves both searches: without a car it waits for cars,
 * with one it waits for destinations. A search first asks what is already in range and arms the
 * trigger when that leads nowhere.
 */
#include "game/rides/Ticket.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include "engine/core/StateWriter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/passengers/Passenger.h"
#include "game/rides/Destination.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/Energy.h"

namespace fw::game {

namespace {

// Components of type T on the objects of every collider within `radius`, nearest first; an
// object with several colliders appears once per collider.
template <class T>
std::vector<T*> NearbyByDistance(const Vec3& center, float radius) {
  // Pairs each component with the distance to its position, not to its collider, so a large object
  // can be listed from beyond the radius. Equal distances keep the overlap order.
  std::vector<std::pair<float, T*>> found;
  for (Collider* c : Physics::OverlapSphere(center, radius))
    if (T* t = c->gameObject()->GetComponent<T>()) found.emplace_back(glm::distance(center, t->transform()->position()), t);
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<T*> out;
  out.reserve(found.size());
  for (auto& f : found) out.push_back(f.second);
  return out;
}

}  // namespace

void Ticket::SetPassenger(Passenger* val) {
  // Null is ignored; RemovePassenger is the way to clear it.
  if (val) passenger = val;
}
void Ticket::RemovePassenger() { passenger.reset(); }
void Ticket::SetPickUpRadius(float val) { pickUpRadius = std::fabs(val); }
void Ticket::SetCheckDestinationRadius(float val) { checkDestinationRadius = std::fabs(val); }
Destination* Ticket::GetDestination() const { return destination.get(); }
Passenger* Ticket::GetPassenger() const { return passenger.get(); }
Car* Ticket::GetCar() const { return car.get(); }

void Ticket::Start() {
  // Off until a search arms it, so cars and places passing by before that are not noticed.
  carTrigger = GetComponent<SphereCollider>();
  if (SphereCollider* t = carTrigger.get()) t->SetEnabled(false);
}

void Ticket::SetTrigger(bool on, float radius) {
  SphereCollider* t = carTrigger.get();
  if (!t) return;
  // The radius matters only when arming, which is why callers pass 0 to switch off.
  if (on) t->radius = radius;
  t->SetEnabled(on);
}

bool Ticket::TriggerOn() const {
  SphereCollider* t = carTrigger.get();
  return t && t->enabled();
}

// --- Calling a car ---

void Ticket::CallCar() {
  if (!passenger || car) return;
  cancelWaiting = false;
  const bool found = LookAroundForNearbyCar();
  if (found) {
    if (cancelWaiting) {
      // Cancelled from a listener before the pull-up was asked: nothing will come, so let go.
      car.reset();
      return;
    }
    if (BoardPassengerToCar()) return;
    car.reset();
    // TryThisCar turned the trigger off when the car accepted, so waiting has to arm it again.
    if (!cancelWaiting) WaitForCarApproaching();
    return;
  }
  if (!cancelWaiting) WaitForCarApproaching();
}

void Ticket::CancelCallCar() {
  // The flag reaches a CallCar that is still searching, when a listener cancels from inside it;
  // the trigger ends a wait already begun.
  cancelWaiting = true;
  SetTrigger(false, 0);
}

bool Ticket::LookAroundForNearbyCar() {
  // Cars are asked in order until one accepts: with an occupied car at 3, a free one at 6 and
  // another at 9, MetHiredCar and then MetForHireCar are raised and the third is not asked.
  for (Car* c : NearbyByDistance<Car>(transform()->position(), pickUpRadius))
    if (TryThisCar(c)) return true;
  return false;
}

bool Ticket::TryThisCar(Car* c) {
  if (!c) return false;
  switch (c->PickUpRequest(passenger.get())) {
    case Car::Status::OutOfService:
      MetOutOfServiceCar.Invoke();
      return false;
    case Car::Status::Occupied:
      MetHiredCar.Invoke();
      return false;
    case Car::Status::Available:
      SetTrigger(false, 0);
      MetForHireCar.Invoke();
      // Assigned after the event, so its listeners still find GetCar empty.
      car = c;
      return true;
  }
  return false;
}

bool Ticket::BoardPassengerToCar() {
  Car* c = car.get();
  if (!c) return false;
  // Added before the request, so a car that pulls up during the call is still heard.
  c->PulledUp.AddListener(this, &Ticket::MovePassengerToPulledUpCar);
  if (c->PullUpRequest()) return true;
  // A refused pull-up must not leave us waiting on that car.
  c->PulledUp.RemoveListener(this, &Ticket::MovePassengerToPulledUpCar);
  return false;
}

void Ticket::WaitForCarApproaching() { SetTrigger(true, pickUpRadius); }

void Ticket::OnTriggerEnter(Collider& other) {
  if (!passenger) return;
  GameObject* go = other.gameObject();
  if (!car) {
    if (Car* c = go->GetComponent<Car>()) {
      if (!TryThisCar(c) || !BoardPassengerToCar()) car.reset();
    }
    return;
  }
  // Riding: a destination comes within reach (not while already getting off).
  if (alightingCar) return;
  if (Destination* d = go->GetComponent<Destination>())
    if (TryThisDestination(d)) UnloadPassengerToDestination();
}

void Ticket::MovePassengerToPulledUpCar() {
  Passenger* p = passenger.get();
  Car* c = car.get();
  if (!p || !c) return;
  p->ArrivedWaitingPoint.AddListener(this, &Ticket::GetPassengerInCar);
  p->GotoLocation(c->GetPosition(), p->waitingPointSettleTime, false);
}

void Ticket::GetPassengerInCar() {
  Car* c = car.get();
  Passenger* p = passenger.get();
  if (!c || !p) return;
  // The same event announces the stop for getting off, so a listener left here would send the
  // passenger walking to the car again.
  c->PulledUp.RemoveListener(this, &Ticket::MovePassengerToPulledUpCar);
  p->ArrivedWaitingPoint.RemoveListener(this, &Ticket::GetPassengerInCar);
  boardedCarName.push_back(c->gameObject()->name());
  c->LoadPassenger(p);
  p->BoardCar(c);
  // Boarding may already have ended the ride at a destination right here; watch the energy of
  // the car we are still in only.
  if (Car* still = car.get(); still == c) {
    if (Energy* e = c->GetEnergy()) {
      ForgetEnergyListener();
      e->EnergyDepleted.AddListener(this, &Ticket::GetOffEnergyDepletedCar);
      energyWatched = c;
    }
  }
}

void Ticket::ForgetEnergyListener() {
  // Goes by the car the listener was put on, since car may already be empty or another one.
  if (Car* w = energyWatched.get())
    if (Energy* e = w->GetEnergy()) e->EnergyDepleted.RemoveListener(this, &Ticket::GetOffEnergyDepletedCar);
  energyWatched.reset();
}

// --- Getting off ---

void Ticket::AlightCar() {
  Car* c = car.get();
  if (!c || !passenger || alightingCar) return;
  alightingCar = true;
  // Together with alightingCar this tells PhaseName which way of getting off is under way.
  pullingOver = false;
  ForgetEnergyListener();
  if (!c->DropdownRequest()) return;
  c->PulledUp.AddListener(this, &Ticket::GetPassengerOffCar);
  if (!c->PullUpRequest()) {
    // The car cannot stop: stay aboard and let the player ask again.
    c->PulledUp.RemoveListener(this, &Ticket::GetPassengerOffCar);
    alightingCar = false;
  }
}

void Ticket::GetPassengerOffCar() {
  Car* c = car.get();
  Passenger* p = passenger.get();
  if (!c || !p) return;
  c->PulledUp.RemoveListener(this, &Ticket::GetPassengerOffCar);
  SetTrigger(false, 0);
  c->UnloadPassenger();
  p->GetOffCar();
  car.reset();
  alightingCar = false;
}

void Ticket::GetOffEnergyDepletedCar() {
  if (expelPending) return;
  // One countdown at a time: further depletion events are dropped until this one ends. The car is
  // passed along because the member may change during the delay.
  expelPending = true;
  StartRoutine(DelayedExpelFromEnergyDepletedCar(delayForExpelFromEnergyDepletedCar, car));
}

Routine Ticket::DelayedExpelFromEnergyDepletedCar(float delay, Ref<Car> depleted) {
  co_await WaitRealSeconds(delay);
  expelPending = false;
  // Only the car that ran dry: the passenger may have changed cars in the meantime.
  if (depleted && car == depleted.get()) AlightCar();
}

// --- Destinations ---

void Ticket::CheckDestinaion() {
  if (!passenger || !car) return;
  if (LookAroundForNearbyDestination()) UnloadPassengerToDestination();
  else CheckForApproachingDestination();
}

bool Ticket::LookAroundForNearbyDestination() {
  // The nearest place that accepts wins; one that refuses is passed over without an event.
  for (Destination* d : NearbyByDistance<Destination>(transform()->position(), checkDestinationRadius))
    if (TryThisDestination(d)) return true;
  return false;
}

bool Ticket::TryThisDestination(Destination* d) {
  if (!d || !d->PullOverRequest()) return false;
  SetTrigger(false, 0);
  FoundDestination.Invoke();
  destination = d;
  return true;
}

void Ticket::CheckForApproachingDestination() { SetTrigger(true, checkDestinationRadius); }

void Ticket::UnloadPassengerToDestination() {
  Car* c = car.get();
  if (!c || !passenger || alightingCar) return;
  alightingCar = true;
  pullingOver = true;
  if (!c->DropdownRequest()) return;
  c->PulledUp.AddListener(this, &Ticket::GetPassengerOffForDestination);
  if (!c->PullUpRequest()) {
    // The car cannot stop here: ride on and look again.
    c->PulledUp.RemoveListener(this, &Ticket::GetPassengerOffForDestination);
    alightingCar = false;
    pullingOver = false;
    CheckForApproachingDestination();
  }
}

void Ticket::GetPassengerOffForDestination() {
  Car* c = car.get();
  Passenger* p = passenger.get();
  if (!c || !p) return;
  c->PulledUp.RemoveListener(this, &Ticket::GetPassengerOffForDestination);
  // Watched until here, unlike in AlightCar, so the watch survives a refused pull-up. If the expel
  // delay ends during the pull-over, AlightCar finds alightingCar set and returns.
  ForgetEnergyListener();
  // Added before GetOffCar, so the walk to the destination starts even if the passenger reports
  // being out within that call.
  p->GotOffCar.AddListener(this, &Ticket::MovePassengerToDestination);
  c->UnloadPassenger();
  p->GetOffCar();
  car.reset();
  alightingCar = false;
  pullingOver = false;
}

void Ticket::MovePassengerToDestination() {
  SetTrigger(false, 0);
  Passenger* p = passenger.get();
  if (!p) return;
  p->GotOffCar.RemoveListener(this, &Ticket::MovePassengerToDestination);
  if (Destination* d = destination.get()) p->GotoLocation(d->GetArrivalPosition(), p->waitingPointSettleTime, true);
}

// --- Trace ---

const char* Ticket::PhaseName() const {
  Passenger* p = passenger.get();
  // No passenger counts as idling, so without a car the phase is then WaitingForCar or Free.
  const Passenger::Status ps = p ? p->GetStatus() : Passenger::Status::Idling;
  if (!car) {
    if (TriggerOn()) return "WaitingForCar";
    if (destination && (ps == Passenger::Status::Walking || ps == Passenger::Status::ArrivedDestination))
      return ps == Passenger::Status::Walking ? "WalkingToDestination" : "Arrived";
    return "Free";
  }
  if (alightingCar) return pullingOver ? "PullingOver" : "Alighting";
  if (ps == Passenger::Status::RidingCar) return "Riding";
  // A car is set but not boarded: a walking passenger is heading for it, and otherwise the car is
  // still pulling up.
  if (ps == Passenger::Status::Walking) return "WalkingToCar";
  return "CarComing";
}

void Ticket::WriteState(StateWriter& state) const {
  Car* c = car.get();
  StateScope t(state, "ticket");
  state.Set("phase", PhaseName());
  state.Set("car", c ? c->gameObject()->name() : std::string());
  state.SetStrings("boardedCars", boardedCarName);
}

}  // namespace fw::game
