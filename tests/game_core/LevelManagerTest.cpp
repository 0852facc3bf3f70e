/*
 * Exercises the level manager's light, sound and radar switches, its compass names, its random
 * points on a navigation mesh and the way actors subscribe to it. The switch tests share a fixture
 * with one world, a radar camera and a manager; they call a switch, then read the result at once
 * or after a step, since some effects are written during a frame. The mesh tests use a second
 * fixture whose level is built inside the test, because position, size and terrain differ. The
 * heading tests call static functions and need no world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/Terrain.h"
#include "engine/render/Camera.h"
#include "game/core/LevelManager.h"
#include "game/core/ManagerStatus.h"
#include "game/lighting/DayNightCycle.h"
#include "game/lighting/ObserverSun.h"
#include "support/FlatGround.h"

using namespace fw;
using namespace fw::game;

namespace {

// Advances the world by n frames of 1/60 s, so a count of 60 is one second at normal time scale.
void Steps(World& w, int n) {
  for (int i = 0; i < n; ++i) w.Step(1.0f / 60.0f);
}

// Listener lambdas capture this by reference and raise it once per call, so a test can compare
// exact numbers of notifications.
struct Counter {
  int n = 0;
};

// Logs a status before passing it to the base class, so tests can count deliveries as well as read
// the final state. The base calls must stay: the logs alone do not feed IsLightsOn or IsSoundOn.
class Follower : public ManagedActor {
  FW_COMPONENT(Follower)
 public:
  // One entry per delivery, oldest first: the size tells how often a status came, back() which one
  // came last.
  std::vector<bool> lights, sounds;
  void SwitchLights(bool t) override {
    lights.push_back(t);
    ManagedActor::SwitchLights(t);
  }
  void SwitchSound(bool t) override {
    sounds.push_back(t);
    ManagedActor::SwitchSound(t);
  }
  // FollowGameManagerAtStart subscribes on its own, so an actor that was given a manager before
  // its first frame ends up with two registrations. The subscription test relies on that.
  void Start() override {
    audsrc = GetComponent<AudioSource>();
    FollowGameManagerAtStart();
  }
};

class LevelManagerTest : public ::testing::Test {
 protected:
  // Runs no frame, so a test starts before the manager's first update and can add listeners or set
  // switches ahead of it.
  void SetUp() override {
    // The pause flag is static and not part of the world, so a value left by an earlier test would
    // otherwise show up here.
    AudioListener::SetPause(false);
    s = &w.CreateEmptyScene();
    GameObject* radarObj = s->CreateObject("Radar Camera");
    radar = radarObj->AddComponent<Camera>();
    level = s->CreateObject("Level");
    mgr = level->AddComponent<LevelManager>();
    mgr->radarCamera = radar;
  }
  // Some tests end with the sound off, which leaves the global pause set for whatever runs next in
  // the same process.
  void TearDown() override { AudioListener::SetPause(false); }
  // The pointers below refer to things created in this world and are not deleted by the fixture.
  World w;
  Scene* s = nullptr;
  Camera* radar = nullptr;
  GameObject* level = nullptr;
  LevelManager* mgr = nullptr;
};

}  // namespace

TEST_F(LevelManagerTest, SwitchesRaiseOnlyOnRealChange) {
  Counter lights, sound;
  mgr->LightsStatusChanged.AddListener(nullptr, [&] { ++lights.n; });
  mgr->SoundStatusChanged.AddListener(nullptr, [&] { ++sound.n; });
  // A new manager has lights off and sound on, so these two calls ask for the state it already has
  // and must raise nothing.
  mgr->SwitchLights(false);
  mgr->SwitchSound(true);
  EXPECT_EQ(lights.n, 0);
  EXPECT_EQ(sound.n, 0);
  EXPECT_FALSE(AudioListener::pause());
  mgr->SwitchLights(true);
  // Repeats the call above: two equal requests are one change, so the count goes from 0 to 1 and
  // stays there.
  mgr->SwitchLights(true);
  EXPECT_EQ(lights.n, 1);
  EXPECT_TRUE(mgr->IsLightsOn());
  mgr->SwitchSound(false);
  EXPECT_EQ(sound.n, 1);
  EXPECT_TRUE(AudioListener::pause()) << "sound off pauses all audio";
  mgr->SwitchSound(true);
  EXPECT_FALSE(AudioListener::pause());
}

TEST_F(LevelManagerTest, BackgroundMusicLoopsAndIsMutedWhileSoundIsOff) {
  // A fresh manager whose object carries the source before the level starts.
  GameObject* g = s->CreateObject("Level2");
  auto* src = g->AddComponent<AudioSource>();
  auto* m = g->AddComponent<LevelManager>();
  m->radarCamera = radar;
  m->backgroundSound = AudioClip::Create("bg", std::vector<float>(4410, 0.1f));
  // The test never sets loop or starts playback; both come from the manager during this frame.
  Steps(w, 1);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_TRUE(src->loop);
  EXPECT_FALSE(src->mute);
  m->SwitchSound(false);
  Steps(w, 1);
  EXPECT_TRUE(src->mute);
  m->SwitchSound(true);
  Steps(w, 1);
  EXPECT_FALSE(src->mute);
}

TEST_F(LevelManagerTest, RadarCameraFollowsTheSwitchButAnInactiveObjectStaysInactive) {
  Steps(w, 1);
  EXPECT_TRUE(radar->enabled());
  // Only the second argument differs between the two calls, and it is the one that decides whether
  // the camera component is enabled.
  mgr->ConfigureSwitches(true, false, false);
  Steps(w, 1);
  EXPECT_FALSE(radar->enabled());
  mgr->ConfigureSwitches(true, true, false);
  // Switched off before the frame that enables the component, so a manager that also activated the
  // object would be noticed.
  radar->gameObject()->SetActive(false);
  Steps(w, 1);
  EXPECT_TRUE(radar->enabled());
  EXPECT_FALSE(radar->gameObject()->activeSelf()) << "only the component is written";
}

TEST_F(LevelManagerTest, SunriseSwitchesLightsOffAndSunsetOn) {
  GameObject* g = s->CreateObject("Sky Level");
  g->AddComponent<ObserverSun>();
  auto* cycle = g->AddComponent<DayNightCycle>();
  auto* m = g->AddComponent<LevelManager>();
  m->radarCamera = radar;
  int changes = 0;
  m->LightsStatusChanged.AddListener(nullptr, [&] { ++changes; });
  // The clock starts at midnight: lights come on at sunset (~18 h = 45 s) and go off at sunrise.
  bool sawOn = false;
  // One game hour takes 2.5 s (45 s / 18 h), so these 60 s cover a full day: sunrise near 15 s,
  // sunset near 45 s.
  for (int i = 0; i < 60 * 60; ++i) {
    w.Step(1.0f / 60.0f);
    if (m->IsLightsOn()) sawOn = true;
  }
  (void)cycle;
  EXPECT_TRUE(sawOn);
  EXPECT_EQ(changes, 1) << "sunrise at ~6 h finds the lights already off; sunset turns them on";
  // Another 30 s run from midnight to noon, past the next sunrise near 15 s, which brings the
  // second change.
  for (int i = 0; i < 60 * 30; ++i) w.Step(1.0f / 60.0f);
  EXPECT_FALSE(m->IsLightsOn());
  EXPECT_EQ(changes, 2);
}

TEST(LevelManagerHeadings, CompassNames) {
  // Sectors are 45 degrees wide and centred on their names. In this table a value right on a
  // border goes to the even sector: 22.5 / 45 = 0.5 gives 0 (N), 67.5 / 45 = 1.5 gives 2 (E),
  // 112.5 / 45 = 2.5 gives 2 again. 337.5 gives 7.5, so 8, which wraps round to N.
  const std::pair<float, const char*> eight[] = {{0, "N"},     {22.5f, "N"},  {22.6f, "NE"}, {45, "NE"},   {67.5f, "E"},
                                                 {112.5f, "E"}, {135, "SE"},  {157.5f, "S"}, {202.5f, "S"}, {225, "SW"},
                                                 {247.5f, "W"}, {292.5f, "W"}, {315, "NW"},  {337.5f, "N"}, {359.9f, "N"},
                                                 {360, "N"},    {405, "NE"}};
  for (auto [d, name] : eight) EXPECT_EQ(LevelManager::DegreesToCardinal(d), name) << d;
  // The same border rule with sectors of 22.5 degrees: 33.75 / 22.5 = 1.5 gives 2 (NE), 56.25 /
  // 22.5 = 2.5 also gives 2, and 348.75 gives 15.5, so 16, which is N again.
  const std::pair<float, const char*> sixteen[] = {{0, "N"},       {11.25f, "N"},  {11.3f, "NNE"}, {33.75f, "NE"},
                                                   {56.25f, "NE"}, {90, "E"},      {326.25f, "NW"}, {326.3f, "NNW"},
                                                   {348.75f, "N"}, {359, "N"}};
  for (auto [d, name] : sixteen) EXPECT_EQ(LevelManager::DegreesToCardinalDetailed(d), name) << d;
}

TEST(LevelManagerHeadings, HeadingsThatAreNoNumberOrHugeStillGiveATableName) {
  const float inf = std::numeric_limits<float>::infinity();
  // A null name means that just membership in the table is required. Negative headings wrap: -45
  // is 315, and 315 / 45 = 7 and 315 / 22.5 = 14 both name NW.
  const struct {
    float degrees;
    const char* eight;
    const char* sixteen;
  } cases[] = {
      {std::nanf(""), "N", "N"},
      {-std::nanf(""), "N", "N"},
      {inf, "N", "N"},
      {-inf, "N", "N"},
      {3.0e38f, nullptr, nullptr},  // finite, but ten times it is not
      {-3.0e38f, nullptr, nullptr},
      {1e20f, nullptr, nullptr},
      {-720.0f, "N", "N"},
      {-45.0f, "NW", "NW"},
  };
  // The eight-name results are a subset of these sixteen, so one set serves both functions.
  const std::set<std::string> names = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                       "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
  for (const auto& c : cases) {
    const std::string eight = LevelManager::DegreesToCardinal(c.degrees);
    const std::string sixteen = LevelManager::DegreesToCardinalDetailed(c.degrees);
    EXPECT_TRUE(names.count(eight)) << c.degrees << " gave '" << eight << "'";
    EXPECT_TRUE(names.count(sixteen)) << c.degrees << " gave '" << sixteen << "'";
    // At magnitudes such as 1e20 neighbouring floats lie much more than a full turn apart, so no
    // particular direction is expected.
    if (c.eight) {
      EXPECT_EQ(eight, c.eight) << c.degrees;
    }
    if (c.sixteen) {
      EXPECT_EQ(sixteen, c.sixteen) << c.degrees;
    }
  }
}

namespace {
// A flat terrain from (x0, z0) of `size`, with a navigation mesh built on it at height `y`.
struct NavWorld : public ::testing::Test {
  // Has to run before a test uses mgr or surface, which are null until then. Build(100, 200, 300,
  // 2, true) covers x 100 to 400 and z 200 to 500.
  void Build(float x0, float z0, float size, float y, bool terrain) {
    s = &w.CreateEmptyScene();
    fwtest::FlatGround g = fwtest::MakeFlatGround(
        *s, {.x0 = x0, .z0 = z0, .x1 = x0 + size, .z1 = z0 + size, .y = y, .terrain = terrain, .collider = false,
             .terrainHeight = 10});
    surface = g.surface;
    ASSERT_TRUE(g.built);
    GameObject* radarObj = s->CreateObject("Radar");
    GameObject* level = s->CreateObject("Level");
    mgr = level->AddComponent<LevelManager>();
    mgr->radarCamera = radarObj->AddComponent<Camera>();
  }
  World w;
  Scene* s = nullptr;
  NavSurface* surface = nullptr;
  LevelManager* mgr = nullptr;
};
}  // namespace

TEST_F(NavWorld, WithoutTerrainPointsComeFromTheMiddleHundred) {
  Build(-60, -60, 120, 0, false);
  // Without a terrain the bound stays 0, so the range checked below cannot come from terrain
  // bounds.
  EXPECT_EQ(mgr->TerrainMaxX(), 0);
  Random::Seed(3);
  // The mesh reaches from -60 to 60, wider than the -50 to 50 square, so its edge is not what
  // keeps the points inside.
  for (int i = 0; i < 200; ++i) {
    Vec3 p;
    ASSERT_TRUE(mgr->RandomPointOnNavMesh(nullptr, p, false, 1));
    EXPECT_LE(std::abs(p.x), 50.5f);
    EXPECT_LE(std::abs(p.z), 50.5f);
    EXPECT_EQ(p.y, 0);
  }
}

TEST_F(NavWorld, TerrainBoundsAndMarginAndAgentHeight) {
  Build(100, 200, 300, 2, true);
  EXPECT_EQ(mgr->TerrainMinX(), 100);
  EXPECT_EQ(mgr->TerrainMaxZ(), 500);
  GameObject* a = s->CreateObject("Agent");
  a->transform()->SetPosition({250, 2, 350});
  auto* agent = a->AddComponent<NavMeshAgent>();
  for (int i = 0; i < 100; ++i) {
    Vec3 p;
    ASSERT_TRUE(mgr->RandomPointOnNavMesh(nullptr, p, false, 1));
    // The terrain runs from x 100 to 400 and the draw keeps 50 units from its edges, which leaves
    // 150 to 350; the half unit is tolerance.
    EXPECT_GE(p.x, 150 - 0.5f);
    EXPECT_LE(p.x, 350 + 0.5f);
    EXPECT_EQ(p.y, 0) << "without an agent the height is dropped";
    ASSERT_TRUE(mgr->RandomPointOnNavMesh(agent, p, false, 1));
    EXPECT_NEAR(p.y, 2, 0.5f) << "with an agent the mesh height stays";
    // The call also writes to the agent: a returned height of 2 leaves a base offset of -2.
    EXPECT_FLOAT_EQ(agent->baseOffset, -p.y);
  }
}

TEST_F(NavWorld, OverlapCheckAcceptsOnlyTerrain) {
  Build(-60, -60, 120, 0, true);
  GameObject* t = s->Find("Terrain");
  auto* ground = t->AddComponent<BoxCollider>();
  ground->size = Vec3(1000, 1, 1000);
  // Half the box height is 0.5, so its top lies at -0.5 + 0.5 = 0, level with the ground, and the
  // overlap check has a terrain collider to find.
  ground->center = Vec3(0, -0.5f, 0);
  Vec3 p;
  Random::Seed(9);
  ASSERT_TRUE(mgr->RandomPointOnNavMesh(nullptr, p, true, 2)) << "only the terrain is touched";

  // Anything else there, a trigger included, rejects the point.
  struct Case {
    bool trigger;
  } cases[] = {{false}, {true}};
  for (auto c : cases) {
    GameObject* blocker = s->CreateObject("Blocker");
    auto* sc = blocker->AddComponent<SphereCollider>();
    // The ground's corners are about 85 units from its centre, so a radius of 200 covers it all
    // and no draw can miss the blocker.
    sc->radius = 200;
    sc->isTrigger = c.trigger;
    w.Step(1.0f / 60.0f);
    // Starts away from zero to show that a failed call overwrites the output with the origin.
    Vec3 q(1, 1, 1);
    EXPECT_FALSE(mgr->RandomPointOnNavMesh(nullptr, q, true, 2));
    EXPECT_EQ(q, Vec3(0)) << "trigger " << c.trigger;
    Component::Destroy(blocker);
    // Lets the destroyed blocker leave the world before the next case adds its own.
    w.Step(1.0f / 60.0f);
  }
}

TEST_F(NavWorld, NoMeshNearGivesFalseAndOrigin) {
  Build(500, 500, 100, 0, false);  // the mesh is far from the -50..50 square
  Vec3 p(3, 3, 3);
  EXPECT_FALSE(mgr->RandomPointOnNavMesh(nullptr, p, false, 1));
  EXPECT_EQ(p, Vec3(0));
}

TEST_F(LevelManagerTest, SubscriptionAppliesAtOnceAndFollowsChanges) {
  // Turned on first, so that the status handed over on subscribing differs from a new manager's
  // default.
  mgr->SwitchLights(true);
  GameObject* a = s->CreateObject("Actor");
  auto* src = a->AddComponent<AudioSource>();
  auto* f = a->AddComponent<Follower>();
  f->SetGameManager(mgr);
  EXPECT_EQ(f->lights, std::vector<bool>{true}) << "applied before the actor's first frame";
  f->SetGameManager(mgr);
  EXPECT_EQ(f->lights.size(), 1u) << "the same manager again does nothing";
  Steps(w, 1);  // its start subscribes a second time
  f->lights.clear();
  mgr->SwitchLights(false);
  EXPECT_EQ(f->lights, (std::vector<bool>{false, false})) << "both registrations run before SwitchLights returns";
  mgr->SwitchSound(false);
  // The mute reaches this source because Start stored it in audsrc during the frame above.
  EXPECT_TRUE(src->mute);
  EXPECT_FALSE(f->IsSoundOn());

  // A new manager: the old one no longer reaches the actor.
  GameObject* other = s->CreateObject("Other");
  auto* m2 = other->AddComponent<LevelManager>();
  m2->radarCamera = radar;
  // Both registrations with the old manager have to go; one left behind would log an entry when it
  // switches below.
  f->SetGameManager(m2);
  f->lights.clear();
  mgr->SwitchLights(true);
  EXPECT_TRUE(f->lights.empty());
  m2->SwitchLights(true);
  // A single entry this time, as Start does not run again to add a second registration.
  EXPECT_EQ(f->lights, std::vector<bool>{true});
  f->SetGameManager(nullptr);
  m2->SwitchLights(false);
  EXPECT_TRUE(f->IsLightsOn()) << "without a manager the last status stays";
}

TEST_F(LevelManagerTest, DestroyedFollowerIsSkipped) {
  GameObject* a = s->CreateObject("Car");
  auto* f = a->AddComponent<Follower>();
  f->SetGameManager(mgr);
  // Subscribes after the car, so a notification that broke off at the destroyed follower would not
  // get this far.
  auto* kept = s->CreateObject("Bus")->AddComponent<Follower>();
  kept->SetGameManager(mgr);
  Component::Destroy(a);
  // This frame completes the destruction and also runs the remaining follower's Start, whose
  // deliveries are cleared below.
  Steps(w, 1);
  kept->lights.clear();
  kept->sounds.clear();
  mgr->SwitchLights(true);
  mgr->SwitchSound(false);
  // The switches go past the destroyed follower to the one still there.
  ASSERT_FALSE(kept->lights.empty());
  // Stops the test before back() is called on an empty vector, which would be undefined.
  ASSERT_FALSE(kept->sounds.empty());
  EXPECT_TRUE(kept->lights.back());
  EXPECT_FALSE(kept->sounds.back());
}
