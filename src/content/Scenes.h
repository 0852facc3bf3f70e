// Every scene of the game, registered with the World by name; the first is the default one.
#pragma once

namespace fw {
class World;
class Scene;
}

namespace fw::content {

// What a run asks of the scenes it builds (the program's options that reach content).
struct SceneOptions {
  int language = -1;        // 0 en, 1 zh, 2 jp for this run; -1: the stored "Screen Language"
  bool checkPhoto = false;  // the level stages its arrival photo at once and spawns no cars
  int cityTiles = 1;        // the level's city this many times as wide (scale runs), its plan repeated
};

void RegisterScenes(World& world, const SceneOptions& options = {});

void BuildRoot(Scene& s);
void BuildSandbox(Scene& s);
void BuildVevudoduRure(Scene& s, const SceneOptions& options);

}  // namespace fw::content
