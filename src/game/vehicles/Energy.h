// The energy store of a car: drains or fills once per frame by its status and, after every
// change of the amount, raises exactly one level event (depleted, low or normal; full after normal).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/core/FrameHold.h"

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

  // With what a held store has gathered already taken off.
  float GetEnergy() const;
  float GetMaxEnergy() const { return maxEnergy; }
  void SetMaxEnergy(float amount);
  float GetConsumptionRate() const { return consumptionRate; }
  void SetConsumptionRate(float amount);
  float GetInjectionRate() const { return injectionRate; }
  void SetInjectionRate(float amount);
  float GetLowEnergyRatio() const { return lowEnergyRatio; }
  void SetLowEnergyRatio(float amount);
  Status GetStatus() const { return status; }
  // A change of status first takes what a held store gathered.
  void SetStatus(Status newStatus);

  // Level of detail for a far car of a large city: the per-frame drain of the `frames` frames
  // after this one is only gathered (no level event); the first frame after them takes it all
  // at once with its own and classifies once, so the amount over time stays the same. A
  // consuming store sleeps through them and gathers their drain when it is next asked.
  void HoldFrames(int frames);
  // Ends a hold now: what was gathered is taken and classified at once (the car became near or
  // seen between two looks). Nothing happens without a gathered frame.
  void Settle();
  bool IsHolding() const;

  void Start() override;
  void Update() override;

 private:
  void Classify(bool fullTest);
  // The drain gathered with that of the held frames slept through so far (up to this one, once
  // the loop has passed the store's place in it), added frame by frame as if each had run.
  float Gathered(long long through, bool* any) const;
  long long Passed() const;  // the last frame whose place the loop has passed
  void CatchUp(long long through);

  FrameHold hold_;  // frames that only gather
  float heldDrain_ = 0;
  bool held_ = false;      // some frame was gathered and not yet taken
  long long counted_ = 0;  // the last frame whose drain is in heldDrain_ (or was taken)
};

}  // namespace fw::game
