#include "content/Scenes.h"

#include "engine/core/World.h"

namespace fw::content {

void RegisterScenes(World& world) {
  world.RegisterScene("Sandbox", BuildSandbox);
  world.RegisterScene("City", BuildCity);
}

}  // namespace fw::content
