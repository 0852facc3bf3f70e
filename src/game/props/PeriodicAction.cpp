/*
 * Repeats the start event on a timer and lets a delayed routine raise the matching end event.
 */
#include "game/props/PeriodicAction.h"

#include <algorithm>

namespace fw::game {

void PeriodicAction::Awake() {
  runRatio = std::clamp(runRatio, 0.0f, 1.0f);
  inAction = false;
  running = autoStart;
  runDuration = runRatio * period;
}

void PeriodicAction::Start() { RepeatEvery([this] { TriggerAction(); }, 0, period, "TriggerAction"); }

void PeriodicAction::TriggerAction() {
  if (!running || !(runRatio > 0)) return;
  inAction = true;
  ActionStart.Invoke();
  // At a ratio of 1 the action fills the period, so no end follows and inAction stays true.
  if (runRatio < 1) StartRoutine(DelayedStopAction(runDuration));
}

Routine PeriodicAction::DelayedStopAction(float delay) {
  co_await WaitRealSeconds(delay);
  ActionEnd.Invoke();
  inAction = false;
  co_await NextFrame();
}

}  // namespace fw::game
