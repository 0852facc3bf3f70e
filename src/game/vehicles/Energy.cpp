#include "game/vehicles/Energy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace fw::game {

void Energy::Start() { energy = std::clamp(energy, 0.0f, std::max(maxEnergy, 0.0f)); }

void Energy::Update() {
  switch (status) {
    case Status::Injecting: Inject(Time::deltaTime() * injectionRate); break;
    case Status::Consuming: Consume(Time::deltaTime() * consumptionRate); break;
    case Status::Idling: break;
  }
}

void Energy::Consume(float amount) {
  energy -= std::fabs(amount);  // no lower bound: an overdrawn store reads negative
  Classify(false);
}

void Energy::Inject(float amount) {
  energy = std::min(energy + std::fabs(amount), maxEnergy);
  Classify(true);
}

void Energy::RandomizeMaxEnergy(float minVal, float maxVal) {
  maxEnergy = Random::Range(std::max(minVal, 0.0f), std::max(maxVal, 0.0f));
}

void Energy::RandomizeEnergy(float minPercent, float maxPercent) {
  const float fraction = Random::Range(std::max(minPercent, 0.0f), std::min(maxPercent, 1.0f));
  energy = fraction * maxEnergy;
  Classify(true);
}

void Energy::SetMaxEnergy(float amount) { maxEnergy = std::fabs(amount); }
void Energy::SetConsumptionRate(float amount) { consumptionRate = std::fabs(amount); }
void Energy::SetInjectionRate(float amount) { injectionRate = std::fabs(amount); }
void Energy::SetLowEnergyRatio(float amount) { lowEnergyRatio = std::clamp(amount, 0.0f, 1.0f); }

void Energy::Classify(bool fullTest) {
  if (energy <= 0) {
    EnergyDepleted.Invoke();
  } else if (energy < maxEnergy * lowEnergyRatio) {
    EnergyLow.Invoke();
  } else {
    EnergyNormal.Invoke();
    if (fullTest && energy == maxEnergy) EnergyFull.Invoke();
  }
}

}  // namespace fw::game
