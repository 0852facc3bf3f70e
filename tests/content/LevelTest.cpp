// The level "Vevudodu Rure" loaded the way the headless runner loads it and played until its
// thirty taxis wander and a third game day ends: where the actors start, that the taxis keep
// wandering, and that the lights follow the sun.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "content/Scenes.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Settings.h"
#include "engine/physics/Terrain.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/cameras/FPCameraController.h"
#include "game/core/ManagerVevudoduRure.h"
#include "game/lighting/LampPostOneSided.h"
#include "game/lighting/PublicLightsManager.h"
#include "game/passengers/Passenger.h"
#include "game/props/Billboard.h"
#include "game/props/BillboardsManager.h"
#include "game/props/PosterBillboard.h"
#include "game/rides/Destination.h"
#include "game/rides/LitSite.h"
#include "game/rides/Ticket.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/Navigate.h"
#include "game/vehicles/TaxiFlag.h"
#include "support/TempDir.h"

using namespace fw;
using namespace fw::game;

namespace {

constexpr float kStep = 1.0f / 60.0f;

int LitBulbs(const std::vector<PublicLightsManager*>& managers, int* total) {
  int lit = 0;
  *total = 0;
  for (PublicLightsManager* m : managers)
    for (const auto& ref : m->GetLampPosts()) {
      ++*total;
      if (LampPostOneSided* p = ref.get(); p && p->GetBulb() && p->GetBulb()->gameObject()->activeInHierarchy()) ++lit;
    }
  return lit;
}

// What the lights showed at one moment of the run.
struct Moment {
  int litLamps = 0, lamps = 0;
  bool levelLights = false;
  int litSites = 0, litBillboards = 0;
};

// One run of the level shared by the tests: what they check is read at fixed moments of it.
class LevelRun : public ::testing::Test {
 protected:
  static constexpr int kLastSpawn = 145;  // the thirtieth taxi comes 29 periods of 5 s in

  static void SetUpTestSuite() {
    // The level reads the player's settings: this run has a file of its own.
    settingsDir = std::make_unique<fwtest::TempDir>("fw-leveltest");
    ASSERT_FALSE(settingsDir->path().empty());
    Settings::SetFileForTesting(*settingsDir / "settings.json");
    Random::Seed(1);
    world = std::make_unique<World>();
    content::RegisterScenes(*world);
    ASSERT_TRUE(world->LoadSceneNow("Vevudodu Rure"));
    Scene* s = world->activeScene();
    level = s->FindComponent<ManagerVevudoduRure>();
    ASSERT_NE(level, nullptr);
    lightManagers = s->FindComponents<PublicLightsManager>();

    Run(2);  // starts, placement, the first taxi's first frame
    if (Passenger* p = level->GetCurrentPassenger()) startStatus = p->GetStatus();
    firstNight = Snapshot();

    // Sampled every second: how far each taxi went in all, and in the last ten seconds.
    for (int second = 1; second <= kLastSpawn + 30; ++second) {
      RunTo(second);
      for (Car* c : s->FindComponents<Car>()) {
        const std::string& n = c->gameObject()->name();
        Vec3 p = c->GetPosition();
        lowest = glm::min(lowest, p);
        highest = glm::max(highest, p);
        if (lastPos.count(n)) {
          float d = glm::distance(p, lastPos[n]);
          travelled[n] += d;
          if (second > kLastSpawn + 20) travelledLate[n] += d;
        }
        lastPos[n] = p;
        // How long it has stood within a few units of one spot while meant to drive.
        NavMeshAgent* a = c->GetAgent();
        const bool meantToDrive = a && !a->isStopped() && c->GetEnergyValue() > 0;
        auto it = standing.find(n);
        if (!meantToDrive || it == standing.end() || glm::distance(p, it->second.first) >= 3) {
          standing[n] = {p, second};
        } else if (second - it->second.second > longestStand.second) {
          longestStand = {n, second - it->second.second};
        }
      }
      if (second == 150) noon = Snapshot();
      if (second == 172) night = Snapshot();
    }
  }
  // A taxi seen for the first time is where it was put: how far the nearest other one was then.
  // One frame later it has started, and what it was handed is read.
  static void NoteTaxis() {
    std::vector<Car*> cars = world->activeScene()->FindComponents<Car>();
    for (Car* c : cars) {
      const std::string& n = c->gameObject()->name();
      if (!startPos.count(n)) {
        startPos[n] = c->GetPosition();
        float nearest = 1e9f;
        for (Car* o : cars)
          if (o != c) nearest = std::min(nearest, glm::distance(o->GetPosition(), c->GetPosition()));
        nearestAtStart[n] = nearest;
        continue;
      }
      if (std::any_of(startCars.begin(), startCars.end(), [&](const StartCar& sc) { return sc.name == n; })) continue;
      StartCar sc;
      sc.name = n;
      sc.tag = c->gameObject()->tag();
      sc.manager = c->GetGameManager();
      sc.maxEnergy = c->GetMaxEnergyValue();
      sc.powerUsage = c->GetPowerUsage();
      sc.status = c->GetStatus();
      if (TaxiFlag* flag = c->gameObject()->GetComponent<TaxiFlag>()) {
        sc.hasFlag = true;
        const TexturePtr& want = sc.status == Car::Status::OutOfService ? flag->outOfServiceImages[0] : flag->forHireImages[0];
        sc.flagShowsStatus = !flag->textObjects.empty();
        for (const auto& face : flag->textObjects)
          sc.flagShowsStatus = sc.flagShowsStatus && face->gameObject()->GetComponent<Renderer>()->material()->mainTexture == want;
      }
      if (RadarItem* marker = c->GetRadarItemObject()) sc.markerMaterial = marker->radarMaterial;
      sc.since = Time::time();
      startCars.push_back(sc);
      onMeshAtStart[n] = c->GetAgent() && c->GetAgent()->isOnNavMesh();
    }
  }
  static void TearDownTestSuite() {
    world.reset();
    Settings::SetFileForTesting("");
    settingsDir.reset();
  }

