// The ride request a passenger carries: finds the nearest car for hire within a radius and has it
// pull up, walks the passenger to it and boards it, looks for a destination while riding, has the
// car pull over there and walks the passenger to the arrival point; it also lets the passenger
// off on request or after the car ran out of energy.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace fw {
class SphereCollider;
}

namespace fw::game {

class Car;
class Destination;
class Passenger;

class Ticket : public Component {
  FW_COMPONENT(Ticket)
 public:
  // --- Set on the template ---
  float pickUpRadius = 50;
  float checkDestinationRadius = 50;
  float delayForExpelFromEnergyDepletedCar = 2;  // real seconds

  Event MetForHireCar{"MetForHireCar", this};
  Event MetHiredCar{"MetHiredCar", this};
  Event MetOutOfServiceCar{"MetOutOfServiceCar", this};
  Event FoundDestination{"FoundDestination", this};

  void SetPassenger(Passenger* val);
  void RemovePassenger();
  void SetPickUpRadius(float val);
  void SetCheckDestinationRadius(float val);
  float GetPickUpRadius() const { return pickUpRadius; }
  float GetCheckDestinationRadius() const { return checkDestinationRadius; }
  Destination* GetDestination() const;
  const std::vector<std::string>& GetBoardedCarNames() const { return boardedCarName; }
  Passenger* GetPassenger() const;
  // The car that accepted the pick-up, until the passenger is off it again.
  Car* GetCar() const;
  bool IsAlightingCar() const { return alightingCar; }
  // Where the ride stands, for the trace and the HUD (derived, not stored).
  const char* PhaseName() const;

  // --- From the passenger ---
  void CallCar();
  void CancelCallCar();
  void AlightCar();
  void CheckDestinaion();

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void WriteState(StateWriter& state) const override;

 private:
  bool LookAroundForNearbyCar();
  bool TryThisCar(Car* c);
  bool BoardPassengerToCar();
  void WaitForCarApproaching();
  void MovePassengerToPulledUpCar();
  void GetPassengerInCar();
  void GetOffEnergyDepletedCar();
  Routine DelayedExpelFromEnergyDepletedCar(float delay, Ref<Car> depleted);
  void GetPassengerOffCar();
  bool LookAroundForNearbyDestination();
  bool TryThisDestination(Destination* d);
  void CheckForApproachingDestination();
  void UnloadPassengerToDestination();
  void GetPassengerOffForDestination();
  void MovePassengerToDestination();
  void SetTrigger(bool on, float radius);
  bool TriggerOn() const;
  void ForgetEnergyListener();

  Ref<Destination> destination;
  Ref<Passenger> passenger;
  Ref<Car> car;
  std::vector<std::string> boardedCarName;
  Ref<SphereCollider> carTrigger;
  bool alightingCar = false;
  bool cancelWaiting = false;
  bool pullingOver = false;  // the alighting under way is at a destination (trace only)
  Ref<Car> energyWatched;    // the car whose EnergyDepleted we listen to
  bool expelPending = false;  // a drained store reports every frame: one expel at a time
};

}  // namespace fw::game
