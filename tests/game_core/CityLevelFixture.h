// A small city level for the city manager's tests: flat walkable ground 300 x 300 with a
// terrain, a nav surface that the manager rebuilds, a radar camera, a localisation table of
// known texts, a settings file of its own, and templates for taxis, destinations, roadside
// items, the ticket and the passenger. The level object is added by Build() so that a test can
// set fields first; the World is stepped at 60 Hz.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/Terrain.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/platform/Application.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "game/core/ManagerVevudoduRure.h"
#include "game/lighting/DayNightCycle.h"
#include "game/passengers/Passenger.h"
#include "game/props/RoadSideItem.h"
#include "game/rides/Destination.h"
#include "game/rides/Ticket.h"
#include "game/screens/LocalizationManager.h"
#include "game/screens/ToggleImage.h"
#include "game/sharing/ScreenShotSharing.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/Energy.h"
#include "support/TempDir.h"

namespace citylevel {

using fw::GameObject;
using fw::Vec3;
using fw::game::ManagerVevudoduRure;

constexpr float kDt = 1.0f / 60.0f;

// The texts the tests expect, one per key the level looks up.
inline const std::vector<std::pair<std::string, std::string>>& Texts() {
  // Built once, at the first call, and shared by the tests. WriteTexts puts these strings into
  // JSON without escaping them, so none may hold a quote or a backslash.
  static const std::vector<std::pair<std::string, std::string>> t = {
      {"STATUS_IDLING", "Idling"},
      {"STATUS_WAITING_FOR_A_CAR", "Waiting"},
      {"STATUS_WALKING", "Walking"},
      {"STATUS_RIDING_A_CAR", "Riding"},
      {"STATUS_ARRIVED_DESTINATION", "Arrived"},
      {"TICKETSTATUS_SEE_A_CAR_HIRED", "A hired car"},
      {"TICKETSTATUS_SEE_A_CAR_OUT_OF_SERVICE", "A car out of service"},
      {"TICKETSTATUS_SEE_A_CAR_FOR_HIRE", "A car for hire"},
      {"PHOTOSHARE_SUBJECT", "My trip"},
      {"PHOTOSHARE_HAS_ARRIVED_AT", "has arrived at"},
      {"PHOTOSHARE_TAKEN_AT", "Taken at"},
      {"SHARING_CHOOSER_HEADING", "Share with"},
      {"PHOTOTAKING_RIDES_IN", " rides in "},
  };
  return t;
}

// Base for tests that need a running level. The constructor makes the ground, the texts, the radar
// camera and a bare level object; a test then calls AddManager, changes what it wants, and steps
// the world. The templates are made in the same scene as the level.
class CityLevel : public ::testing::Test {
 protected:
  // The members, the World and the temporary directory among them, exist before this body runs.
  // The order inside it matters: static engine state is reset first, then the data directory is
  // set and the text file written, and only then can MakeLocalization load it.
  CityLevel() {
    fw::Input::Reset();
    fw::Application::ResetForTesting();
    // A test starts without a network unless it sets another state itself.
    fw::Application::SetReachabilityForTesting(fw::NetworkReachability::NotReachable);
    fw::Screen::ResetForTesting();
    fw::Time::Reset();
    fw::AudioListener::SetPause(false);
    // A fixed seed gives each test the same start of the random sequence.
    fw::Random::Seed(4321);
    w.Ensure<fw::InputSystem>();
    dir = tmp.path();
    fw::Settings::SetFileForTesting(dir + "/settings.json");
    fw::Paths::SetDataDir(dir);
    WriteTexts();
    // The lambda captures nothing, so the registry holds no pointer into this fixture. The
    // rectangle covers the same area as the terrain from MakeGround.
    fw::NavGeometry::RegisterCollector("city level ground", [](const fw::NavCollectContext&, fw::NavBuildInput& in) {
      in.AddGroundRect(-150, -150, 150, 150);
    });
    MakeGround();
    MakeLocalization();
    radar = s.CreateObject("Radar Camera")->AddComponent<fw::Camera>();
    level = s.CreateObject("Level");
  }
  // Undoes what lives in static state and would otherwise reach the next test. It runs before the
  // members are destroyed, so the World is still there; the collector must be removed under the
  // same name it was registered with.
  ~CityLevel() override {
    fw::NavGeometry::UnregisterCollector("city level ground");
    fw::Settings::SetFileForTesting("");
    fw::Paths::SetDataDir("");
    fw::Input::Reset();
    // A test may leave time slowed or stopped and audio paused.
    fw::Time::SetTimeScale(1);
    fw::AudioListener::SetPause(false);
    fw::Application::ResetForTesting();
  }

