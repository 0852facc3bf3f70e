// Puts the city's moving actors on the ground when the level starts: builds the navigation mesh
// from the colliders the scene placed, then the passenger with its ticket and the cars, each on a
// random free point of the mesh and handed the level manager. Scene content: it places what the
// level manager's templates describe and runs once.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/Spawning.h"

namespace fw {
class NavMeshAgent;
}

namespace fw::game {
class Car;
class LevelManager;
class Passenger;
class Ticket;
}  // namespace fw::game

namespace fw::content {

class CitySetup : public Component {
  FW_COMPONENT(CitySetup)
 public:
  // --- Set by the scene ---
  Ref<game::LevelManager> level;       // its templates and random free points are used
  Ref<GameObject> navMeshSurfaceObject;  // every surface on it is built at start
  Ref<Transform> vehicleHolder;
  Ref<Transform> passengerHolder;
  int carCount = 30;
  float carGap = 5;         // free radius round a placed car
  float passengerGap = 20;  // free radius round the passenger
  int maxPointDraws = game::kMaxSpawnPointDraws;  // draws of a free point per actor before it is left out
  float lowerBoundMaxEnergy = 1000, upperBoundMaxEnergy = 10000;
  float lowerBoundInitialEnergyPercent = 0.05f, upperBoundInitialEnergyPercent = 1;
  float energyConsumptionRate = 2;

  const std::vector<Ref<game::Car>>& GetCars() const { return cars; }
  game::Passenger* GetPassenger() const;
  game::Ticket* GetTicket() const;

  void Start() override;

 private:
  bool FreePoint(NavMeshAgent* agent, float gap, const std::string& who, Vec3& point) const;
  void BuildNavMesh();
  void PlacePassenger();
  void PlaceCar(int index);

  std::vector<Ref<game::Car>> cars;
  Ref<game::Passenger> passenger;
  Ref<game::Ticket> ticket;
};

}  // namespace fw::content
