// Installs the grid of street lamp posts when the level starts and switches them all with the
// level manager's lights status (taken from the level manager on the same object).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "game/lighting/LampPostOneSided.h"

namespace fw::game {

class LevelManager;

class PublicLightsManager : public Component {
  FW_COMPONENT(PublicLightsManager)
 public:
  // --- Set by the scene; the steps must be positive ---
  Ref<GameObject> lampPostOneSidedRef;  // lamp-post template
  int32_t startX = 100, endX = 400, stepX = 150;
  int32_t startZ = 100, endZ = 400, stepZ = 150;

  void SwitchLights(bool tgtstatus);
  GameObject* GetLampHolder() const { return lampHolder.get(); }
  const std::vector<Ref<LampPostOneSided>>& GetLampPosts() const { return lampPostOneSidedList; }

  void Start() override;

 private:
  void InstallLampPosts();
  void RespondGameManagerLightsStatus();
  void AddHandlerForGameManagerStatus();

  Ref<LevelManager> gameManager;
  Ref<GameObject> lampHolder;
  std::vector<Ref<LampPostOneSided>> lampPostOneSidedList;
};

}  // namespace fw::game
