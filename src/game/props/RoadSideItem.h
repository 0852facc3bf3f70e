// A prop placed by the roadside when the level starts: follows the level manager's lights and
// sound, loops its background sound and plays a hit sound when a car or a passenger bumps into it.
#pragma once
#include "engine/audio/AudioClip.h"
#include "game/core/LevelManager.h"  // ManagedActor needs it complete
#include "game/core/ManagerStatus.h"

namespace fw::game {

class RoadSideItem : public ManagedActor {
  FW_COMPONENT(RoadSideItem)
 public:
  AudioClipPtr destinationBackgroundSound;
  AudioClipPtr hitSound;

  // The manager set in the scene (before start); SetGameManager is the run-time way.
  void ConfigureGameManager(LevelManager* m) { gameManager = m; }

  // --- Overridable, in this slot order ---
  void SwitchLights(bool tgtstatus) override { ManagedActor::SwitchLights(tgtstatus); }
  void SwitchSound(bool tgtstatus) override { ManagedActor::SwitchSound(tgtstatus); }

  void Start() override;
  void OnCollisionEnter(const Collision& c) override;

 protected:
  void BackgroundSound();
};

}  // namespace fw::game
