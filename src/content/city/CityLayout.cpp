// The city's shared layout: terrain, blocks, lamps, trees, hedge, billboards, sun and sky,
// cameras, radar plan, navigation surface and templates. Scenes give the plan and the manager.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "content/city/CityLayout.h"

#include "content/Shapes.h"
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

constexpr float kTile = 50;       // ground tiles, so that each lamp lights only the tiles it reaches
constexpr float kBlockPitch = 100;
constexpr float kBlockSize = 64;  // a block's paved square; the streets between are 36 wide
constexpr float kLotEdge = 28;    // buildings stand within this half-width of the block centre

bool IsOpen(Slot k) { return k == Slot::Park || k == Slot::Plaza; }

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
  MaterialPtr paving = Lit("Plaza Paving", Color(0.7f, 0.66f, 0.6f));
  MaterialPtr inlay = Lit("Plaza Inlay", Color(0.58f, 0.5f, 0.46f));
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

void AddGround(Scene& s, const CityMaterials& mats, float size) {
  GameObject* terrain = s.CreateObject("Terrain");
  terrain->SetTag("Terrain");
  terrain->transform()->SetPosition({0, 0, 0});
  terrain->AddComponent<Terrain>()->size = {size, 100, size};
  terrain->AddComponent<TerrainCollider>();
  MeshPtr tileMesh = Mesh::Plane(kTile, kTile, 8);
  const int n = static_cast<int>(size / kTile);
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

// A paved square with a fountain-less middle: free ground for what the level puts there.
void AddPlaza(Scene& s, Transform* parent, const Vec3& c, const CityMaterials& mats) {
  GameObject* plaza = s.CreateObject("Plaza", parent);
  plaza->transform()->SetPosition(c);
  AddBox(s, plaza->transform(), "Paving", {0, 0.05f, 0}, {kBlockSize, 0.1f, kBlockSize}, mats.paving);
  AddBox(s, plaza->transform(), "Inlay", {0, 0.06f, 0}, {kBlockSize * 0.6f, 0.1f, kBlockSize * 0.6f}, mats.inlay);
  for (float x : {-1.0f, 1.0f})
    for (float z : {-1.0f, 1.0f})
      AddBox(s, plaza->transform(), "Planter", {x * 27, 0.3f, z * 27}, {6, 0.6f, 6}, mats.hedge);
}

// A low hedge round the inner city: the wanderers' targets lie within 50 units of the terrain's
// edges, and the hedge keeps the cars on their way there inside too (the mesh ends a car's
// clearance inside it). Trees, billboards and the outer ring stand outside.
void AddHedge(Scene& s, const CityMaterials& mats, float size) {
  GameObject* hedge = s.CreateObject("Hedge");
  const float inner0 = 46.5f, inner1 = size - 46.5f, t = 2, h = 1.3f;
  const float mid = size / 2, len = inner1 - inner0 + 2 * t;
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
void AddTrees(Scene& s, const CityMaterials& mats, float size) {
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
  for (float d = 25; d < size; d += 25) {
    tree(d, 16, rnd.Range(6, 9));
    tree(d, size - 16, rnd.Range(6, 9));
    tree(16, d, rnd.Range(6, 9));
    tree(size - 16, d, rnd.Range(6, 9));
  }
}

// A copy of a template placed by the scene. Destinations and roadside items are named the way
// the level names what it spawns (a letter, a counter, the template's name in brackets), as the
// screens read the bracketed name back.
// The radar's ground plan: the blocks drawn flat just below the markers.
GameObject* AddRadarPlan(Scene& s, const CityPlan& plan, int tiles) {
  auto built = Unlit("Radar Buildings", Color(0.2f, 0.3f, 0.27f));
  auto open = Unlit("Radar Parks", Color(0.12f, 0.32f, 0.14f));
  auto site = Unlit("Radar Sites", Color(0.35f, 0.25f, 0.3f));
  GameObject* radarPlan = s.CreateObject("Radar Plan");
  MeshPtr square = Mesh::Plane(kBlockSize, kBlockSize);
  for (int row = 0; row < 5 * tiles; ++row)
    for (int col = 0; col < 5 * tiles; ++col) {
      GameObject* g = AddNode(s, radarPlan->transform(), "Radar Block", BlockCentre(row, col) + Vec3(0, 990, 0));
      g->SetLayer(kLayerRadar);
      auto* r = g->AddComponent<MeshRenderer>();
      r->mesh = square;
      const Slot k = plan[row % 5][col % 5];
      r->SetSharedMaterial(k == Slot::Buildings ? built : IsOpen(k) ? open : site);
    }
  return radarPlan;
}

// Street lamps at every crossing (the outer ring included), and half a block along the streets
// between two blocks unless one of them is open ground (a lamp there would stand in its free
// radius). Each run of lamps along a street is one grid.
void AddStreetLamps(GameObject* levelObj, GameObject* lampPost, const CityPlan& plan, int offsetX, int offsetZ) {
  auto grid = [&](int x0, int x1, int z0, int z1) {
    auto* lamps = levelObj->AddComponent<PublicLightsManager>();
    lamps->lampPostOneSidedRef = lampPost;
    lamps->startX = x0 + offsetX;
    lamps->endX = x1 + offsetX;
    lamps->startZ = z0 + offsetZ;
    lamps->endZ = z1 + offsetZ;
    lamps->stepX = lamps->stepZ = 100;
  };
  grid(50, 550, 50, 550);
  auto slot = [&](int row, int col) {
    return row < 0 || row > 4 || col < 0 || col > 4 ? Slot::Buildings : plan[row][col];
  };
  // Along the north-south streets (x = 50 + 100 i) at z = 100 (row + 1), and the east-west ones.
  for (int dir = 0; dir < 2; ++dir)
    for (int line = 0; line <= 5; ++line) {
      int runStart = -1;
      for (int k = 0; k <= 5; ++k) {
        bool ok = k < 5;
        if (ok) {
          // The two blocks either side of this lamp.
          const Slot a = dir == 0 ? slot(k, line - 1) : slot(line - 1, k);
          const Slot b = dir == 0 ? slot(k, line) : slot(line, k);
          ok = !IsOpen(a) && !IsOpen(b);
        }
        if (ok && runStart < 0) runStart = k;
        if (!ok && runStart >= 0) {
          const int along0 = 100 * (runStart + 1), along1 = 100 * k, across = 50 + 100 * line;
          if (dir == 0) grid(across, across, along0, along1);
          else grid(along0, along1, across, across);
          runStart = -1;
        }
      }
    }
}

}  // namespace

Vec3 BlockCentre(int row, int col) { return {kBlockPitch * (col + 1), 0, kBlockPitch * (row + 1)}; }

GameObject* PlaceNamed(GameObject* tmpl, Transform* holder, const Vec3& pos, float yaw, char letter, int counter) {
  GameObject* g = World::Get().Instantiate(tmpl, pos, math::Euler(0, yaw, 0), holder);
  if (g) g->SetName(std::string(1, letter) + math::FormatDigits(counter, 4) + "[" + tmpl->name() + "]");
  return g;
}

CityLayout BuildCityLayout(Scene& s, const CityPlan& plan,
                           const std::function<LevelManager*(GameObject* levelObject)>& addManager, int tiles) {
  CityLayout out;
  tiles = std::max(1, tiles);
  const float size = kCitySize * static_cast<float>(tiles);
  // The navigation mesh is built from the colliders: terrain as ground, the rest as obstacles.
  RegisterColliderGeometry();
  CityMaterials mats;
  // The ground first: the level manager and the wanderers take the terrain's bounds when they
  // are created, and the terrain is listed once it is enabled.
  AddGround(s, mats, size);

  // --- Sun, sky and the level ---
  GameObject* sunObj = s.CreateObject("Sun");
  auto* sun = sunObj->AddComponent<Light>();
  sun->type = LightType::Directional;
  sun->intensity = 1.5f;

  GameObject* levelObj = s.CreateObject("Level");
  out.levelObject = levelObj;
  LevelManager* level = addManager(levelObj);
  out.level = level;
  mats.level = level;
  // The day starts at midnight: the lights are on until the sun rises.
  level->ConfigureSwitches(true, true, true);
  levelObj->AddComponent<ObserverSun>();
  auto* cycle = levelObj->AddComponent<DayNightCycle>();
  out.cycle = cycle;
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
  CityTemplates& t = out.templates;
  const std::vector<GameObject*> taxis = MakeTaxiTemplates(s);
  t.taxiA = taxis.size() > 0 ? taxis[0] : nullptr;
  t.taxiB = taxis.size() > 1 ? taxis[1] : nullptr;
  t.tamsel = MakeTamselTemplate(s);
  t.ticket = MakeTicketTemplate(s);
  t.litSite = MakeLitSiteTemplate(s);
  t.theBlocks = MakeTheBlocksTemplate(s);
  t.theForum = MakeTheForumTemplate(s);
  t.hydrant = MakeFireHydrantTemplate(s);
  t.postBox = MakeMailboxTemplate(s);
  t.litterBin = MakeLitterBinTemplate(s);
  GameObject* lampPost = MakeLampPostTemplate(s);
  GameObject* boardOne = MakeBillboardOneSidedTemplate(s);
  GameObject* boardTwo = MakeBillboardTwoSidedTemplate(s);
  GameObject* boardFour = MakeBillboardFourSidedTemplate(s);
  for (GameObject* taxi : taxis) level->cars.emplace_back(taxi);
  level->passengers = {t.tamsel};
  level->tickets = {t.ticket};
  level->destinations = {t.litSite, t.theBlocks, t.theForum};
  level->roadSideItems = {t.hydrant, t.postBox, t.litterBin};

  for (int ti = 0; ti < tiles; ++ti)
    for (int tj = 0; tj < tiles; ++tj)
      AddStreetLamps(levelObj, lampPost, plan, static_cast<int>(kCitySize) * ti, static_cast<int>(kCitySize) * tj);

  // --- Blocks and sites ---
  GameObject* city = s.CreateObject("City Blocks");
  GameObject* environment = s.CreateObject("Environment");
  out.environment = environment->transform();
  LayoutRandom rnd(2024);
  int serial = 0, sites = 0;
  // A wider city repeats the plan tile by tile; the generator runs on, so its buildings differ.
  for (int tile = 0; tile < tiles * tiles; ++tile)
    for (int cell = 0; cell < 25; ++cell) {
      const int row = cell / 5, col = cell % 5;
      const Vec3 c = BlockCentre(row, col) + Vec3(kCitySize * (tile % tiles), 0, kCitySize * (tile / tiles));
      switch (plan[row][col]) {
        case Slot::Buildings: AddBuildingBlock(s, city->transform(), c, rnd, mats, serial); break;
        case Slot::Park: AddPark(s, city->transform(), c, mats); break;
        case Slot::Plaza: AddPlaza(s, city->transform(), c, mats); break;
        case Slot::LitSite:
        case Slot::TheBlocks:
        case Slot::TheForum: {
          GameObject* tmpl = plan[row][col] == Slot::LitSite ? t.litSite
                             : plan[row][col] == Slot::TheBlocks ? t.theBlocks
                                                                  : t.theForum;
          if (GameObject* g = PlaceNamed(tmpl, environment->transform(), c, 0, 'D', sites++))
            if (auto* d = g->GetComponent<Destination>()) d->ConfigureGameManager(level);
          break;
        }
      }
    }
  AddTrees(s, mats, size);
  AddHedge(s, mats, size);

  // Billboards on the open ring round the blocks, their faces towards the city.
  auto* boards = levelObj->AddComponent<BillboardsManager>();
  auto board = [&](GameObject* tmpl, const Vec3& p, float yaw) -> Billboard* {
    GameObject* g = World::Get().Instantiate(tmpl, p, math::Euler(0, yaw, 0), environment->transform());
    if (!g) return nullptr;
    g->SetName(tmpl->name());
    Billboard* b = g->GetComponent<Billboard>();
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

  // --- Navigation: one surface for cars and walkers, built when the level starts ---
  GameObject* navObj = s.CreateObject("NavMesh Surface");
  out.navSurface = navObj;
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
  out.mainCamera = cam;

  GameObject* radarObj = s.CreateObject("Radar Camera");
  out.radarCamera = radarObj;
  radarObj->transform()->SetPosition({size / 2, 1200, size / 2});
  radarObj->transform()->SetRotation(math::Euler(90, 0, 0));
  auto* radar = radarObj->AddComponent<Camera>();
  radar->orthographic = true;
  radar->orthographicSize = size / 2;
  radar->depth = 1;
  radar->rect = Rect{0.79f, 0.63f, 0.2f, 0.35f};
  radar->cullingMask = 1u << kLayerRadar;
  radar->clearFlags = CameraClear::SolidColor;
  radar->backgroundColor = Color(0.04f, 0.1f, 0.08f, 1);
  radar->nearClipPlane = 1;
  radar->farClipPlane = 400;
  level->radarCamera = radar;
  out.radarPlan = AddRadarPlan(s, plan, tiles);

  out.vehicles = s.CreateObject("Vehicles")->transform();
  out.passengers = s.CreateObject("Passengers")->transform();
  return out;
}

}  // namespace fw::content
