// Every scene of the game, registered with the World by name; the first is the default one.
#pragma once

namespace fw {
class World;
class Scene;
}

namespace fw::content {

void RegisterScenes(World& world);

void BuildSandbox(Scene& s);
void BuildCity(Scene& s);

}  // namespace fw::content
