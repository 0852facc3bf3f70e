#include "game/core/ManagerStatus.h"

#include "engine/audio/AudioSource.h"
#include "game/core/LevelManager.h"

namespace fw::game {

void ManagedActor::SetGameManager(LevelManager* gamemgr) {
  if (gamemgr == gameManager.get()) return;
  RemoveHandlerForGameManagerStatus();
  gameManager = gamemgr;
  RespondGameManagerLightsStatus();
  RespondGameManagerSoundStatus();
  AddHandlerForGameManagerStatus();
}

LevelManager* ManagedActor::GetGameManager() const { return gameManager.get(); }

void ManagedActor::SwitchSound(bool tgtstatus) {
  if (AudioSource* src = audsrc.get()) src->mute = !tgtstatus;
  soundOn = tgtstatus;
}

void ManagedActor::RespondGameManagerLightsStatus() {
  if (LevelManager* m = gameManager.get()) SwitchLights(m->IsLightsOn());
}

void ManagedActor::RespondGameManagerSoundStatus() {
  if (LevelManager* m = gameManager.get()) SwitchSound(m->IsSoundOn());
}

void ManagedActor::AddHandlerForGameManagerStatus() {
  if (LevelManager* m = gameManager.get()) {
    m->LightsStatusChanged.AddListener(this, &ManagedActor::RespondGameManagerLightsStatus);
    m->SoundStatusChanged.AddListener(this, &ManagedActor::RespondGameManagerSoundStatus);
  }
}

void ManagedActor::RemoveHandlerForGameManagerStatus() {
  if (LevelManager* m = gameManager.get()) {
    m->LightsStatusChanged.RemoveListener(this, &ManagedActor::RespondGameManagerLightsStatus);
    m->SoundStatusChanged.RemoveListener(this, &ManagedActor::RespondGameManagerSoundStatus);
  }
}

}  // namespace fw::game
