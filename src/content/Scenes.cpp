#include "content/Scenes.h"

#include "engine/core/World.h"

namespace fw::content {

void RegisterScenes(World& world, const SceneOptions& options) {
  // In build order: the first is where the game starts, the welcome scene that loads the level.
  world.RegisterScene("Root", BuildRoot);
  world.RegisterScene("Vevudodu Rure", [options](Scene& s) { BuildVevudoduRure(s, options); });
  world.RegisterScene("Sandbox", BuildSandbox);
}

}  // namespace fw::content
