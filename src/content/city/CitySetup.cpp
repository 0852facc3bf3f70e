/*
 * Places the level's actors in a fixed order: Start builds the navigation mesh, then adds the
 * passenger with its ticket, then the cars. The mesh has to come first because the free points are
 * looked for on it. Passenger and cars take the same path: FreePoint finds a spot, a template of
 * the level manager is instantiated there under its holder, and the copy is named and handed the
 * manager. An actor whose template or free point is missing is left out and the rest carry on.
 */
#include "content/city/CitySetup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSurface.h"
#include "game/core/LevelManager.h"
#include "game/core/Spawning.h"
#include "game/passengers/Passenger.h"
#include "game/rides/Ticket.h"
#include "game/screens/LocalizationManager.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/TaxiFlag.h"

namespace fw::content {

using namespace fw::game;

namespace {

int LanguageIndex() {
  // Without a localization manager the index is 0, so a taxi flag can still be set.
  LocalizationManager* loc = LocalizationManager::instance.get();
  return loc ? loc->GetLanguageIndex() : 0;
}

}  // namespace

Passenger* CitySetup::GetPassenger() const { return passenger.get(); }
Ticket* CitySetup::GetTicket() const { return ticket.get(); }

void CitySetup::Start() {
  BuildNavMesh();
  PlacePassenger();
  for (int i = 0; i < carCount; ++i) PlaceCar(i);
}

void CitySetup::BuildNavMesh() {
  GameObject* holder = navMeshSurfaceObject.get();
  if (!holder) return;
  for (NavSurface* surface : holder->GetComponents<NavSurface>()) surface->BuildNavMesh();
}

// False when there is no level manager or the draws run out; both callers then return before
// reading `point`.
bool CitySetup::FreePoint(NavMeshAgent* agent, float gap, const std::string& who, Vec3& point) const {
  LevelManager* m = level.get();
  return m && FindSpawnPoint(*m, agent, gap, who, point, maxPointDraws);
}

void CitySetup::PlacePassenger() {
  LevelManager* m = level.get();
  // The first passenger template is the one used; an empty list or entry leaves the level without
  // passenger and ticket.
  if (!m || m->passengers.empty() || !m->passengers[0]) return;
  GameObject* tmpl = m->passengers[0].get();
  Vec3 p;
  if (!FreePoint(tmpl->GetComponent<NavMeshAgent>(), passengerGap, tmpl->name(), p)) return;
  GameObject* go = World::Get().Instantiate(tmpl, p, RandomYaw(), passengerHolder.get());
  go->SetName(SpawnedName('P', 0, tmpl->name()));
  passenger = go->GetComponent<Passenger>();
  Passenger* pass = passenger.get();
  if (!pass) return;
  pass->SetGameManager(m);
  if (RadarItem* marker = pass->GetRadarItemObject()) marker->SetMaterial(m->radarMaterialPassenger);

  // The passenger stays in the scene even when there is no ticket template.
  if (m->tickets.empty() || !m->tickets[0]) return;
  GameObject* ticketTmpl = m->tickets[0].get();
  GameObject* tgo = World::Get().Instantiate(ticketTmpl);
  tgo->SetName(SpawnedName('T', 0, ticketTmpl->name()));
  ticket = tgo->GetComponent<Ticket>();
  if (Ticket* t = ticket.get()) {
    // Passenger and ticket are linked both ways, so a change to one call needs the other kept in
    // step.
    t->SetPassenger(pass);
    pass->AssignedTicket(t);
    // The ticket travels with its passenger, also inside a car.
    tgo->transform()->SetParent(go->transform(), true);
    tgo->transform()->SetLocalPosition({0, 0, 0});
  }
}

void CitySetup::PlaceCar(int index) {
  LevelManager* m = level.get();
  if (!m || m->cars.empty()) return;
  // An empty list has already returned, so there is an index to draw. An empty entry uses up this
  // car's turn; no second template is drawn.
  GameObject* tmpl = m->cars[static_cast<size_t>(Random::Range(0, static_cast<int>(m->cars.size())))].get();
  if (!tmpl) return;
  Vec3 p;
  if (!FreePoint(tmpl->GetComponent<NavMeshAgent>(), carGap, tmpl->name(), p)) return;
  GameObject* go = World::Get().Instantiate(tmpl, p, RandomYaw(), vehicleHolder.get());
  // The number is the loop index, so a car left out leaves a gap: C names may run 0, 1, 3.
  go->SetName(SpawnedName('C', index, tmpl->name()));
  Car* car = go->GetComponent<Car>();
  if (!car) return;
  car->SetGameManager(m);
  if (TaxiFlag* flag = go->GetComponent<TaxiFlag>()) flag->SetFlag(TaxiFlag::FlagStatus::ForHire, LanguageIndex());
  car->RandomizeEnergySettings(lowerBoundMaxEnergy, upperBoundMaxEnergy, lowerBoundInitialEnergyPercent,
                               upperBoundInitialEnergyPercent, energyConsumptionRate);
  if (RadarItem* marker = car->GetRadarItemObject()) marker->SetMaterial(m->radarMaterialCar);
  cars.emplace_back(car);
}

}  // namespace fw::content
