#include "content/Scenes.h"

#include "engine/core/World.h"

namespace fw::content {

void RegisterScenes(World& world, const SceneOptions& options) {
  // The first is where the game starts.
  world.RegisterScene("Vevudodu Rure", [options](Scene& s) { BuildVevudoduRure(s, options); });
  world.RegisterScene("Sandbox", BuildSandbox);
}

}  // namespace fw::content
