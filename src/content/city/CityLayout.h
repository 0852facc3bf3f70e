// The city's layout, shared by the scenes set in it: a 600 x 600 terrain with a 5 x 5 grid of
// blocks (buildings, open parks and plazas, or lit sites), street lamps, trees, the hedge,
// billboards, the sun and sky, the cameras, the radar plan, the navigation surface and the
// templates. Each scene gives its plan and its level manager; the layout does the rest.
#pragma once
#include <functional>

#include "engine/core/Math.h"

namespace fw {
class Camera;
class GameObject;
class Scene;
class Transform;
}  // namespace fw

namespace fw::game {
class DayNightCycle;
class LevelManager;
}  // namespace fw::game

namespace fw::content {

// What stands on one block of the grid. Parks and plazas are free ground: nothing with a collider
// stands on them, and no lamp stands beside them, so that a spot with a wide free radius exists
// near their middle.
enum class Slot { Buildings, Park, Plaza, LitSite, TheBlocks, TheForum };

// Rows from south (z = 100) to north (z = 500), columns from west (x = 100) to east.
using CityPlan = Slot[5][5];

struct CityTemplates {
  GameObject* taxiA = nullptr;
  GameObject* taxiB = nullptr;
  GameObject* tamsel = nullptr;
  GameObject* ticket = nullptr;
  GameObject* litSite = nullptr;
  GameObject* theBlocks = nullptr;
  GameObject* theForum = nullptr;
  GameObject* hydrant = nullptr;
  GameObject* postBox = nullptr;
  GameObject* litterBin = nullptr;
};

struct CityLayout {
  GameObject* levelObject = nullptr;
  game::LevelManager* level = nullptr;
  game::DayNightCycle* cycle = nullptr;
  Transform* environment = nullptr;  // destinations, roadside items, billboards
  Transform* vehicles = nullptr;
  Transform* passengers = nullptr;
  GameObject* navSurface = nullptr;  // its surfaces are built when the level starts
  Camera* mainCamera = nullptr;
  GameObject* radarCamera = nullptr;
  GameObject* radarPlan = nullptr;  // the ground plan the radar draws
  CityTemplates templates;
};

constexpr float kCitySize = 600;
Vec3 BlockCentre(int row, int col);

// Builds the city. `addManager` puts the scene's level manager on the level object: it runs after
// the terrain exists (the manager takes its bounds when created) and before anything that follows
// the manager. Lit sites in the plan are placed as the scene's destinations. `tiles` > 1 makes a
// city `tiles` times as wide, the plan repeated on each tile (for runs with thousands of taxis).
CityLayout BuildCityLayout(Scene& s, const CityPlan& plan,
                           const std::function<game::LevelManager*(GameObject* levelObject)>& addManager,
                           int tiles = 1);

// A copy of a template placed by the scene, named like what the level spawns (a letter, a counter,
// the template's name in brackets), as the screens read the bracketed name back.
GameObject* PlaceNamed(GameObject* tmpl, Transform* holder, const Vec3& pos, float yaw, char letter, int counter);

}  // namespace fw::content
