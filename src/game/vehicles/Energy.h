// The energy store of a car: drains or fills once per frame by its status and, after every
// change of the amount, raises exactly one level event (depleted, low or normal; full after normal).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace fw::game {

class Energy : public Component {
  FW_COMPONENT(Energy)
 public:
  enum class Status : int { Consuming = 0, Injecting = 1, Idling = 2 };

  // --- Starting values, set per scene object (a template may carry its own) ---
  float energy = 1000;
  float maxEnergy = 1000;
  float consumptionRate = 2;  // per second while consuming
  float injectionRate = 0;    // per second while injecting
  float lowEnergyRatio = 0.1f;

  Event EnergyFull{"EnergyFull", this};
  Event EnergyNormal{"EnergyNormal", this};
  Event EnergyLow{"EnergyLow", this};
  Event EnergyDepleted{"EnergyDepleted", this};

  Status status = Status::Idling;

  void Consume(float amount);
  void Inject(float amount);
  void RandomizeMaxEnergy(float minVal, float maxVal);
  void RandomizeEnergy(float minPercent, float maxPercent);

  float GetEnergy() const { return energy; }
  float GetMaxEnergy() const { return maxEnergy; }
  void SetMaxEnergy(float amount);
  float GetConsumptionRate() const { return consumptionRate; }
  void SetConsumptionRate(float amount);
  float GetInjectionRate() const { return injectionRate; }
  void SetInjectionRate(float amount);
  float GetLowEnergyRatio() const { return lowEnergyRatio; }
  void SetLowEnergyRatio(float amount);
  Status GetStatus() const { return status; }
  void SetStatus(Status newStatus) { status = newStatus; }

  void Start() override;
  void Update() override;

 private:
  void Classify(bool fullTest);
};

}  // namespace fw::game
