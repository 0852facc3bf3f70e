#include "content/city/CitySetup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSurface.h"
#include "game/core/LevelManager.h"
#include "game/passengers/Passenger.h"
#include "game/rides/Ticket.h"
#include "game/screens/LocalizationManager.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/TaxiFlag.h"

namespace fw::content {

using namespace fw::game;

namespace {

// Spawned objects carry a letter, a four-digit counter and their template's name in brackets.
std::string SpawnName(char letter, int counter, const std::string& templateName) {
  return std::string(1, letter) + math::FormatDigits(counter, 4) + "[" + templateName + "]";
}

Quat RandomYaw() { return math::Euler(0, Random::Range(0.0f, 360.0f), 0); }

int LanguageIndex() {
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

bool CitySetup::FreePoint(NavMeshAgent* agent, float gap, Vec3& point) const {
  LevelManager* m = level.get();
  if (!m) return false;
  for (int i = 0; i < maxPointDraws; ++i)
    if (m->RandomPointOnNavMesh(agent, point, true, gap)) return true;
  return false;
}

void CitySetup::PlacePassenger() {
  LevelManager* m = level.get();
  if (!m || m->passengers.empty() || !m->passengers[0]) return;
  GameObject* tmpl = m->passengers[0].get();
  Vec3 p;
  if (!FreePoint(tmpl->GetComponent<NavMeshAgent>(), passengerGap, p)) return;
  GameObject* go = World::Get().Instantiate(tmpl, p, RandomYaw(), passengerHolder.get());
  go->SetName(SpawnName('P', 0, tmpl->name()));
  passenger = go->GetComponent<Passenger>();
  Passenger* pass = passenger.get();
  if (!pass) return;
  pass->SetGameManager(m);
  if (RadarItem* marker = pass->GetRadarItemObject()) marker->SetMaterial(m->radarMaterialPassenger);

  if (m->tickets.empty() || !m->tickets[0]) return;
  GameObject* ticketTmpl = m->tickets[0].get();
  GameObject* tgo = World::Get().Instantiate(ticketTmpl);
  tgo->SetName(SpawnName('T', 0, ticketTmpl->name()));
  ticket = tgo->GetComponent<Ticket>();
  if (Ticket* t = ticket.get()) {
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
  GameObject* tmpl = m->cars[static_cast<size_t>(Random::Range(0, static_cast<int>(m->cars.size())))].get();
  if (!tmpl) return;
  Vec3 p;
  if (!FreePoint(tmpl->GetComponent<NavMeshAgent>(), carGap, p)) return;
  GameObject* go = World::Get().Instantiate(tmpl, p, RandomYaw(), vehicleHolder.get());
  go->SetName(SpawnName('C', index, tmpl->name()));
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
