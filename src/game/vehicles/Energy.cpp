#include "game/vehicles/Energy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace fw::game {

void Energy::Start() { energy = std::clamp(energy, 0.0f, std::max(maxEnergy, 0.0f)); }

void Energy::Update() {
  if (status == Status::Consuming) {
    const long long frame = Time::frameCount();
    if (hold_.Holds(frame)) {
      heldDrain_ += Time::deltaTime() * consumptionRate;
      held_ = true;
      return;
    }
    const float held = heldDrain_;
    heldDrain_ = 0;
    held_ = false;
    Consume(held + Time::deltaTime() * consumptionRate);
    return;
  }
  Settle();
  if (status == Status::Injecting) Inject(Time::deltaTime() * injectionRate);
}

void Energy::HoldFrames(int frames) {
  hold_.Set(frames);
}

void Energy::Settle() {
  hold_.Clear();
  if (!held_) return;
  const float held = heldDrain_;
  heldDrain_ = 0;
  held_ = false;
  Consume(held);
}

void Energy::SetStatus(Status newStatus) {
  if (newStatus != status) Settle();
  status = newStatus;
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
