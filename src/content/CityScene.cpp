// The test city "City": the city layout with its three lit sites standing in their blocks, two
// parks, roadside items on the sidewalk corners, and the passenger, its ticket and thirty cars put
// on the navigation mesh by CitySetup when the level starts.
#include "content/Scenes.h"
#include "content/city/CityLayout.h"
#include "content/city/CitySetup.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/core/LevelManager.h"
#include "game/props/RoadSideItem.h"

namespace fw::content {

namespace {

const CityPlan kPlan = {
    {Slot::Buildings, Slot::Buildings, Slot::Buildings, Slot::Buildings, Slot::TheBlocks},
    {Slot::Buildings, Slot::Buildings, Slot::Buildings, Slot::Park, Slot::Buildings},
    {Slot::Buildings, Slot::Buildings, Slot::TheForum, Slot::Buildings, Slot::Buildings},
    {Slot::Buildings, Slot::Park, Slot::Buildings, Slot::Buildings, Slot::Buildings},
    {Slot::LitSite, Slot::Buildings, Slot::Buildings, Slot::Buildings, Slot::Buildings},
};

}  // namespace

void BuildCity(Scene& s) {
  CityLayout city = BuildCityLayout(s, kPlan, [](GameObject* g) { return g->AddComponent<game::LevelManager>(); });

  // Roadside items on the sidewalk corners of some blocks.
  const struct {
    int row, col;
    float dx, dz;
    bool hydrant;
  } itemSpots[] = {{0, 0, 30, 30, true},   {0, 2, -30, 30, true},  {1, 1, 30, -30, true}, {1, 4, -30, -30, true},
                   {2, 1, 30, 30, true},   {3, 3, -30, 30, true},  {3, 4, 30, -30, true}, {4, 2, -30, -30, true},
                   {0, 1, 0, 31, false},   {1, 2, 31, 0, false},   {2, 3, 0, -31, false}, {3, 0, 31, 0, false},
                   {4, 3, 0, -31, false},  {2, 4, -31, 0, false}};
  int items = 0;
  for (const auto& it : itemSpots) {
    const Vec3 p = BlockCentre(it.row, it.col) + Vec3(it.dx, 0.12f, it.dz);
    const float yaw = it.dx > 0 ? 90.0f : it.dx < 0 ? 270.0f : it.dz > 0 ? 0.0f : 180.0f;
    GameObject* tmpl = it.hydrant ? city.templates.hydrant : city.templates.postBox;
    if (GameObject* g = PlaceNamed(tmpl, city.environment, p, yaw, 'I', items++))
      if (auto* r = g->GetComponent<game::RoadSideItem>()) r->ConfigureGameManager(city.level);
  }

  auto* setup = s.CreateObject("City Setup")->AddComponent<CitySetup>();
  setup->level = city.level;
  setup->navMeshSurfaceObject = city.navSurface;
  setup->vehicleHolder = city.vehicles;
  setup->passengerHolder = city.passengers;
}

}  // namespace fw::content
