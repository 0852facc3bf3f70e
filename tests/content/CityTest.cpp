// The city "City" loaded the way the headless runner loads it, played for one game day: where the
// actors start, that the cars keep wandering, and that the lights follow the sun.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "content/Scenes.h"
#include "content/city/CitySetup.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Terrain.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/cameras/FPCameraController.h"
#include "game/core/LevelManager.h"
#include "game/lighting/LampPostOneSided.h"
#include "game/lighting/PublicLightsManager.h"
#include "game/passengers/Passenger.h"
#include "game/props/Billboard.h"
#include "game/props/BillboardsManager.h"
#include "game/props/PosterBillboard.h"
#include "game/rides/LitSite.h"
#include "game/rides/Ticket.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/Navigate.h"
#include "game/vehicles/TaxiFlag.h"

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

// One run of the city shared by the tests: what they check is read at fixed moments of it.
class CityRun : public ::testing::Test {
 protected:

  static void SetUpTestSuite() {
    Random::Seed(1);
    world = std::make_unique<World>();
    content::RegisterScenes(*world);
    ASSERT_TRUE(world->LoadSceneNow("City"));
    Scene* s = world->activeScene();
    level = s->FindComponent<LevelManager>();
    setup = s->FindComponent<content::CitySetup>();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(setup, nullptr);
    lightManagers = s->FindComponents<PublicLightsManager>();

    Run(2);  // starts, placement, the cars' first frame
    startCars = s->FindComponents<Car>();
    for (Car* c : startCars) {
      startPos[c->gameObject()->name()] = c->GetPosition();
      onMeshAtStart[c->gameObject()->name()] = c->GetAgent() && c->GetAgent()->isOnNavMesh();
    }
    if (Passenger* p = setup->GetPassenger()) startStatus = p->GetStatus();

    // Sampled every second: how far each car went in all, and in the last ten seconds.
    for (int second = 1; second <= 60; ++second) {
      RunTo(second);
      for (Car* c : s->FindComponents<Car>()) {
        const std::string& n = c->gameObject()->name();
        Vec3 p = c->GetPosition();
        lowest = glm::min(lowest, p);
        highest = glm::max(highest, p);
        if (lastPos.count(n)) {
          float d = glm::distance(p, lastPos[n]);
          travelled[n] += d;
          if (second > 50) travelledLate[n] += d;
        }
        lastPos[n] = p;
      }
      if (second == 30) noon = Snapshot();
      if (second == 52) night = Snapshot();
    }
  }
  static void TearDownTestSuite() { world.reset(); }

  static void Run(int frames) {
    for (int i = 0; i < frames; ++i) world->Step(kStep);
  }
  static void RunTo(int second) {
    while (Time::frameCount() < second * 60) world->Step(kStep);
  }
  static Moment Snapshot() {
    Moment m;
    m.litLamps = LitBulbs(lightManagers, &m.lamps);
    m.levelLights = level->IsLightsOn();
    for (LitSite* site : world->activeScene()->FindComponents<LitSite>())
      if (site->IsLightsOn()) ++m.litSites;
    for (Billboard* b : world->activeScene()->FindComponents<Billboard>())
      if (b->IsLightsOn()) ++m.litBillboards;
    return m;
  }

  static inline std::unique_ptr<World> world;
  static inline LevelManager* level = nullptr;
  static inline content::CitySetup* setup = nullptr;
  static inline std::vector<PublicLightsManager*> lightManagers;
  static inline std::vector<Car*> startCars;
  static inline std::map<std::string, Vec3> startPos, lastPos;
  static inline std::map<std::string, bool> onMeshAtStart;
  static inline std::map<std::string, float> travelled, travelledLate;
  static inline Vec3 lowest{1e9f}, highest{-1e9f};  // over every car and every second
  static inline Passenger::Status startStatus = Passenger::Status::WalkingAround;
  static inline Moment noon, night;
};

