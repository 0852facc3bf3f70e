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
  // Which of the manager's switches the actor follows; a lights-only actor never hears the sound.
  enum class Follows { LightsAndSound, LightsOnly };
  ManagedActor() = default;
  explicit ManagedActor(Follows f) : follows_(f) {}

  // Runs at the end of a SetGameManager that replaced the manager.
  virtual void GameManagerReplaced() {}

  void RespondGameManagerLightsStatus();
  void RespondGameManagerSoundStatus();
  void AddHandlerForGameManagerStatus();
  void RemoveHandlerForGameManagerStatus();
  // What every follower does when it starts (after taking its own components).
  void FollowGameManagerAtStart();

  Ref<LevelManager> gameManager;
  bool lightsOn = false;
  bool soundOn = true;
  Ref<AudioSource> audsrc;

 private:
  bool FollowsSound() const { return follows_ == Follows::LightsAndSound; }

  Follows follows_ = Follows::LightsAndSound;
};

}  // namespace fw::game
