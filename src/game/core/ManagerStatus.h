// The manager-status subscription: an actor that carries its own lights and sound follows the
// level manager's switches — it takes the current values when it gets its manager and every
// change after that, always through its overridable SwitchLights / SwitchSound.
#pragma once
#include "engine/core/Component.h"

namespace fw {
class AudioSource;
}

namespace fw::game {

class LevelManager;

class ManagedActor : public Component {
 public:
  void SetGameManager(LevelManager* gamemgr);
  LevelManager* GetGameManager() const;
  bool IsLightsOn() const { return lightsOn; }
  bool IsSoundOn() const { return soundOn; }
  virtual void SwitchLights(bool tgtstatus) { lightsOn = tgtstatus; }
  virtual void SwitchSound(bool tgtstatus);

 protected:
  void RespondGameManagerLightsStatus();
  void RespondGameManagerSoundStatus();
  void AddHandlerForGameManagerStatus();
  void RemoveHandlerForGameManagerStatus();
  // What every follower does when it starts (after taking its own components).
  void FollowGameManagerAtStart() {
    RespondGameManagerLightsStatus();
    RespondGameManagerSoundStatus();
    AddHandlerForGameManagerStatus();
  }

  Ref<LevelManager> gameManager;
  bool lightsOn = false;
  bool soundOn = true;
  Ref<AudioSource> audsrc;
};

}  // namespace fw::game