TEST_F(CityRun, ThirtyCarsStartOnTheMeshAtFreePointsInsideTheCity) {
  ASSERT_EQ(startCars.size(), 30u);
  std::set<std::string> names;
  for (Car* c : startCars) {
    const std::string& n = c->gameObject()->name();
    names.insert(n);
    EXPECT_TRUE(onMeshAtStart[n]) << n;
    EXPECT_EQ(c->gameObject()->tag(), "Cars");
    const Vec3 p = startPos[n];
    EXPECT_GE(p.x, 0) << n;
    EXPECT_LE(p.x, 600) << n;
    EXPECT_GE(p.z, 0) << n;
    EXPECT_LE(p.z, 600) << n;
    EXPECT_NEAR(p.y, 0, 0.3f) << n << " stands on the ground";
    EXPECT_EQ(c->GetGameManager(), level) << n;
    // Energy drawn on the first frame, as the city hands it out.
    EXPECT_GE(c->GetMaxEnergyValue(), 1000) << n;
    EXPECT_LE(c->GetMaxEnergyValue(), 10000) << n;
    EXPECT_EQ(c->GetPowerUsage(), 2) << n;
    // Its flag says for hire and its marker has the level's car colour.
    TaxiFlag* flag = c->gameObject()->GetComponent<TaxiFlag>();
    ASSERT_NE(flag, nullptr);
    for (const auto& face : flag->textObjects)
      EXPECT_EQ(face->gameObject()->GetComponent<Renderer>()->material()->mainTexture, flag->forHireImages[0]) << n;
    ASSERT_NE(c->GetRadarItemObject(), nullptr) << n;
    EXPECT_EQ(c->GetRadarItemObject()->radarMaterial, level->radarMaterialCar) << n;
  }
  EXPECT_EQ(names.size(), 30u) << "every car has a name of its own";
  EXPECT_TRUE(names.count("C0000[Taxi]"));
  EXPECT_TRUE(names.count("C0029[Taxi]"));
  // Each was put where a circle of the car gap was free: no two start on top of each other.
  for (size_t i = 0; i < startCars.size(); ++i)
    for (size_t j = i + 1; j < startCars.size(); ++j)
      EXPECT_GT(glm::distance(startPos[startCars[i]->gameObject()->name()], startPos[startCars[j]->gameObject()->name()]),
                setup->carGap)
          << startCars[i]->gameObject()->name() << " and " << startCars[j]->gameObject()->name();
}

TEST_F(CityRun, EveryCarIsStillWanderingAfterAMinute) {
  std::vector<Car*> cars = world->activeScene()->FindComponents<Car>();
  ASSERT_EQ(cars.size(), 30u) << "a plain car is never removed";
  for (Car* c : cars) {
    const std::string& n = c->gameObject()->name();
    // At about 12 units per second a car that wanders the whole minute covers hundreds of units;
    // one caught on a building or boxed in by others does not.
    EXPECT_GT(travelled[n], 400) << n << " barely moved";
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
  // The hedge keeps them inside the inner city on the way to their targets too.
  EXPECT_GE(lowest.x, 47);
  EXPECT_GE(lowest.z, 47);
  EXPECT_LE(highest.x, 553);
  EXPECT_LE(highest.z, 553);
}

TEST_F(CityRun, PassengerIdlesAtStartWithItsTicketAndTheCameraFollowsIt) {
  Passenger* p = setup->GetPassenger();
  Ticket* t = setup->GetTicket();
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

TEST_F(CityRun, LampPostsAreInstalledAndFollowTheSun) {
  ASSERT_EQ(lightManagers.size(), 3u);
  int total = 0;
  LitBulbs(lightManagers, &total);
  EXPECT_EQ(total, 36 + 30 + 30);
  for (PublicLightsManager* m : lightManagers)
    for (const auto& ref : m->GetLampPosts()) {
      ASSERT_TRUE(ref);
      ASSERT_NE(ref->GetBulb(), nullptr) << "every post found its bulb";
      EXPECT_FLOAT_EQ(ref->GetBulb()->range, ref->range);
      EXPECT_EQ(ref->transform()->position().y, 0);
    }
  // The day starts at midnight with the lights on; noon has them off, 20:50 on again.
  EXPECT_FALSE(noon.levelLights);
  EXPECT_EQ(noon.litLamps, 0);
  EXPECT_TRUE(night.levelLights);
  EXPECT_EQ(night.litLamps, night.lamps);
}

TEST_F(CityRun, SitesAndBillboardsLightUpAtNight) {
  Scene* s = world->activeScene();
  std::vector<LitSite*> sites = s->FindComponents<LitSite>();
  ASSERT_EQ(sites.size(), 3u);
  std::set<std::string> kinds;
  for (LitSite* site : sites) {
    kinds.insert(site->TypeName());
    EXPECT_EQ(site->GetGameManager(), level);
    // The arrival point is on the mesh, where a passenger can walk to it.
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(site->GetArrivalPosition(), hit, 2.0f)) << site->gameObject()->name();
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"LitSite", "TheBlocks", "TheForum"}));
  EXPECT_EQ(noon.litSites, 0);
  EXPECT_EQ(night.litSites, 3);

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

TEST_F(CityRun, RadarCameraShowsOnlyTheMarkers) {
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