  void WriteTexts() {
    std::string json = "{\"items\":[";
    // Gives {"items":[{"key":"STATUS_IDLING","value":"Idling"},...]}: the comma goes before each
    // entry but the first, so none trails at the end.
    for (size_t i = 0; i < Texts().size(); ++i)
      json += (i ? "," : "") + std::string("{\"key\":\"") + Texts()[i].first + "\",\"value\":\"" + Texts()[i].second +
              "\"}";
    json += "]}";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anyone loads it.
    std::ofstream(dir + "/Fareway_en.json") << json;
  }
  static std::string T(const std::string& key) { return fw::game::LocalizationManager::LocalizedOrEmpty(key); }

  void MakeGround() {
    GameObject* g = s.CreateObject("Terrain");
    g->SetTag("Terrain");
    // The terrain extends from its corner, not its middle: 300 units from -150 reach 150, which
    // centres it on the origin.
    g->transform()->SetPosition({-150, 0, -150});
    g->AddComponent<fw::Terrain>()->size = {300, 100, 300};
    g->AddComponent<fw::TerrainCollider>();
    navHolder = s.CreateObject("NavMesh");
    surface = navHolder->AddComponent<fw::NavSurface>();
    // Coarse voxels keep rebuilding cheap on ground this large and flat.
    surface->voxelSize = 1.0f;
  }

  // Loading may take several frames, so the world is stepped until the manager is ready, for at
  // most 600 steps or 10 seconds of game time. The world's clock may therefore have moved on
  // before a test begins. The assertions need a function returning void, which is why this isn't
  // written in the constructor; when one fails, GoogleTest skips the test body.
  void MakeLocalization() {
    auto* loc = s.CreateObject("Localization")->AddComponent<fw::game::LocalizationManager>();
    loc->LoadLocalizedText("Fareway_en.json");
    for (int i = 0; i < 600 && !loc->GetIsReady(); ++i) Step();
    ASSERT_TRUE(loc->GetIsReady());
    // Being ready isn't taken as proof: a known text must really have come out of the file.
    ASSERT_EQ(T("STATUS_IDLING"), "Idling");
  }

  // --- Templates ---
  GameObject* CarTemplate(const std::string& name, bool withCar = true) {
    GameObject* t = s.CreateTemplate(name);
    t->SetTag("Cars");
    auto* a = t->AddComponent<fw::NavMeshAgent>();
    a->speed = 10;
    a->radius = 1;
    // Without a Car this leaves a tagged object with only an agent, for tests of a template that
    // lacks the component.
    if (!withCar) return t;
    t->AddComponent<fw::game::Energy>();
    t->AddComponent<fw::AudioSource>();
    auto* box = t->AddComponent<fw::BoxCollider>();
    box->size = {2, 1.5f, 4};
    // Half the height, so the box stands on the object's origin: 1.5 high around 0.75 spans 0 to
    // 1.5. The destination and roadside boxes are placed the same way.
    box->center = {0, 0.75f, 0};
    t->AddComponent<fw::game::Car>();
    return t;
  }
  GameObject* DestinationTemplate(const std::string& name, bool withDestination = true) {
    GameObject* t = s.CreateTemplate(name);
    auto* box = t->AddComponent<fw::BoxCollider>();
    box->size = {6, 4, 6};
    box->center = {0, 2, 0};
    // Leaves a plain box without a Destination, the counterpart of withCar above.
    if (!withDestination) return t;
    t->AddComponent<fw::AudioSource>();
    auto* d = t->AddComponent<fw::game::Destination>();
    GameObject* arrival = s.CreateObject("Arrival", t->transform());
    // The box reaches 3 units from the middle, so the arrival point lies 5 units outside its face
    // on the -z side. As a child of the template it is copied along with it.
    arrival->transform()->SetLocalPosition({0, 0, -8});
    d->SetArrivalPoint(arrival->transform());
    return t;
  }
  GameObject* RoadSideTemplate(const std::string& name) {
    GameObject* t = s.CreateTemplate(name);
    auto* box = t->AddComponent<fw::BoxCollider>();
    box->size = {1, 1, 1};
    box->center = {0, 0.5f, 0};
    t->AddComponent<fw::game::RoadSideItem>();
    return t;
  }
  GameObject* TicketTemplate() {
    GameObject* t = s.CreateTemplate("Ticket");
    auto* sphere = t->AddComponent<fw::SphereCollider>();
    sphere->isTrigger = true;
    // The trigger starts switched off, so the ticket can't be touched until something enables it.
    sphere->SetEnabled(false);
    t->AddComponent<fw::game::Ticket>();
    return t;
  }
  GameObject* PassengerTemplate(const std::string& name = "Tamsel") {
    GameObject* t = s.CreateTemplate(name);
    t->SetTag("Passengers");
    auto* a = t->AddComponent<fw::NavMeshAgent>();
    a->speed = 6;
    t->AddComponent<fw::AudioSource>();
    t->AddComponent<fw::CapsuleCollider>()->center = {0, 1, 0};
    t->AddComponent<fw::game::Passenger>();
    return t;
  }

