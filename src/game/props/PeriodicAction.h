// Raises ActionStart every `period` seconds of game time and ActionEnd `runRatio` of a period
// later (the end counts real time, so it still arrives while the game is paused).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace fw::game {

class PeriodicAction : public Component {
  FW_COMPONENT(PeriodicAction)
 public:
  // --- Set by the scene ---
  float period = 5;      // seconds, positive
  float runRatio = 0.6f;  // clamped to [0, 1] at creation
  bool autoStart = true;

  Event ActionStart{"ActionStart", this};
  Event ActionEnd{"ActionEnd", this};

  void TriggerAction();
  void Play() { running = true; }
  // An action under way still ends normally.
  void Stop() { running = false; }
  bool IsRunning() const { return running; }
  bool IsInAction() const { return inAction; }
  float GetRunDuration() const { return runDuration; }

  void Awake() override;
  void Start() override;

 private:
  Routine DelayedStopAction(float delay);

  float runDuration = 0;
  bool running = true;
  bool inAction = false;
};

}  // namespace fw::game
