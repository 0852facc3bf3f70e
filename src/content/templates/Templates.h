// The object templates of the city: each function builds one inactive template tree in the scene
// (Scene::CreateTemplate) with the named parts its behaviour looks up, and returns its root.
#pragma once
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace fw {
class GameObject;
class Scene;
}  // namespace fw

namespace fw::content {

// A driverless taxi (`UnmannedTaxi`) named `name` with its body painted `bodyColor`: grounded seat,
// axles and wheels and a suspended body with bonnet indicators, beam light and roof flag under
// "Physical Structure"; path agent, wandering, energy and radar marker on its root.
GameObject* MakeTaxiTemplate(Scene& s, const std::string& name, const Color& bodyColor);
// The city's taxis, which the spawner draws among: "Taxi A" (yellow) and "Taxi B" (teal).
std::vector<GameObject*> MakeTaxiTemplates(Scene& s);
// The player character with limbs, torch, waiting flag and path agent.
GameObject* MakeTamselTemplate(Scene& s);
// The ride request the passenger carries, with its (disabled) trigger sphere.
GameObject* MakeTicketTemplate(Scene& s);

// The three lit-site destinations, each with its arrival point, photo points and beam lights.
GameObject* MakeLitSiteTemplate(Scene& s);
GameObject* MakeTheBlocksTemplate(Scene& s);
GameObject* MakeTheForumTemplate(Scene& s);

// Roadside items.
GameObject* MakeFireHydrantTemplate(Scene& s);
GameObject* MakeMailboxTemplate(Scene& s);
GameObject* MakeLitterBinTemplate(Scene& s);

// A one-sided street lamp post with its "bulb".
GameObject* MakeLampPostTemplate(Scene& s);

// The three billboard kinds; their posters are set on each copy (these are the defaults).
GameObject* MakeBillboardOneSidedTemplate(Scene& s);
GameObject* MakeBillboardTwoSidedTemplate(Scene& s);
GameObject* MakeBillboardFourSidedTemplate(Scene& s);

// Posters lettered from the font, for billboards; `index` wraps over the set.
TexturePtr CityPoster(int index);
int CityPosterCount();

}  // namespace fw::content
