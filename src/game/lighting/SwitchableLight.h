// A light that follows only the level manager's lights status and records it; derived lights
// decide what a switch does to them. Nothing in the level hands it a manager by itself.
#pragma once
#include "engine/core/Event.h"
#include "game/core/ManagerStatus.h"

namespace fw::game {

class SwitchableLight : public ManagedActor {
  FW_COMPONENT(SwitchableLight)
 public:
  SwitchableLight() : ManagedActor(Follows::LightsOnly) {}

  // Raised when SetGameManager replaces the manager.
  Event GameManagerChanged{"GameManagerChanged", this};

  void Start() override { FollowGameManagerAtStart(); }

 protected:
  void GameManagerReplaced() override { GameManagerChanged.Invoke(); }

 private:
  // A light has no sound of its own.
  using ManagedActor::IsSoundOn;
  using ManagedActor::SwitchSound;
};

}  // namespace fw::game
