/*
 * Keeps an amount that is changed by Update() or by direct calls, and reports its level through
 * Classify(). While a hold runs, drain collects in heldDrain_ instead of energy, and counted_
 * marks the last frame already included, so that sleeping and waking never count a frame twice.
 * Paths that end a hold or change the rate or status bring that sum up to date first.
 */
#include "game/vehicles/Energy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace fw::game {

// The inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
void Energy::Start() { energy = std::clamp(energy, 0.0f, std::max(maxEnergy, 0.0f)); }

void Energy::Update() {
  CatchUp(Time::frameCount() - 1);
  // This frame's drain is added below, so it is marked as counted before a listener can ask for
  // the gathered sum.
  counted_ = Time::frameCount();
  if (status == Status::Consuming) {
    const long long frame = Time::frameCount();
    if (hold_.Holds(frame)) {
      heldDrain_ += Time::deltaTime() * consumptionRate;
      held_ = true;
      return;
    }
    const float held = heldDrain_;
    // Cleared before Consume(), whose events may lead a listener back into Settle(); the same
    // drain would then be taken twice.
    heldDrain_ = 0;
    held_ = false;
    Consume(held + Time::deltaTime() * consumptionRate);
    return;
  }
  Settle();
  if (status == Status::Injecting) Inject(Time::deltaTime() * injectionRate);
}

long long Energy::Passed() const { return UpdatePassed() ? Time::frameCount() : Time::frameCount() - 1; }

float Energy::Gathered(long long through, bool* any) const {
  float drain = heldDrain_;
  *any = held_;
  if (hold_.until == 0 || status != Status::Consuming) return drain;
  const long long last = std::min(through, hold_.until - 1);
  // With counted_ = 100, a hold from 101 until 105 and through = 103, frames 101 to 103 are added;
  // until itself is outside the hold.
  for (long long f = std::max(counted_ + 1, hold_.from); f <= last; ++f) {
    drain += Time::deltaTimeOf(f) * consumptionRate;
    *any = true;
  }
  return drain;
}

void Energy::CatchUp(long long through) {
  if (hold_.until == 0) return;
  bool any = false;
  heldDrain_ = Gathered(through, &any);
  held_ = any;
  counted_ = std::max(counted_, through);
}

float Energy::GetEnergy() const {
  bool any = false;
  return energy - Gathered(Passed(), &any);
}

bool Energy::IsHolding() const {
  bool any = false;
  Gathered(Passed(), &any);
  return any;
}

void Energy::HoldFrames(int frames) {
  CatchUp(Passed());  // what an earlier hold gathered stays
  hold_.Set(frames);
  // Its frames would only add to the drain: nothing else is looked at until they are over.
  if (status == Status::Consuming) SleepFrames(frames);
}

void Energy::Settle() {
  // The catch-up reads the hold's range, so it must come before Clear().
  CatchUp(Passed());
  hold_.Clear();
  Wake();
  if (!held_) return;
  const float held = heldDrain_;
  heldDrain_ = 0;
  held_ = false;
  Consume(held);
}

void Energy::SetStatus(Status newStatus) {
  // Settled under the old status, because Gathered() adds slept frames only while consuming.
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
void Energy::SetConsumptionRate(float amount) {
  CatchUp(Passed());  // the frames slept so far drained at the old rate
  consumptionRate = std::fabs(amount);
}
void Energy::SetInjectionRate(float amount) { injectionRate = std::fabs(amount); }
void Energy::SetLowEnergyRatio(float amount) { lowEnergyRatio = std::clamp(amount, 0.0f, 1.0f); }

void Energy::Classify(bool fullTest) {
  if (energy <= 0) {
    EnergyDepleted.Invoke();
  } else if (energy < maxEnergy * lowEnergyRatio) {
    EnergyLow.Invoke();
  } else {
    EnergyNormal.Invoke();
    // Exact equality works after Inject(), since its std::min yields maxEnergy itself once the
    // store is full.
    if (fullTest && energy == maxEnergy) EnergyFull.Invoke();
  }
}

}  // namespace fw::game
