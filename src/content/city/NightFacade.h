// A building's facade after dark: it follows the level's lights like a street light and, while
// they are on, shows the building with its lit windows instead of its daytime look.
#pragma once
#include "engine/render/Material.h"
#include "game/core/LevelManager.h"  // SwitchableLight needs it complete
#include "game/lighting/SwitchableLight.h"

namespace fw::content {

class NightFacade : public game::SwitchableLight {
  FW_COMPONENT(NightFacade)
 public:
  // --- Set by the scene; the renderer is the one on the same object ---
  MaterialPtr dayMaterial;
  MaterialPtr nightMaterial;

  void SwitchLights(bool tgtstatus) override;
};

}  // namespace fw::content
