/*
 * Passes the level manager's lights status to SwitchLights when the light starts or gets another
 * manager, and again whenever that manager raises LightsStatusChanged.
 */
#include "game/lighting/SwitchableLight.h"

#include "game/core/LevelManager.h"

namespace fw::game {

void SwitchableLight::SetGameManager(LevelManager* gamemgr) {
  if (gamemgr == gameManager.get()) return;
  // Must come before gameManager is overwritten, because the removal goes through that field;
  // otherwise the old manager would go on switching this light.
  RemoveHandlerForGameManagerStatus();
  gameManager = gamemgr;
  RespondGameManagerLightsStatus();
  AddHandlerForGameManagerStatus();
  GameManagerChanged.Invoke();
}

void SwitchableLight::Start() {
  RespondGameManagerLightsStatus();
  AddHandlerForGameManagerStatus();
}

void SwitchableLight::RespondGameManagerLightsStatus() {
  if (LevelManager* m = gameManager.get()) SwitchLights(m->IsLightsOn());
}

void SwitchableLight::AddHandlerForGameManagerStatus() {
  if (LevelManager* m = gameManager.get())
    m->LightsStatusChanged.AddListener(this, &SwitchableLight::RespondGameManagerLightsStatus);
}

void SwitchableLight::RemoveHandlerForGameManagerStatus() {
  if (LevelManager* m = gameManager.get())
    m->LightsStatusChanged.RemoveListener(this, &SwitchableLight::RespondGameManagerLightsStatus);
}

}  // namespace fw::game
