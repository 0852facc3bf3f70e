// A light that follows only the level manager's lights status and records it; derived lights
// decide what a switch does to them. Nothing in the level hands it a manager by itself.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace fw::game {

class LevelManager;

class SwitchableLight : public Component {
  FW_COMPONENT(SwitchableLight)
 public:
  Event GameManagerChanged{"GameManagerChanged", this};

  void SetGameManager(LevelManager* gamemgr);
  LevelManager* GetGameManager() const { return gameManager.get(); }
  bool IsLightsOn() const { return lightsOn; }
  virtual void SwitchLights(bool tgtstatus) { lightsOn = tgtstatus; }

  void Start() override;

 protected:
  void RespondGameManagerLightsStatus();
  void AddHandlerForGameManagerStatus();
  void RemoveHandlerForGameManagerStatus();

  bool lightsOn = false;

 private:
  Ref<LevelManager> gameManager;
};

}  // namespace fw::game