  // The level object's manager, with the usual templates unless a test changes them first.
  ManagerVevudoduRure* AddManager(bool withShare = false) {
    // Stays null in share unless asked for. It is added before the manager, so it is already on
    // the level object when the manager arrives.
    if (withShare) share = level->AddComponent<fw::game::ScreenShotSharing>();
    mgr = level->AddComponent<ManagerVevudoduRure>();
    mgr->radarCamera = radar;
    mgr->navMeshSurfaceObject = navHolder;
    // Each list gets a single template, so whatever is picked from it is known. Nothing is stepped
    // here, so a test can still replace the lists before its first Step.
    mgr->cars = {CarTemplate("Taxi A")};
    mgr->destinations = {DestinationTemplate("Lit Site")};
    mgr->roadSideItems = {RoadSideTemplate("Hydrant")};
    mgr->tickets = {TicketTemplate()};
    mgr->passengers = {PassengerTemplate()};
    return mgr;
  }
  fw::Text* Label(const std::string& name) {
    return s.CreateObject(name)->AddComponent<fw::Text>();
  }
  // The HUD texts the manager writes every frame.
  void AddHud() {
    // Needs AddManager first, as mgr is null until then. Each label is an object of its own, named
    // after the field it fills.
    mgr->GMPassengerDirection = Label("GMPassengerDirection");
    mgr->GMCarsOnRoad = Label("GMCarsOnRoad");
    mgr->GMCarsUsed = Label("GMCarsUsed");
    mgr->GMPassengersOnRoad = Label("GMPassengersOnRoad");
    mgr->GMPassengersUsed = Label("GMPassengersUsed");
    mgr->GMCarsRidden = Label("GMCarsRidden");
    mgr->GMScreenName = Label("GMScreenName");
    mgr->GMPassengerStatus = Label("GMPassengerStatus");
    mgr->GMTicketStatus = Label("GMTicketStatus");
    mgr->GMDate = Label("GMDate");
    mgr->GMTime = Label("GMTime");
    mgr->GMGameDateTime = Label("GMGameDateTime");
    mgr->GMIdlingTime = Label("GMIdlingTime");
    mgr->GMWaitingTime = Label("GMWaitingTime");
    mgr->GMRidingTime = Label("GMRidingTime");
    mgr->WAMDateTime = Label("WAMDateTime");
    mgr->WAMGameDateTime = Label("WAMGameDateTime");
    mgr->WAMTimeLeft = Label("WAMTimeLeft");
  }
  fw::game::ToggleImage* AddToggle(const std::string& name) {
    GameObject* g = s.CreateObject(name);
    // Both images are made before the component, so it finds them in place when it is added.
    s.CreateObject("ImageOn", g->transform());
    s.CreateObject("ImageOff", g->transform());
    return g->AddComponent<fw::game::ToggleImage>();
  }

  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) w.Step(kDt);
  }
  // Adding 0.5 rounds to the nearest step. The float kDt is slightly more than 1/60, so 1.0 / kDt
  // is just under 60 and plain truncation would give 59 steps.
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds / kDt + 0.5)); }
  template <class F>
  bool StepUntil(double seconds, F done) {
    // The condition is tested before each step, so one that already holds costs no step, and once
    // more after the last step, so a change made by that step still counts.
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      if (done()) return true;
      w.Step(kDt);
    }
    return done();
  }

  // The order of these members matters: s is a reference obtained from w, so w must be declared
  // before it and outlives the others when they are destroyed in reverse.
  fw::World w;
  fw::Scene& s = w.CreateEmptyScene("City Level");
  fwtest::TempDir tmp{"fw-citylevel"};
  std::string dir;
  GameObject* navHolder = nullptr;
  fw::NavSurface* surface = nullptr;
  fw::Camera* radar = nullptr;
  GameObject* level = nullptr;
  // Null until AddManager runs.
  ManagerVevudoduRure* mgr = nullptr;
  fw::game::ScreenShotSharing* share = nullptr;
};

}  // namespace citylevel
