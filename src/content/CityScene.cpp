// The test city "City": a flat 600 x 600 terrain with a 5 x 5 grid of city blocks (buildings,
// two open parks and the three lit sites), street lamps at the crossings, billboards and
// roadside items, the level manager with its day-night cycle, and the main and radar cameras.
// The passenger, its ticket and the cars are put on the navigation mesh by CitySetup when the
// level starts, once the mesh has been built from the colliders placed here.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "content/Shapes.h"
#include "content/city/CitySetup.h"
#include "content/city/NightFacade.h"
#include "content/templates/Templates.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/nav/ColliderGeometry.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Terrain.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/cameras/FPCameraController.h"
#include "game/core/LevelManager.h"
#include "game/lighting/DayNightCycle.h"
#include "game/lighting/ObserverSun.h"
#include "game/lighting/PublicLightsManager.h"
#include "game/props/BillboardFourSided.h"
#include "game/props/BillboardOneSided.h"
#include "game/props/BillboardTwoSided.h"
#include "game/props/BillboardsManager.h"
#include "game/props/RoadSideItem.h"
#include "game/rides/Destination.h"

namespace fw::content {

using namespace fw::game;

namespace {

constexpr float kCitySize = 600;
constexpr float kTile = 50;       // ground tiles, so that each lamp lights only the tiles it reaches
constexpr float kBlockPitch = 100;
constexpr float kBlockSize = 64;  // a block's paved square; the streets between are 36 wide
constexpr float kLotEdge = 28;    // buildings stand within this half-width of the block centre

enum class Slot { Buildings, Park, LitSite, TheBlocks, TheForum };

// Rows from south (z = 100) to north (z = 500), columns from west (x = 100) to east.
const Slot kPlan[5][5] = {
    {Slot::Buildings, Slot::Buildings, Slot::Buildings, Slot::Buildings, Slot::TheBlocks},
    {Slot::Buildings, Slot::Buildings, Slot::Buildings, Slot::Park, Slot::Buildings},
    {Slot::Buildings, Slot::Buildings, Slot::TheForum, Slot::Buildings, Slot::Buildings},
    {Slot::Buildings, Slot::Park, Slot::Buildings, Slot::Buildings, Slot::Buildings},
    {Slot::LitSite, Slot::Buildings, Slot::Buildings, Slot::Buildings, Slot::Buildings},
};

Vec3 BlockCentre(int row, int col) { return {kBlockPitch * (col + 1), 0, kBlockPitch * (row + 1)}; }

// The layout's own generator: the city looks the same whatever the game's seed.
struct LayoutRandom {
  uint32_t state;
  explicit LayoutRandom(uint32_t seed) : state(seed) {}
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
  int Pick(int n) { return static_cast<int>(Next() * n) % n; }
};

constexpr int kFacadeCells = 8;  // windows along each side of a facade texture
constexpr int kCellPixels = 32;

// A facade of 8 x 8 windows, repeated over every building by its texture scale: by day glass in
// light walls; at night (drawn unlit) dark walls with some windows lit, `seed` choosing which.
TexturePtr FacadeTexture(bool night, uint32_t seed) {
  const int n = kFacadeCells * kCellPixels;
  auto t = Texture::Create(n, n, night ? "Facade Night" : "Facade Day");
  uint32_t state = seed;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  const Color warm[3] = {{1, 0.86f, 0.55f}, {1, 0.95f, 0.8f}, {0.95f, 0.75f, 0.45f}};
  for (int cy = 0; cy < kFacadeCells; ++cy)
    for (int cx = 0; cx < kFacadeCells; ++cx) {
      const bool lit = next() < 0.38f;
      const Color glow = warm[static_cast<int>(next() * 3) % 3];
      for (int y = 0; y < kCellPixels; ++y)
        for (int x = 0; x < kCellPixels; ++x) {
          const bool window = x >= 7 && x < 25 && y >= 9 && y < 27;
          const bool sill = x >= 6 && x < 26 && y >= 7 && y < 9;
          Color c;
          if (night) {
            c = window ? (lit ? glow : Color(0.05f, 0.06f, 0.09f)) : Color(0.1f, 0.11f, 0.16f);
          } else {
            c = window ? Color(0.3f, 0.36f, 0.46f) : sill ? Color(0.72f, 0.72f, 0.72f) : Color(1, 1, 1);
            if (window && y > 20 && x < 14) c = Color(0.5f, 0.58f, 0.68f);  // a glint of sky
          }
          t->SetPixel(cx * kCellPixels + x, cy * kCellPixels + y, c);
        }
    }
  return t;
}

struct CityMaterials {
  MaterialPtr asphalt = Lit("Asphalt", Color(0.31f, 0.32f, 0.33f));
  MaterialPtr asphaltWorn = Lit("Asphalt Worn", Color(0.32f, 0.32f, 0.33f));
  MaterialPtr sidewalk = Lit("Sidewalk", Color(0.64f, 0.62f, 0.58f));
  MaterialPtr grass = Lit("Grass", Color(0.34f, 0.52f, 0.26f));
  MaterialPtr path = Lit("Park Path", Color(0.72f, 0.66f, 0.5f));
  MaterialPtr roof = Lit("Roof", Color(0.36f, 0.35f, 0.36f));
  MaterialPtr trunk = Lit("Tree Trunk", Color(0.38f, 0.27f, 0.18f));
  MaterialPtr leaves = Lit("Tree Leaves", Color(0.22f, 0.45f, 0.2f));
  MaterialPtr hedge = Lit("Hedge", Color(0.18f, 0.36f, 0.17f));
  TexturePtr dayFacade = FacadeTexture(false, 1);
  TexturePtr nightFacade = FacadeTexture(true, 5);
  LevelManager* level = nullptr;
  std::vector<Color> walls = {{0.86f, 0.78f, 0.66f}, {0.72f, 0.74f, 0.78f}, {0.82f, 0.55f, 0.45f},
                              {0.9f, 0.88f, 0.82f},  {0.6f, 0.66f, 0.62f},  {0.78f, 0.68f, 0.5f}};
};

void AddGround(Scene& s, const CityMaterials& mats) {
  GameObject* terrain = s.CreateObject("Terrain");
  terrain->SetTag("Terrain");
  terrain->transform()->SetPosition({0, 0, 0});
  terrain->AddComponent<Terrain>()->size = {kCitySize, 100, kCitySize};
  terrain->AddComponent<TerrainCollider>();
  MeshPtr tileMesh = Mesh::Plane(kTile, kTile, 8);
  const int n = static_cast<int>(kCitySize / kTile);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      GameObject* t = s.CreateObject("Ground Tile", terrain->transform());
      t->transform()->SetLocalPosition({(i + 0.5f) * kTile, 0, (j + 0.5f) * kTile});
      auto* r = t->AddComponent<MeshRenderer>();
      r->mesh = tileMesh;
      r->SetSharedMaterial((i + j) % 2 ? mats.asphalt : mats.asphaltWorn);
    }
}

// A building with its roof cap; the box collider makes it an obstacle for the navigation mesh.
// After dark its facade shows lit windows.
void AddBuilding(Scene& s, Transform* parent, const Vec3& centre, const Vec3& size, const Color& wall,
                 const CityMaterials& mats, LayoutRandom& rnd, int serial) {
  const std::string name = "Building " + std::to_string(serial);
  // One texture cell per window: about 4.5 units wide and a storey of 3.6 high.
  const Vec2 scale(std::max(1.0f, std::round(size.x / 4.5f)) / kFacadeCells,
                   std::max(1.0f, std::round(size.y / 3.6f)) / kFacadeCells);
  const Vec2 offset(static_cast<float>(rnd.Pick(kFacadeCells)) / kFacadeCells,
                    static_cast<float>(rnd.Pick(kFacadeCells)) / kFacadeCells);
  auto day = Lit(name, wall);
  day->mainTexture = mats.dayFacade;
  day->mainTextureScale = scale;
  auto night = Unlit(name + " Night", Color(1, 1, 1));
  night->mainTexture = mats.nightFacade;
  night->mainTextureScale = scale;
  night->SetTextureOffset("_MainTex", offset);
  MeshRenderer* r = AddBox(s, parent, name, centre + Vec3(0, size.y / 2, 0), size, day);
  r->gameObject()->AddComponent<BoxCollider>();
  auto* facade = r->gameObject()->AddComponent<NightFacade>();
  facade->dayMaterial = day;
  facade->nightMaterial = night;
  facade->SetGameManager(mats.level);
  AddBox(s, r->transform(), "Roof", {0, 0.5f + 0.25f / size.y, 0}, {1.02f, 0.5f / size.y, 1.02f}, mats.roof);
}

void AddBuildingBlock(Scene& s, Transform* parent, const Vec3& c, LayoutRandom& rnd, const CityMaterials& mats,
                      int& serial) {
  GameObject* block = s.CreateObject("Block", parent);
  block->transform()->SetPosition(c);
  Transform* bt = block->transform();
  AddBox(s, bt, "Sidewalk", {0, 0.06f, 0}, {kBlockSize, 0.12f, kBlockSize}, mats.sidewalk);
  // The alleys between the buildings are too narrow for two cars: the whole lot is closed to them,
  // so that no car turns into an alley and meets another head-on.
  auto* lotFence = block->AddComponent<BoxCollider>();
  lotFence->size = {2 * kLotEdge, 6, 2 * kLotEdge};
  lotFence->center = {0, 3, 0};
  // Four lots of 26 x 26, some joined into one long building.
  const float lot = 26, gap = 2 * kLotEdge - 2 * lot;
  const int pattern = rnd.Pick(4);
  auto height = [&] { return std::round(rnd.Range(10, 46) / 3.6f) * 3.6f; };
  auto wall = [&] { return mats.walls[rnd.Pick(static_cast<int>(mats.walls.size()))]; };
  const float off = (lot + gap) / 2;
  auto small = [&](float x, float z) {
    const float w = lot - rnd.Range(0, 4);
    AddBuilding(s, bt, {x, 0.12f, z}, {w, height(), w}, wall(), mats, rnd, serial++);
  };
  switch (pattern) {
    case 0:  // four towers
      for (float x : {-off, off})
        for (float z : {-off, off}) small(x, z);
      break;
    case 1:  // a long block on the north side
      AddBuilding(s, bt, {0, 0.12f, off}, {2 * kLotEdge, height(), lot}, wall(), mats, rnd, serial++);
      small(-off, -off);
      small(off, -off);
      break;
    case 2:  // a long block on the west side
      AddBuilding(s, bt, {-off, 0.12f, 0}, {lot, height(), 2 * kLotEdge}, wall(), mats, rnd, serial++);
      small(off, -off);
      small(off, off);
      break;
    default:  // one low market hall over the whole block
      AddBuilding(s, bt, {0, 0.12f, 0}, {2 * kLotEdge, std::max(10.8f, std::round(height() * 0.4f / 3.6f) * 3.6f),
                  2 * kLotEdge}, wall(), mats, rnd, serial++);
      break;
  }
}

void AddPark(Scene& s, Transform* parent, const Vec3& c, const CityMaterials& mats) {
  // Open lawn: free ground with nothing standing on it.
  GameObject* park = s.CreateObject("Park", parent);
  park->transform()->SetPosition(c);
  AddBox(s, park->transform(), "Lawn", {0, 0.05f, 0}, {kBlockSize, 0.1f, kBlockSize}, mats.grass);
  AddBox(s, park->transform(), "Path NS", {0, 0.06f, 0}, {4, 0.1f, kBlockSize}, mats.path);
  AddBox(s, park->transform(), "Path EW", {0, 0.06f, 0}, {kBlockSize, 0.1f, 4}, mats.path);
}

// A low hedge round the inner city: the wanderers' targets lie within 50 units of the terrain's
// edges, and the hedge keeps the cars on their way there inside too (the mesh ends a car's
// clearance inside it). Trees, billboards and the outer ring stand outside.
void AddHedge(Scene& s, const CityMaterials& mats) {
  GameObject* hedge = s.CreateObject("Hedge");
  const float inner0 = 46.5f, inner1 = kCitySize - 46.5f, t = 2, h = 1.3f;
  const float mid = kCitySize / 2, len = inner1 - inner0 + 2 * t;
  const struct {
    Vec3 centre, size;
  } sides[] = {{{mid, h / 2, inner0 - t / 2}, {len, h, t}},
               {{mid, h / 2, inner1 + t / 2}, {len, h, t}},
               {{inner0 - t / 2, h / 2, mid}, {t, h, len}},
               {{inner1 + t / 2, h / 2, mid}, {t, h, len}}};
  for (const auto& side : sides) {
    MeshRenderer* r = AddBox(s, hedge->transform(), "Hedge Side", side.centre, side.size, mats.hedge);
    r->gameObject()->AddComponent<BoxCollider>();
  }
}

// Trees along the city's edge, outside the blocks.
void AddTrees(Scene& s, const CityMaterials& mats) {
  GameObject* trees = s.CreateObject("Trees");
  auto tree = [&](float x, float z, float h) {
    GameObject* t = AddNode(s, trees->transform(), "Tree", {x, 0, z});
    AddPart(s, t->transform(), "Trunk", UnitCylinder(), {0, h * 0.35f, 0}, {0.5f, h * 0.7f, 0.5f}, mats.trunk);
    AddPart(s, t->transform(), "Crown", UnitSphere(), {0, h * 0.75f, 0}, {h * 0.55f, h * 0.6f, h * 0.55f}, mats.leaves);
    auto* c = t->AddComponent<CapsuleCollider>();
    c->radius = 0.4f;
    c->height = h;
    c->center = {0, h / 2, 0};
  };
  LayoutRandom rnd(77);
  for (float d = 25; d < kCitySize; d += 25) {
    tree(d, 16, rnd.Range(6, 9));
    tree(d, kCitySize - 16, rnd.Range(6, 9));
    tree(16, d, rnd.Range(6, 9));
    tree(kCitySize - 16, d, rnd.Range(6, 9));
  }
}

// A copy of a template placed by the scene. Destinations and roadside items are named the way
// the level names what it spawns (a letter, a counter, the template's name in brackets), as the
// screens read the bracketed name back.
template <class T>
T* Place(GameObject* tmpl, Transform* holder, const Vec3& pos, float yaw, std::string name = {}) {
  GameObject* g = World::Get().Instantiate(tmpl, pos, math::Euler(0, yaw, 0), holder);
  if (!g) return nullptr;
  g->SetName(name.empty() ? tmpl->name() : name);
  return g->GetComponent<T>();
}

std::string SpawnedName(char letter, int counter, const GameObject* tmpl) {
  return std::string(1, letter) + math::FormatDigits(counter, 4) + "[" + tmpl->name() + "]";
}

// The radar's ground plan: the blocks drawn flat just below the markers.
void AddRadarPlan(Scene& s) {
  auto built = Unlit("Radar Buildings", Color(0.2f, 0.3f, 0.27f));
  auto open = Unlit("Radar Parks", Color(0.12f, 0.32f, 0.14f));
  auto site = Unlit("Radar Sites", Color(0.35f, 0.25f, 0.3f));
  GameObject* plan = s.CreateObject("Radar Plan");
  MeshPtr square = Mesh::Plane(kBlockSize, kBlockSize);
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 5; ++col) {
      GameObject* g = AddNode(s, plan->transform(), "Radar Block", BlockCentre(row, col) + Vec3(0, 990, 0));
      g->SetLayer(kLayerRadar);
      auto* r = g->AddComponent<MeshRenderer>();
      r->mesh = square;
      const Slot k = kPlan[row][col];
      r->SetSharedMaterial(k == Slot::Buildings ? built : k == Slot::Park ? open : site);
    }
}

}  // namespace