  static void Step() {
    world->Step(kStep);
    NoteTaxis();
  }
  static void Run(int frames) {
    for (int i = 0; i < frames; ++i) Step();
  }
  static void RunTo(int second) {
    while (Time::frameCount() < second * 60) Step();
  }
  static Moment Snapshot() {
    Moment m;
    m.litLamps = LitBulbs(lightManagers, &m.lamps);
    m.levelLights = level->IsLightsOn();
    for (const auto& d : level->GetCurrentDestinations())
      if (LitSite* site = d ? d->gameObject()->GetComponent<LitSite>() : nullptr; site && site->IsLightsOn()) ++m.litSites;
    for (Billboard* b : world->activeScene()->FindComponents<Billboard>())
      if (b->IsLightsOn()) ++m.litBillboards;
    return m;
  }

  static inline std::unique_ptr<fwtest::TempDir> settingsDir;
  static inline std::unique_ptr<World> world;
  static inline ManagerVevudoduRure* level = nullptr;
  static inline std::vector<PublicLightsManager*> lightManagers;
  struct StartCar {
    std::string name, tag;
    LevelManager* manager = nullptr;
    float maxEnergy = 0, powerUsage = 0;
    Car::Status status = Car::Status::Available;
    bool hasFlag = false, flagShowsStatus = false;
    MaterialPtr markerMaterial;
    float since = 0;  // game time of its first sample
  };
  static inline std::vector<StartCar> startCars;
  static inline std::map<std::string, Vec3> startPos, lastPos;
  static inline std::map<std::string, float> nearestAtStart;
  static inline std::map<std::string, bool> onMeshAtStart;
  static inline std::map<std::string, float> travelled, travelledLate;
  static inline std::map<std::string, std::pair<Vec3, int>> standing;  // where and since when
  static inline std::pair<std::string, int> longestStand{"", 0};
  static inline Vec3 lowest{1e9f}, highest{-1e9f};  // over every car and every second
  static inline Passenger::Status startStatus = Passenger::Status::WalkingAround;
  static inline Moment firstNight, noon, night;
};

TEST_F(LevelRun, ThirtyTaxisComeOnTheMeshAtFreePointsInsideTheCity) {
  ASSERT_EQ(startCars.size(), 30u);
  std::set<std::string> names;
  for (const StartCar& c : startCars) {
    const std::string& n = c.name;
    names.insert(n);
    EXPECT_TRUE(onMeshAtStart[n]) << n;
    EXPECT_EQ(c.tag, "Cars");
    const Vec3 p = startPos[n];
    EXPECT_GE(p.x, 0) << n;
    EXPECT_LE(p.x, 600) << n;
    EXPECT_GE(p.z, 0) << n;
    EXPECT_LE(p.z, 600) << n;
    EXPECT_NEAR(p.y, 0, 0.3f) << n << " stands on the ground";
    EXPECT_EQ(c.manager, level) << n;
    // Energy drawn on its first frame, as the level hands it out.
    EXPECT_GE(c.maxEnergy, 1000) << n;
    EXPECT_LE(c.maxEnergy, 10000) << n;
    EXPECT_EQ(c.powerUsage, 2) << n;
    // Its flag says for hire (out of service when it starts low) and its marker has the level's car colour.
    ASSERT_TRUE(c.hasFlag) << n;
    EXPECT_TRUE(c.flagShowsStatus) << n << " status " << Car::StatusName(c.status);
    EXPECT_EQ(c.markerMaterial, level->radarMaterialCar) << n;
  }
  EXPECT_EQ(names.size(), 30u) << "every car has a name of its own";
  // Drawn among the taxi templates: both kinds are on the road.
  int kindA = 0, kindB = 0;
  for (const std::string& n : names) {
    kindA += n.size() == 13 && n.substr(5) == "[Taxi A]";
    kindB += n.size() == 13 && n.substr(5) == "[Taxi B]";
  }
  EXPECT_EQ(kindA + kindB, 30);
  EXPECT_GT(kindA, 0);
  EXPECT_GT(kindB, 0);
  EXPECT_TRUE(names.count("C0000[Taxi A]") || names.count("C0000[Taxi B]"));
  EXPECT_TRUE(names.count("C0029[Taxi A]") || names.count("C0029[Taxi B]"));
  // Each was put where a circle of the car gap was free: none comes on top of another.
  for (const auto& [n, nearest] : nearestAtStart) EXPECT_GT(nearest, level->spawnedCarGap) << n;
  EXPECT_EQ(level->GetCarsUsed(), 30);
}

TEST_F(LevelRun, EveryTaxiKeepsWanderingWhileItHasEnergy) {
  std::vector<Car*> cars = world->activeScene()->FindComponents<Car>();
  // Only an empty taxi that ran dry is removed, and it is not replaced.
  EXPECT_EQ(static_cast<int>(cars.size()), level->GetCarsOnRoad());
  EXPECT_GT(cars.size(), 20u) << "most of the thirty still run";
  for (Car* c : cars) {
    const std::string& n = c->gameObject()->name();
    if (c->GetEnergyValue() <= 0) continue;  // stopped, waiting to be taken away
    // At about 12 units per second a taxi that wanders a whole minute covers hundreds of units;
    // one caught on a building or boxed in by others does not.
    const auto start = std::find_if(startCars.begin(), startCars.end(), [&](const StartCar& sc) { return sc.name == n; });
    ASSERT_NE(start, startCars.end()) << n;
    if (Time::time() - start->since >= 60) {
      EXPECT_GT(travelled[n], 400) << n << " barely moved";
    }
    EXPECT_GT(travelledLate[n], 40) << n << " got stuck in the last ten seconds";
    EXPECT_GT(glm::distance(c->GetPosition(), startPos[n]), 10) << n;
    ASSERT_NE(c->GetAgent(), nullptr);
    EXPECT_TRUE(c->GetAgent()->isOnNavMesh()) << n;
    EXPECT_FALSE(c->GetAgent()->isStopped()) << n;
    Navigate* wander = c->gameObject()->GetComponent<Navigate>();
    ASSERT_NE(wander, nullptr);
    // Its target lies inside the terrain's inner area, where the wandering keeps it.
    const Vec3 t = wander->GetCurrentTarget();
    EXPECT_GE(t.x, 45) << n;
    EXPECT_LE(t.x, 555) << n;
    EXPECT_GE(t.z, 45) << n;
    EXPECT_LE(t.z, 555) << n;
  }
  // A target it cannot reach, or a corner it is caught on, would hold a taxi longer than the ten
  // seconds after which its wandering hands it a new target.
  EXPECT_LE(longestStand.second, 10) << longestStand.first << " stood still without being stopped";
  // The hedge keeps them inside the inner city on the way to their targets too.
  EXPECT_GE(lowest.x, 47);
  EXPECT_GE(lowest.z, 47);
  EXPECT_LE(highest.x, 553);
  EXPECT_LE(highest.z, 553);
}

TEST_F(LevelRun, PassengerIdlesAtStartWithItsTicketAndTheCameraFollowsIt) {
  Passenger* p = level->GetCurrentPassenger();
  Ticket* t = level->GetCurrentTicket();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(startStatus, Passenger::Status::Idling);
  EXPECT_EQ(p->GetStatus(), Passenger::Status::Idling) << "nobody tapped";
  EXPECT_EQ(p->gameObject()->name(), "P0000[Tamsel]");
  EXPECT_EQ(p->gameObject()->tag(), "Passengers");
  EXPECT_EQ(p->GetTicket(), t);
  EXPECT_EQ(t->GetPassenger(), p);
  EXPECT_EQ(t->transform()->parent(), p->transform()) << "the ticket travels with its passenger";
  EXPECT_LT(glm::distance(t->transform()->position(), p->transform()->position()), 1e-3f);
  EXPECT_STREQ(t->PhaseName(), "Free");
  EXPECT_EQ(p->GetGameManager(), level);
  ASSERT_NE(p->GetRadarItemObject(), nullptr);
  EXPECT_EQ(p->GetRadarItemObject()->radarMaterial, level->radarMaterialPassenger);
  NavMeshAgent* a = p->gameObject()->GetComponent<NavMeshAgent>();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_FALSE(p->gameObject()->Find("Physical Structure/Accessories/Waiting Flag")->activeSelf());
  // The main camera hangs under the passenger in the follow view.
  FPCameraController* cc = level->GetMainCameraController();
  ASSERT_NE(cc, nullptr);
  EXPECT_EQ(cc->GetCurrentView(), FPCameraController::View::Follow);
  EXPECT_EQ(cc->transform()->parent(), p->transform());
  EXPECT_TRUE(cc->gameObject()->CompareTag("MainCamera"));
  // The photo flash sits where the passenger looks for it.
  EXPECT_NE(p->transform()->Find("Main Camera/Flash"), nullptr);
}

TEST_F(LevelRun, LampPostsAreInstalledAndFollowTheSun) {
  int total = 0;
  LitBulbs(lightManagers, &total);
  // Every crossing, and half a block along the streets except beside the eight parks and plazas.
  EXPECT_EQ(total, 36 + 60 - 8 * 4);
  for (PublicLightsManager* m : lightManagers)
    for (const auto& ref : m->GetLampPosts()) {
      ASSERT_TRUE(ref);
      ASSERT_NE(ref->GetBulb(), nullptr) << "every post found its bulb";
      EXPECT_FLOAT_EQ(ref->GetBulb()->range, ref->range);
      EXPECT_EQ(ref->transform()->position().y, 0);
    }
  // The day starts at midnight with the lights on, and the lamps shine from the first frame
  // (they were installed after the status was set); noon has them off, 20:50 on again.
  EXPECT_TRUE(firstNight.levelLights);
  EXPECT_EQ(firstNight.litLamps, firstNight.lamps);
  EXPECT_GT(firstNight.lamps, 0);
  EXPECT_FALSE(noon.levelLights);
  EXPECT_EQ(noon.litLamps, 0);
  EXPECT_TRUE(night.levelLights);
  EXPECT_EQ(night.litLamps, night.lamps);
}

TEST_F(LevelRun, SitesAndBillboardsLightUpAtNight) {
  Scene* s = world->activeScene();
  // One of the three lit sites is drawn as the level's destination.
  ASSERT_EQ(level->GetCurrentDestinations().size(), 1u);
  Destination* d = level->GetCurrentDestinations()[0].get();
  ASSERT_NE(d, nullptr);
  LitSite* site = d->gameObject()->GetComponent<LitSite>();
  ASSERT_NE(site, nullptr);
  EXPECT_TRUE(std::set<std::string>({"LitSite", "TheBlocks", "TheForum"}).count(site->TypeName())) << site->TypeName();
  EXPECT_EQ(site->GetGameManager(), level);
  // The arrival point is on the mesh, where a passenger can walk to it.
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition(d->GetArrivalPosition(), hit, 2.0f)) << d->gameObject()->name();
  EXPECT_EQ(noon.litSites, 0);
  EXPECT_EQ(night.litSites, 1);

