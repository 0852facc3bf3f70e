#include "content/Scenes.h"

#include "engine/core/World.h"

namespace fw::content {

void RegisterScenes(World& world, const SceneOptions& options) {
  (void)options;
  // The first is where the game starts: the test city, where a whole ride can be taken.
  world.RegisterScene("City", BuildCity);
  world.RegisterScene("Sandbox", BuildSandbox);
}

}  // namespace fw::content