void BuildCity(Scene& s) {
  // The navigation mesh is built from the colliders: terrain as ground, the rest as obstacles.
  RegisterColliderGeometry();
  CityMaterials mats;
  // The ground first: the level manager and the wanderers take the terrain's bounds when they
  // are created, and the terrain is listed once it is enabled.
  AddGround(s, mats);

  // --- Sun, sky and the level ---
  GameObject* sunObj = s.CreateObject("Sun");
  auto* sun = sunObj->AddComponent<Light>();
  sun->type = LightType::Directional;
  sun->intensity = 1.5f;

  GameObject* levelObj = s.CreateObject("Level");
  auto* level = levelObj->AddComponent<LevelManager>();
  mats.level = level;
  // The day starts at midnight: the lights are on until the sun rises.
  level->ConfigureSwitches(true, true, true);
  levelObj->AddComponent<ObserverSun>();
  auto* cycle = levelObj->AddComponent<DayNightCycle>();
  cycle->sunLight = sun;
  cycle->skyboxDay = SkyMaterial("Sky Day", Color(0.45f, 0.62f, 0.9f), Color(0.42f, 0.4f, 0.38f), 1.2f);
  cycle->skyboxTwilight = SkyMaterial("Sky Twilight", Color(0.55f, 0.4f, 0.6f), Color(0.2f, 0.18f, 0.2f), 0.8f);
  // A grey-blue night rather than a deep blue one, so that streets and walls still read.
  cycle->nightColor = Color(0.07f, 0.08f, 0.15f, 1);
  cycle->skyboxNight = SkyMaterial("Sky Night", Color(0.05f, 0.06f, 0.16f), Color(0.03f, 0.03f, 0.05f), 0.4f);
  auto* music = levelObj->AddComponent<AudioSource>();
  music->spatialBlend = 0;
  music->volume = 0.35f;
  level->backgroundSound = synth::Music(0);
  level->radarMaterialCar = Unlit("Radar Car", Color(1, 0.82f, 0.1f));
  level->radarMaterialPassenger = Unlit("Radar Passenger", Color(0.2f, 0.9f, 1));
  level->radarMaterialDestination = Unlit("Radar Destination", Color(1, 0.3f, 0.85f));

  // --- Templates ---
  GameObject* tamsel = MakeTamselTemplate(s);
  GameObject* ticket = MakeTicketTemplate(s);
  GameObject* litSite = MakeLitSiteTemplate(s);
  GameObject* blocksSite = MakeTheBlocksTemplate(s);
  GameObject* forum = MakeTheForumTemplate(s);
  GameObject* hydrant = MakeFireHydrantTemplate(s);
  GameObject* postBox = MakeMailboxTemplate(s);
  GameObject* lampPost = MakeLampPostTemplate(s);
  GameObject* boardOne = MakeBillboardOneSidedTemplate(s);
  GameObject* boardTwo = MakeBillboardTwoSidedTemplate(s);
  GameObject* boardFour = MakeBillboardFourSidedTemplate(s);
  for (GameObject* taxi : MakeTaxiTemplates(s)) level->cars.emplace_back(taxi);
  level->passengers = {tamsel};
  level->tickets = {ticket};
  level->destinations = {litSite, blocksSite, forum};
  level->roadSideItems = {hydrant, postBox};

  // Street lamps: one grid at every crossing (the outer ring included), and two grids half a
  // block along, in the middle of the north-south and the east-west streets.
  const struct {
    int startX, endX, startZ, endZ;
  } grids[] = {{50, 550, 50, 550}, {50, 550, 100, 500}, {100, 500, 50, 550}};
  for (const auto& g : grids) {
    auto* lamps = levelObj->AddComponent<PublicLightsManager>();
    lamps->lampPostOneSidedRef = lampPost;
    lamps->startX = g.startX;
    lamps->endX = g.endX;
    lamps->startZ = g.startZ;
    lamps->endZ = g.endZ;
    lamps->stepX = lamps->stepZ = 100;
  }

  // --- Blocks and sites ---
  GameObject* city = s.CreateObject("City Blocks");
  GameObject* environment = s.CreateObject("Environment");
  LayoutRandom rnd(2024);
  int serial = 0, sites = 0, items = 0;
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 5; ++col) {
      const Vec3 c = BlockCentre(row, col);
      switch (kPlan[row][col]) {
        case Slot::Buildings: AddBuildingBlock(s, city->transform(), c, rnd, mats, serial); break;
        case Slot::Park: AddPark(s, city->transform(), c, mats); break;
        case Slot::LitSite:
        case Slot::TheBlocks:
        case Slot::TheForum: {
          GameObject* tmpl = kPlan[row][col] == Slot::LitSite ? litSite
                             : kPlan[row][col] == Slot::TheBlocks ? blocksSite
                                                                   : forum;
          auto* d = Place<Destination>(tmpl, environment->transform(), c, 0, SpawnedName('D', sites++, tmpl));
          if (d) d->ConfigureGameManager(level);
          break;
        }
      }
    }
  AddTrees(s, mats);
  AddHedge(s, mats);

  // Roadside items on the sidewalk corners of some blocks.
  const struct {
    int row, col;
    float dx, dz;
    bool hydrant;
  } itemSpots[] = {{0, 0, 30, 30, true},   {0, 2, -30, 30, true},  {1, 1, 30, -30, true}, {1, 4, -30, -30, true},
               {2, 1, 30, 30, true},   {3, 3, -30, 30, true},  {3, 4, 30, -30, true}, {4, 2, -30, -30, true},
               {0, 1, 0, 31, false},   {1, 2, 31, 0, false},   {2, 3, 0, -31, false}, {3, 0, 31, 0, false},
               {4, 3, 0, -31, false},  {2, 4, -31, 0, false}};
  for (const auto& it : itemSpots) {
    const Vec3 p = BlockCentre(it.row, it.col) + Vec3(it.dx, 0.12f, it.dz);
    const float yaw = it.dx > 0 ? 90.0f : it.dx < 0 ? 270.0f : it.dz > 0 ? 0.0f : 180.0f;
    GameObject* tmpl = it.hydrant ? hydrant : postBox;
    if (auto* r = Place<RoadSideItem>(tmpl, environment->transform(), p, yaw, SpawnedName('I', items++, tmpl)))
      r->ConfigureGameManager(level);
  }

  // Billboards on the open ring round the blocks, their faces towards the city.
  auto* boards = levelObj->AddComponent<BillboardsManager>();
  auto board = [&](GameObject* tmpl, const Vec3& p, float yaw) {
    Billboard* b = Place<Billboard>(tmpl, environment->transform(), p, yaw);
    if (b) boards->billboards.emplace_back(b);
    return b;
  };
  // Between the lamps of the ring, so that no lamp post stands in front of a board.
  board(boardOne, {225, 0, 30}, 0);
  if (auto* b = dynamic_cast<BillboardOneSided*>(board(boardOne, {375, 0, 570}, 180))) b->frontPoster = CityPoster(3);
  board(boardTwo, {30, 0, 275}, 90);
  if (auto* b = dynamic_cast<BillboardTwoSided*>(board(boardTwo, {570, 0, 225}, 90))) {
    b->frontPoster = CityPoster(4);
    b->backPoster = CityPoster(5);
  }
  board(boardFour, {28, 0, 572}, 0);
  board(boardFour, {572, 0, 28}, 45);

  // --- Navigation: one surface for cars and walkers, built at start by CitySetup ---
  GameObject* navObj = s.CreateObject("NavMesh Surface");
  auto* surface = navObj->AddComponent<NavSurface>();
  surface->agentRadius = 1.5f;
  surface->agentHeight = 2;
  // Every machine the game runs on has at least two cores: the tiles build on both.
  surface->buildThreads = 2;

  // --- Cameras ---
  GameObject* base = s.CreateObject("Camera Base");
  base->transform()->SetPosition({300, 0, 40});
  GameObject* camObj = s.CreateObject("Main Camera");
  camObj->SetTag("MainCamera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 50;
  cam->farClipPlane = 1500;
  camObj->AddComponent<AudioListener>();
  auto* views = camObj->AddComponent<FPCameraController>();
  views->baseObject = base;
  views->baseView = CameraViewSettings(Vec3(0, 90, -60), Vec3(32, 0, 0), 50);
  // A little higher and wider than the close follow, so that the street round the passenger shows.
  views->tpFollowView = CameraViewSettings(Vec3(0, 7, -17), Vec3(12, 0, 0), 50);
  // The flash the tourist photo fires ("Main Camera/Flash" below the passenger).
  GameObject* flash = AddNode(s, camObj->transform(), "Flash");
  auto* flashLight = flash->AddComponent<Light>();
  flashLight->type = LightType::Point;
  flashLight->intensity = 3;
  flashLight->range = 25;
  flash->SetActive(false);
  level->mainCamera = cam;

  GameObject* radarObj = s.CreateObject("Radar Camera");
  radarObj->transform()->SetPosition({kCitySize / 2, 1200, kCitySize / 2});
  radarObj->transform()->SetRotation(math::Euler(90, 0, 0));
  auto* radar = radarObj->AddComponent<Camera>();
  radar->orthographic = true;
  radar->orthographicSize = kCitySize / 2;
  radar->depth = 1;
  radar->rect = Rect{0.79f, 0.63f, 0.2f, 0.35f};
  radar->cullingMask = 1u << kLayerRadar;
  radar->clearFlags = CameraClear::SolidColor;
  radar->backgroundColor = Color(0.04f, 0.1f, 0.08f, 1);
  radar->nearClipPlane = 1;
  radar->farClipPlane = 400;
  level->radarCamera = radar;
  AddRadarPlan(s);

  // --- The actors that move, put on the mesh when the level starts ---
  GameObject* vehicles = s.CreateObject("Vehicles");
  GameObject* people = s.CreateObject("Passengers");
  auto* setup = s.CreateObject("City Setup")->AddComponent<CitySetup>();
  setup->level = level;
  setup->navMeshSurfaceObject = navObj;
  setup->vehicleHolder = vehicles->transform();
  setup->passengerHolder = people->transform();
}

}  // namespace fw::content
