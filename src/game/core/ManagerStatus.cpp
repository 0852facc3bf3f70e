/*
 * Keeps an actor's lights and sound in step with its level manager by reading the switches once
 * and then listening for their events.
 */
#include "game/core/ManagerStatus.h"

#include "engine/audio/AudioSource.h"
#include "game/core/LevelManager.h"

namespace fw::game {

void ManagedActor::SetGameManager(LevelManager* gamemgr) {
  if (gamemgr == gameManager.get()) return;
  // The old manager has to be left while gameManager still points to it. A null replacement leaves
  // the last lights and sound values standing.
  RemoveHandlerForGameManagerStatus();
  gameManager = gamemgr;
  RespondGameManagerLightsStatus();
  RespondGameManagerSoundStatus();
  AddHandlerForGameManagerStatus();
  GameManagerReplaced();
}

LevelManager* ManagedActor::GetGameManager() const { return gameManager.get(); }

void ManagedActor::SwitchSound(bool tgtstatus) {
  if (AudioSource* src = audsrc.get()) src->mute = !tgtstatus;
  // Recorded even without an audio source, so the status is known before one is taken.
  soundOn = tgtstatus;
}

// Reads the switches again at start because a SwitchSound made before the actor took its audio
// source could not mute it.
void ManagedActor::FollowGameManagerAtStart() {
  RespondGameManagerLightsStatus();
  RespondGameManagerSoundStatus();
  AddHandlerForGameManagerStatus();
}

void ManagedActor::RespondGameManagerLightsStatus() {
  if (LevelManager* m = gameManager.get()) SwitchLights(m->IsLightsOn());
}

void ManagedActor::RespondGameManagerSoundStatus() {
  // A lights-only actor is stopped here as well as at subscription, since SetGameManager calls
  // this directly.
  if (LevelManager* m = gameManager.get(); m && FollowsSound()) SwitchSound(m->IsSoundOn());
}

void ManagedActor::AddHandlerForGameManagerStatus() {
  LevelManager* m = gameManager.get();
  if (!m) return;
  m->LightsStatusChanged.AddListener(this, &ManagedActor::RespondGameManagerLightsStatus);
  if (FollowsSound()) m->SoundStatusChanged.AddListener(this, &ManagedActor::RespondGameManagerSoundStatus);
}

void ManagedActor::RemoveHandlerForGameManagerStatus() {
  LevelManager* m = gameManager.get();
  if (!m) return;
  m->LightsStatusChanged.RemoveListener(this, &ManagedActor::RespondGameManagerLightsStatus);
  if (FollowsSound()) m->SoundStatusChanged.RemoveListener(this, &ManagedActor::RespondGameManagerSoundStatus);
}

}  // namespace fw::game