  BillboardsManager* boards = s->FindComponent<BillboardsManager>();
  ASSERT_NE(boards, nullptr);
  ASSERT_EQ(boards->billboards.size(), 6u);
  for (const auto& b : boards->billboards) {
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetGameManager(), level);
  }
  EXPECT_EQ(noon.litBillboards, 0);
  EXPECT_EQ(night.litBillboards, 6);
}

TEST_F(LevelRun, RadarCameraShowsOnlyTheMarkers) {
  Camera* radar = level->radarCamera.get();
  ASSERT_NE(radar, nullptr);
  EXPECT_TRUE(radar->orthographic);
  EXPECT_EQ(radar->cullingMask, 1u << kLayerRadar);
  EXPECT_LT(radar->rect.width, 0.5f);
  EXPECT_TRUE(radar->live());
  // Looking straight down from above the markers.
  EXPECT_NEAR(radar->transform()->forward().y, -1, 1e-4f);
  EXPECT_GT(radar->transform()->position().y, 1000);
  Camera* main = level->mainCamera.get();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->cullingMask & (1u << kLayerRadar), 0u);
  // The terrain spans the city from the origin.
  Terrain* t = Terrain::activeTerrain();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetPosition(), Vec3(0, 0, 0));
  EXPECT_EQ(t->gameObject()->tag(), "Terrain");
  EXPECT_FLOAT_EQ(level->TerrainMaxX(), 600);
  EXPECT_FLOAT_EQ(level->TerrainMaxZ(), 600);
}

}  // namespace
