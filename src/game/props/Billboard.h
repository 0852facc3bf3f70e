// A roadside billboard: follows the level manager's lights and sound, and sounds its hit clip
// when a car runs into it. The poster-carrying kinds (one, two, four faces) derive from it.
#pragma once
#include "engine/audio/AudioClip.h"
#include "game/core/LevelManager.h"  // ManagedActor needs it complete
#include "game/core/ManagerStatus.h"

namespace fw::game {

class Billboard : public ManagedActor {
  FW_COMPONENT(Billboard)
 public:
  AudioClipPtr hitSound;

  Billboard() { soundOn = false; }
  // The manager set in the scene (before start); SetGameManager is the run-time way.
  void ConfigureGameManager(LevelManager* m) { gameManager = m; }

  // --- Overridable, in this slot order ---
  void SwitchLights(bool tgtstatus) override { ManagedActor::SwitchLights(tgtstatus); }
  void SwitchSound(bool tgtstatus) override { ManagedActor::SwitchSound(tgtstatus); }

  void Start() override { BillboardStart(); }
  void OnCollisionEnter(const Collision& c) override;

 protected:
  // Takes the audio source and follows the manager. A manager handed over before start
  // (BillboardsManager) is subscribed once only, so each change starts one switch, not two.
  void BillboardStart();
};

}  // namespace fw::game
