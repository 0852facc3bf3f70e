// The driverless taxi: animation by where it is seen, lights after each taxi's own delay, energy
// turned into service status, seating and unloading, steering, and templates that lack parts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/JsonStateWriter.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "game/cameras/RadarItem.h"
#include "game/core/LevelManager.h"
#include "game/lighting/Beamlight.h"
#include "game/screens/LocalizationManager.h"
#include "game/vehicles/TaxiFlag.h"
#include "game/vehicles/UnmannedTaxi.h"
#include "rides/RideScene.h"

using namespace ridetest;
using fw::GameObject;
using fw::Quat;
using fw::Transform;
using fw::game::Beamlight;
using fw::game::Energy;
using fw::game::LevelManager;
using fw::game::RadarItem;
using fw::game::TaxiFlag;
using fw::game::UnmannedTaxi;
using Status = Car::Status;

namespace {

constexpr float kBodyHeight = 0.3f;  // the body's rest height above the taxi's origin

// Which optional parts a test taxi has.
struct Parts {
  bool seat = true, beam = true, energyIndicator = true, directionIndicator = true, body = true;
  bool wheels[4] = {true, true, true, true};  // LF, LR, RF, RR
};

class TaxiTest : public RideScene {
 protected:
  void SetUp() override {
    MakeGround();
    for (int lang = 0; lang < 3; ++lang) {
      forHire.push_back(fw::Texture::Solid(fw::Color(1, 1, 0), "forHire" + std::to_string(lang)));
      hired.push_back(fw::Texture::Solid(fw::Color(1, 0, 0), "hired" + std::to_string(lang)));
      outOfService.push_back(fw::Texture::Solid(fw::Color(0.3f, 0.3f, 0.3f), "outOfService" + std::to_string(lang)));
    }
    normal = fw::Material::Create("normal", fw::Color(0, 1, 0));
    low = fw::Material::Create("low", fw::Color(1, 0.6f, 0));
    empty = fw::Material::Create("empty", fw::Color(1, 0, 0));
  }

  // The main camera at the origin looking north (+z).
  void MakeCamera() {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<fw::Camera>();
  }

  // The crowds' far detail seen from `cam`, acting from `minAgents` agents on.
  static void FarDetailFrom(Transform* cam, int minAgents, int interval = fw::NavDetailSettings{}.interval) {
    fw::NavDetailSettings detail;
    detail.minAgents = minAgents;
    detail.interval = interval;
    fw::NavSystem::Current()->SetLevelOfDetail(cam, detail);
  }

  // Ends a row of the far-taxi tables: the taxi gone and the detail off, with a frame for both.
  void EndFarRow(UnmannedTaxi* t) {
    w.Destroy(t->gameObject());
    fw::NavSystem::Current()->SetLevelOfDetail(nullptr);
    Step();
  }

  static GameObject* Node(fw::Scene& sc, Transform* parent, const std::string& name, Vec3 pos = Vec3(0)) {
    GameObject* g = sc.CreateObject(name, parent);
    g->transform()->SetLocalPosition(pos);
    return g;
  }

  GameObject* MakeTemplate(const Parts& parts) {
    GameObject* t = s.CreateTemplate("Taxi");
    t->SetTag("Cars");
    auto* a = t->AddComponent<fw::NavMeshAgent>();
    a->speed = 10;
    a->acceleration = 20;
    a->angularSpeed = 360;
    a->radius = 1;
    t->AddComponent<Energy>();
    t->AddComponent<fw::AudioSource>();
    GameObject* ps = Node(s, t->transform(), "Physical Structure");
    GameObject* grounded = Node(s, ps->transform(), "Grounded");
    if (parts.seat) Node(s, grounded->transform(), "SittingPos", {0, 0.5f, 0});
    GameObject* axisF = Node(s, grounded->transform(), "Axis F", {0, 0.4f, 1.3f});
    GameObject* axisR = Node(s, grounded->transform(), "Axis R", {0, 0.4f, -1.3f});
    const char* wheelNames[4] = {"Wheel LF", "Wheel LR", "Wheel RF", "Wheel RR"};
    for (int i = 0; i < 4; ++i)
      if (parts.wheels[i]) Node(s, (i % 2 == 0 ? axisF : axisR)->transform(), wheelNames[i], {i < 2 ? -0.9f : 0.9f, 0, 0});
    if (parts.body) {
      GameObject* body = Node(s, ps->transform(), "Suspending", {0, kBodyHeight, 0});
      if (parts.beam) {
        GameObject* beam = Node(s, body->transform(), "Beamlight", {0, 0.6f, 2});
        beam->AddComponent<Beamlight>();
        GameObject* bulb = Node(s, beam->transform(), "bulb");
        auto* spot = bulb->AddComponent<fw::Light>();
        spot->type = fw::LightType::Spot;
        bulb->SetActive(false);
      }
      GameObject* bonnet = Node(s, body->transform(), "Bonnet", {0, 0.8f, 1.5f});
      if (parts.energyIndicator) {
        GameObject* ind = Node(s, bonnet->transform(), "Energy Indicator");
        ind->AddComponent<fw::MeshRenderer>()->SetSharedMaterial(fw::Material::Create("unlit", fw::Color(1, 1, 1)));
      }
      if (parts.directionIndicator) Node(s, bonnet->transform(), "Direction Indicator", {0.05f, 0.02f, 0.3f});
    }
    auto* flag = t->AddComponent<TaxiFlag>();
    GameObject* face = Node(s, ps->transform(), "Sign Face", {0, 1.9f, 0});
    face->AddComponent<fw::MeshRenderer>()->SetSharedMaterial(fw::Material::Create("letters", fw::Color(1, 1, 1)));
    flag->textObjects.emplace_back(face->transform());
    flag->forHireImages = forHire;
    flag->hiredImages = hired;
    flag->outOfServiceImages = outOfService;

    GameObject* markerT = s.CreateTemplate("Radar Item Car");
    markerT->AddComponent<RadarItem>()->SetDisplayHeight(300);
    auto* taxi = t->AddComponent<UnmannedTaxi>();
    taxi->radarItem = markerT->GetComponent<RadarItem>();
    taxi->normalEnergyColor = normal;
    taxi->lowEnergyColor = low;
    taxi->emptyEnergyColor = empty;
    return t;
  }

  UnmannedTaxi* MakeTaxi(Vec3 pos, float yaw = 0, const Parts& parts = Parts()) {
    GameObject* go = w.Instantiate(MakeTemplate(parts), pos, fw::math::Euler(0, yaw, 0));
    go->SetName("C" + std::to_string(++made));
    return go->GetComponent<UnmannedTaxi>();
  }
  UnmannedTaxi* Driving(Vec3 pos, Vec3 target, float yaw = 0, const Parts& parts = Parts()) {
    UnmannedTaxi* t = MakeTaxi(pos, yaw, parts);
    Agent(t)->SetDestination(target);
    return t;
  }

  Passenger* Rider() { return s.CreateObject("P0001")->AddComponent<Passenger>(); }
  // Pulled up for, loaded and driving on, as after a boarding.
  Passenger* Board(UnmannedTaxi* t) {
    Passenger* p = Rider();
    t->PullUpRequest();
    t->LoadPassenger(p);
    p->BoardedCar.Invoke();
    return p;
  }

  static Energy* Store(Car* c) { return c->GetComponent<Energy>(); }
  static fw::NavMeshAgent* Agent(Car* c) { return c->GetComponent<fw::NavMeshAgent>(); }
  static Transform* Part(Car* c, const char* path) { return c->transform()->Find(path); }
  static Transform* Wheel(Car* c, int i) { return Part(c, UnmannedTaxi::WHEELPATHS[i]); }
  static fw::Renderer* Indicator(Car* c) {
    return Part(c, UnmannedTaxi::ENERGYINDICATORPATH)->gameObject()->GetComponent<fw::Renderer>();
  }
  static std::string FlagShown(Car* c) {
    TaxiFlag* f = c->GetComponent<TaxiFlag>();
    const fw::TexturePtr& tex = f->textObjects[0]->gameObject()->GetComponent<fw::Renderer>()->material()->mainTexture;
    return tex ? tex->name() : "nothing";
  }
  static fw::Light* Bulb(UnmannedTaxi* t) { return t->GetBeamlight()->GetBulb(); }
  // Degrees the wheel has turned about its own y axis since `from` (signed).
  static float TurnedAboutY(const Quat& from, const Quat& now) {
    Quat d = glm::inverse(from) * now;
    float deg = 2 * std::atan2(d.y, d.w) * fw::kRad2Deg;
    return std::remainder(deg, 360.0f);
  }

  std::vector<fw::TexturePtr> forHire, hired, outOfService;
  fw::MaterialPtr normal, low, empty;
  int made = 0;
};

// --- Animation by where the taxi is ---

struct PlaceCase {
  const char* what;
  Vec3 pos;        // the taxi drives east from here, so its distance ahead stays put
  bool seen;
  bool stopped;
  fw::LightRenderMode beamMode;
  bool wheelsTurn;
};

TEST_F(TaxiTest, WheelsTurnAndTheBeamAsksForPixelsOnlyWhereTheTaxiIsSeenOrNear) {
  MakeCamera();
  const PlaceCase cases[] = {
      {"100 ahead, seen", {-20, 0, 100}, true, false, fw::LightRenderMode::ForcePixel, false},
      {"30 ahead, seen, driving", {-20, 0, 30}, true, false, fw::LightRenderMode::ForcePixel, true},
      {"30 ahead, seen, standing", {-20, 0, 30}, true, true, fw::LightRenderMode::ForcePixel, false},
      {"30 ahead, unseen", {-20, 0, 30}, false, false, fw::LightRenderMode::Auto, false},
      {"10 ahead, unseen but near", {-5, 0, 10}, false, false, fw::LightRenderMode::ForcePixel, true},
      {"5 behind, seen", {-20, 0, -5}, true, false, fw::LightRenderMode::ForcePixel, false},
  };
  struct Run {
    UnmannedTaxi* taxi;
    Quat start[4];
  };
  std::vector<Run> runs;
  for (const PlaceCase& c : cases) {
    Run r{Driving(c.pos, c.pos + Vec3{200, 0, 0}), {}};
    if (c.seen) r.taxi->OnBecameVisible();
    if (c.stopped) Agent(r.taxi)->SetIsStopped(true);
    for (int i = 0; i < 4; ++i) r.start[i] = Wheel(r.taxi, i)->localRotation();
    runs.push_back(r);
  }
  const int frames = 24;  // 0.4 s: 60 degrees at 25 rpm
  Step(frames);
  for (size_t k = 0; k < runs.size(); ++k) {
    SCOPED_TRACE(cases[k].what);
    UnmannedTaxi* t = runs[k].taxi;
    EXPECT_EQ(Bulb(t)->renderMode, cases[k].beamMode);
    for (int i = 0; i < 4; ++i) {
      const float turned = TurnedAboutY(runs[k].start[i], Wheel(t, i)->localRotation());
      EXPECT_NEAR(turned, cases[k].wheelsTurn ? -frames * kDt * 150 : 0, 0.05f) << "wheel " << i;
    }
  }
}

TEST_F(TaxiTest, WithAPassengerTheBodyBobsAroundItsCreationHeight) {
  MakeCamera();
  UnmannedTaxi* empty = Driving({-20, 0, 30}, {140, 0, 30});
  UnmannedTaxi* ridden = Driving({-20, 0, 40}, {140, 0, 40});
  empty->OnBecameVisible();
  ridden->OnBecameVisible();
  Step();
  Board(ridden);
  Transform* body = Part(ridden, UnmannedTaxi::SUSPENDINGPATH);
  float lo = 1e9f, hi = -1e9f;
  for (int k = 1; k <= 150; ++k) {
    Step();
    const float dy = body->position().y - kBodyHeight;
    // The phase moves with the wheels: 2.5 degrees a frame at 25 rpm.
    const float wave = 0.05f * std::sin(k * 2.5f * fw::kDeg2Rad);
    ASSERT_LE(std::fabs(dy - wave), 0.02f + 1e-4f) << "frame " << k;
    lo = std::min(lo, dy);
    hi = std::max(hi, dy);
    EXPECT_NEAR(Part(empty, UnmannedTaxi::SUSPENDINGPATH)->position().y - empty->GetPosition().y, kBodyHeight, 1e-5f)
        << "nobody aboard: it rests on the taxi";
  }
  EXPECT_GT(hi - lo, 0.09f) << "it does bob";
  EXPECT_GT(glm::distance(ridden->GetPosition(), Vec3(-20, 0, 40)), 10) << "and drives meanwhile";
  // Standing, it stays where it was.
  Agent(ridden)->SetIsStopped(true);
  const float y = body->position().y;
  Step(30);
  EXPECT_EQ(body->position().y, y);
}

// --- Lights ---

TEST_F(TaxiTest, BeamLightsFollowTheManagerAfterEachTaxisOwnRealTimeDelay) {
  GameObject* mg = s.CreateObject("Level Manager");
  LevelManager* m = mg->AddComponent<LevelManager>();
  std::vector<UnmannedTaxi*> taxis;
  for (int i = 0; i < 8; ++i) {
    taxis.push_back(MakeTaxi({float(i) * 8 - 30, 0, 0}));
    taxis.back()->SetGameManager(m);
  }
  Step();
  // Game time stands still, as behind a menu: the delays count real time.
  fw::Time::SetTimeScale(0);
  const double t0 = fw::Time::real();
  m->SwitchLights(true);
  for (UnmannedTaxi* t : taxis) EXPECT_FALSE(t->IsLightsOn()) << "not before its delay";
  std::vector<double> onAt(taxis.size(), -1);
  for (int f = 0; f < 70; ++f) {
    Step();
    for (size_t i = 0; i < taxis.size(); ++i)
      if (onAt[i] < 0 && Bulb(taxis[i])->gameObject()->activeSelf()) onAt[i] = fw::Time::real() - t0;
  }
  std::set<double> moments;
  for (size_t i = 0; i < taxis.size(); ++i) {
    EXPECT_GE(onAt[i], 0) << "taxi " << i << " never lit";
    EXPECT_LE(onAt[i], 1 + kDt + 1e-6) << "taxi " << i;
    EXPECT_TRUE(taxis[i]->IsLightsOn());
    EXPECT_TRUE(taxis[i]->GetBeamlight()->IsLightsOn());
    moments.insert(onAt[i]);
  }
  EXPECT_GE(moments.size(), 4u) << "each taxi at its own moment";
}

TEST_F(TaxiTest, ASwitchBackBeforeTheDelayIsIgnoredAndThePendingSwitchStillHappens) {
  UnmannedTaxi* t = MakeTaxi({0, 0, 0});
  t->switchLightsDelay = 0.5f;
  Step();
  t->SwitchLights(true);
  t->SwitchLights(false);  // equal to the applied status: starts nothing
  Step(40);
  EXPECT_TRUE(t->IsLightsOn());
  EXPECT_TRUE(Bulb(t)->gameObject()->activeSelf());
}

TEST_F(TaxiTest, BeamIsConfiguredAtStart) {
  UnmannedTaxi* t = MakeTaxi({0, 0, 0});
  t->beamRange = 150;
  t->beamAngle = -4;  // ignored by the beam light
  Step();
  EXPECT_FLOAT_EQ(Bulb(t)->intensity, 2);
  EXPECT_FLOAT_EQ(Bulb(t)->range, 150);
  EXPECT_FLOAT_EQ(Bulb(t)->spotAngle, fw::Light().spotAngle);
}

// --- Energy ---

struct EnergyCase {
  const char* what;
  float energy;  // of 1000, low below 100
  bool rider;
  Status status;
  const char* flag;
  const char* material;
  bool stopped;
};

TEST_F(TaxiTest, EnergyLevelsSetStatusFlagAndIndicator) {
  const EnergyCase cases[] = {
      {"normal, empty", 500, false, Status::Available, "forHire1", "normal", false},
      {"normal, ridden", 500, true, Status::Occupied, "hired1", "normal", false},
      {"low, empty", 60, false, Status::OutOfService, "outOfService1", "low", false},
      {"low while riding: the ride goes on", 60, true, Status::OutOfService, "outOfService1", "low", false},
      {"dry, ridden", 0, true, Status::OutOfService, "outOfService1", "empty", true},
  };
  fw::GameObject* loc = s.CreateObject("Localization");
  auto* lm = loc->AddComponent<fw::game::LocalizationManager>();
  lm->SetLanuageIndex(1);
  std::vector<UnmannedTaxi*> taxis;
  for (size_t i = 0; i < std::size(cases); ++i) {
    UnmannedTaxi* t = Driving({float(i) * 10 - 40, 0, -100}, {float(i) * 10 - 40, 0, 100});
    t->GetTaxiFlag()->SetFlag(TaxiFlag::FlagStatus::ForHire, 1);  // as the spawner does
    taxis.push_back(t);
  }
  Step();
  for (size_t k = 0; k < taxis.size(); ++k) {
    if (cases[k].rider) Board(taxis[k]);
    Store(taxis[k])->energy = cases[k].energy;
  }
  Step(30);
  for (size_t k = 0; k < taxis.size(); ++k) {
    SCOPED_TRACE(cases[k].what);
    UnmannedTaxi* t = taxis[k];
    EXPECT_EQ(t->GetStatus(), cases[k].status);
    EXPECT_EQ(FlagShown(t), cases[k].flag) << "in the current language";
    EXPECT_EQ(Indicator(t)->sharedMaterial()->name, cases[k].material);
    EXPECT_EQ(Agent(t)->isStopped(), cases[k].stopped);
    EXPECT_EQ(t->GetPassenger() != nullptr, cases[k].rider);
    EXPECT_FALSE(t->IsRemovalScheduled()) << "nobody removes a taxi with a rider or with energy";
  }
  // Filled up again, an out-of-service taxi takes its status from whether someone rides.
  for (size_t k : {2u, 3u}) {
    Store(taxis[k])->Inject(900);
    Step();
    EXPECT_EQ(taxis[k]->GetStatus(), cases[k].rider ? Status::Occupied : Status::Available);
    EXPECT_EQ(FlagShown(taxis[k]), cases[k].rider ? "hired1" : "forHire1");
    EXPECT_EQ(Indicator(taxis[k])->sharedMaterial()->name, "normal");
  }
}

// The taxi remembers what it last gave its bonnet lamp and its beam: each real change in a row
// of them still reaches the parts, whichever came before.
struct ShownCase {
  const char* what;
  float energy;  // < 0: left as it is
  int seen;      // 1 seen, 0 unseen, -1 left as it is
  const char* material;
  fw::LightRenderMode beamMode;
};

TEST_F(TaxiTest, EachChangeOfLevelOrSightReachesTheIndicatorAndTheBeam) {
  MakeCamera();
  using fw::LightRenderMode;
  const ShownCase steps[] = {
      {"unseen, normal", 500, 0, "normal", LightRenderMode::Auto},
      {"seen", -1, 1, "normal", LightRenderMode::ForcePixel},
      {"seen, low", 60, -1, "low", LightRenderMode::ForcePixel},
      {"low, unseen again", -1, 0, "low", LightRenderMode::Auto},
      {"seen and normal at once", 800, 1, "normal", LightRenderMode::ForcePixel},
      {"low and unseen at once", 50, 0, "low", LightRenderMode::Auto},
      {"normal again, unseen", 900, -1, "normal", LightRenderMode::Auto},
      {"dry, seen", 0, 1, "empty", LightRenderMode::ForcePixel},
  };
  UnmannedTaxi* t = Driving({-20, 0, 30}, {180, 0, 30});
  UnmannedTaxi* other = Driving({-20, 0, 40}, {180, 0, 40});  // its parts are its own
  Step();
  for (const ShownCase& c : steps) {
    SCOPED_TRACE(c.what);
    if (c.energy >= 0) {
      Store(t)->energy = c.energy;
      if (c.energy > Store(t)->maxEnergy * Store(t)->lowEnergyRatio) Store(t)->Inject(0);  // back in service
    }
    if (c.seen == 1) t->OnBecameVisible();
    if (c.seen == 0) t->OnBecameInvisible();
    Step(3);
    EXPECT_EQ(Indicator(t)->sharedMaterial()->name, c.material);
    EXPECT_EQ(Bulb(t)->renderMode, c.beamMode);
    EXPECT_EQ(Indicator(other)->sharedMaterial()->name, "normal");
    EXPECT_EQ(Bulb(other)->renderMode, LightRenderMode::Auto);
  }
}

// A low taxi asks for its out-of-service flag in every frame, and the faces already show it most
// of the time: whatever changes after a quiet stretch (the language, someone else's flag, a
// refill, a second low spell) still reaches the faces on the next frame.
TEST_F(TaxiTest, AfterAQuietStretchEveryChangeOfFlagStillReachesTheFaces) {
  fw::GameObject* loc = s.CreateObject("Localization");
  auto* lm = loc->AddComponent<fw::game::LocalizationManager>();
  lm->SetLanuageIndex(0);
  UnmannedTaxi* t = Driving({0, 0, -100}, {0, 0, 100});
  t->GetTaxiFlag()->SetFlag(TaxiFlag::FlagStatus::ForHire, 0);
  Step();
  Store(t)->energy = 60;
  Step(30);
  ASSERT_EQ(FlagShown(t), "outOfService0");
  lm->SetLanuageIndex(2);
  Step();
  EXPECT_EQ(FlagShown(t), "outOfService2") << "the new language, at the next frame";
  Step(20);
  t->GetTaxiFlag()->SetFlag(TaxiFlag::FlagStatus::Hired, 2);  // someone else paints the sign
  EXPECT_EQ(FlagShown(t), "hired2");
  Step();
  EXPECT_EQ(FlagShown(t), "outOfService2") << "the low taxi paints it back";
  Store(t)->Inject(900);
  Step(20);
  EXPECT_EQ(t->GetStatus(), Status::Available);
  EXPECT_EQ(FlagShown(t), "forHire2");
  EXPECT_EQ(Indicator(t)->sharedMaterial()->name, "normal");
  Store(t)->energy = 50;
  Step();
  EXPECT_EQ(FlagShown(t), "outOfService2") << "low again after a normal stretch";
  EXPECT_EQ(Indicator(t)->sharedMaterial()->name, "low");
}

TEST_F(TaxiTest, AnEmptyTaxiThatRunsDryStopsAndIsGoneWithItsMarkerFiveSecondsLater) {
  UnmannedTaxi* t = Driving({0, 0, -100}, {0, 0, 100});
  fw::Ref<UnmannedTaxi> ref(t);
  fw::Ref<RadarItem> marker(t->GetRadarItemObject());
  ASSERT_TRUE(marker);
  Store(t)->energy = 0.01f;
  t->RandomizeEnergySettings(1000, 1000, 0.00001f, 0.00001f, 2);  // dry within its first frames
  ASSERT_TRUE(StepUntil(1, [&] { return t->GetEnergyValue() <= 0; }));
  Step();
  const double dryAt = fw::Time::time();
  EXPECT_TRUE(Agent(t)->isStopped());
  EXPECT_EQ(t->GetStatus(), Status::OutOfService);
  EXPECT_TRUE(StepUntil(6, [&] { return !ref; }));
  EXPECT_NEAR(fw::Time::time() - dryAt, 5, 0.05);
  EXPECT_FALSE(marker) << "the marker goes with it";
}

TEST_F(TaxiTest, ATaxiThatRunsDryWithARiderWaitsForItToGetOffThenGoes) {
  UnmannedTaxi* t = Driving({0, 0, -100}, {0, 0, 100});
  fw::Ref<UnmannedTaxi> ref(t);
  Step();
  Passenger* p = Board(t);
  Store(t)->energy = 0;
  Step();
  EXPECT_TRUE(Agent(t)->isStopped());
  Step(8 * 60);
  ASSERT_TRUE(ref) << "never removed with someone inside";
  EXPECT_FALSE(t->IsRemovalScheduled());
  // The rider is put off (the ticket does it two seconds after the taxi ran dry).
  ASSERT_TRUE(t->DropdownRequest());
  t->UnloadPassenger();
  p->GotOffCar.Invoke();
  EXPECT_FALSE(Agent(t)->isStopped()) << "the start-off lets it go";
  Step();
  EXPECT_TRUE(Agent(t)->isStopped()) << "for one frame at most";
  const double stoppedAt = fw::Time::time();
  EXPECT_TRUE(StepUntil(6, [&] { return !ref; }));
  EXPECT_NEAR(fw::Time::time() - stoppedAt, 5, 0.05);
}

// --- Seat and unloading ---

TEST_F(TaxiTest, ALoadedPassengerRidesInTheSeat) {
  UnmannedTaxi* t = Driving({0, 0, -100}, {0, 0, 100});
  Passenger* p = Rider();
  p->transform()->SetPosition({3, 0, -97});
  Step();
  t->LoadPassenger(p);
  Transform* seat = Part(t, UnmannedTaxi::SITTINGPOSPATH);
  EXPECT_EQ(p->transform()->parent(), seat);
  EXPECT_EQ(p->transform()->localPosition(), Vec3(0));
  p->BoardedCar.Invoke();
  Step(60);
  EXPECT_NEAR(glm::distance(p->transform()->position(), seat->position()), 0, 1e-3) << "rides along";
  EXPECT_GT(glm::distance(t->GetPosition(), Vec3(0, 0, -100)), 1) << "the taxi has moved";
}

TEST_F(TaxiTest, AnUnloadedPassengerStandsTwoAndAHalfAlongWorldXWhateverTheHeading) {
  for (float yaw : {0.0f, 90.0f, 180.0f, 250.0f}) {
    SCOPED_TRACE(yaw);
    UnmannedTaxi* t = MakeTaxi({yaw / 10, 0, 20}, yaw);
    Step();
    Passenger* p = Rider();
    t->LoadPassenger(p);
    t->UnloadPassenger();
    EXPECT_EQ(p->transform()->parent(), nullptr);
    const Vec3 want = t->GetPosition() + Vec3{2.5f, 0, 0};
    EXPECT_NEAR(glm::distance(p->transform()->position(), want), 0, 1e-4);
  }
}

// --- Steering ---

struct SteerCase {
  const char* what;
  float yaw;
  Vec3 target;  // relative to the taxi
  float axle;   // front axle yaw, degrees
  float indicator;
};

TEST_F(TaxiTest, TheFrontAxleTurnsTowardsWhereTheTaxiHeadsHeldWithinItsLimits) {
  const float small = std::atan2(1.0f, 100.0f) * fw::kRad2Deg * 5;  // under the limit
  const SteerCase cases[] = {
      {"right ahead", 0, {30, 0, 30}, 7, 0.34f},
      {"left ahead", 0, {-30, 0, 30}, -7, -0.34f},
      {"straight on", 0, {0, 0, 80}, 0, 0},
      {"slightly right", 0, {1, 0, 100}, small, small * 0.1f},
      {"facing east, target to its right", 90, {30, 0, -30}, 7, 0.34f},
      {"facing east, target to its left", 90, {30, 0, 30}, -7, -0.34f},
  };
  MakeCamera();
  for (int withRider = 0; withRider < 2; ++withRider) {
    int i = 0;
    for (const SteerCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (withRider ? " with a rider" : ""));
      const Vec3 pos{float(i++) * 12 - 30, 0, 20.0f + withRider * 15};
      UnmannedTaxi* t = MakeTaxi(pos, c.yaw);
      Agent(t)->updateRotation = false;  // keep the heading, so the angle stays what the case says
      t->OnBecameVisible();
      if (withRider) Board(t);
      Agent(t)->SetDestination(pos + c.target);
      ASSERT_TRUE(StepUntil(1, [&] { return glm::length(Agent(t)->desiredVelocity()) > 0; }));
      Step();
      EXPECT_NEAR(std::remainder(Part(t, UnmannedTaxi::FRONTAXISPATH)->localEulerAngles().y, 360.0f), c.axle, 0.1f);
      const Vec3 ind = Part(t, UnmannedTaxi::DIRECTIONINDICATORPATH)->localPosition();
      EXPECT_NEAR(ind.x, withRider ? c.indicator : 0.05f, 0.01f) << "moves only with a rider";
      EXPECT_FLOAT_EQ(ind.z, 0.3f);
      fw::Component::Destroy(t->gameObject());
      Step();
    }
  }
}

TEST_F(TaxiTest, AStandingTaxiKeepsItsAxleAndIndicator) {
  MakeCamera();
  UnmannedTaxi* t = MakeTaxi({0, 0, 30});
  t->OnBecameVisible();
  Agent(t)->SetDestination({30, 0, 60});
  Step(5);
  const float yaw = Part(t, UnmannedTaxi::FRONTAXISPATH)->localEulerAngles().y;
  ASSERT_GT(std::fabs(yaw), 1);
  Agent(t)->SetIsStopped(true);
  Agent(t)->SetDestination({-30, 0, 60});
  Step(30);
  EXPECT_FLOAT_EQ(Part(t, UnmannedTaxi::FRONTAXISPATH)->localEulerAngles().y, yaw) << "left as it was";
}

// --- Templates missing parts ---

struct MissingCase {
  const char* what;
  Parts parts;
};

TEST_F(TaxiTest, ATaxiMissingOptionalPartsSkipsTheirSteps) {
  Parts bare;
  bare.seat = bare.beam = bare.energyIndicator = bare.directionIndicator = bare.body = false;
  for (bool& w : bare.wheels) w = false;
  Parts noBeam, noSeat, noIndicators, oneWheelShort;
  noBeam.beam = false;
  noSeat.seat = false;
  noIndicators.energyIndicator = noIndicators.directionIndicator = false;
  oneWheelShort.wheels[1] = false;
  const MissingCase cases[] = {{"bare", bare},
                               {"no beam light", noBeam},
                               {"no seat", noSeat},
                               {"no indicators", noIndicators},
                               {"one wheel short", oneWheelShort}};
  MakeCamera();
  GameObject* mg = s.CreateObject("Level Manager");
  LevelManager* m = mg->AddComponent<LevelManager>();
  int i = 0;
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Vec3 pos{float(i++) * 12 - 30, 0, 30};
    UnmannedTaxi* t = Driving(pos, pos + Vec3{40, 0, 60}, 0, c.parts);
    fw::Ref<UnmannedTaxi> ref(t);
    t->OnBecameVisible();
    t->SetGameManager(m);
    Step();
    Passenger* p = Rider();
    t->LoadPassenger(p);
    EXPECT_EQ(t->GetPassenger(), p) << "recorded, seated or not";
    EXPECT_EQ(p->transform()->parent() != nullptr, c.parts.seat);
    p->BoardedCar.Invoke();
    m->SwitchLights(true);
    Store(t)->energy = 50;
    Step(90);
    EXPECT_TRUE(t->IsLightsOn());
    EXPECT_EQ(t->GetStatus(), Status::OutOfService);
    EXPECT_EQ(FlagShown(t), "outOfService0");
    for (int w = 0; w < 4; ++w)
      if (Transform* wheel = Wheel(t, w)) {
        EXPECT_GT(std::fabs(TurnedAboutY(Quat(1, 0, 0, 0), wheel->localRotation())), 1);
      }
    t->UnloadPassenger();
    p->GotOffCar.Invoke();
    EXPECT_NEAR(glm::distance(p->transform()->position(), t->GetPosition() + Vec3{2.5f, 0, 0}), 0, 1e-4);
    Store(t)->energy = 0;
    Step();
    EXPECT_TRUE(Agent(t)->isStopped());
    EXPECT_TRUE(StepUntil(6, [&] { return !ref; })) << "removed as any dry taxi";
    m->SwitchLights(false);
  }
}

// --- Trace ---

TEST_F(TaxiTest, TheStateEntryAddsTheBeamToTheCarsKeys) {
  UnmannedTaxi* t = MakeTaxi({1, 0, 2});
  t->switchLightsDelay = 0;
  Step();
  t->SwitchLights(true);
  Step(2);
  nlohmann::json state;
  fw::JsonStateWriter(state).Write(*t);
  ASSERT_EQ(state["cars"].size(), 1u);
  const auto& e = state["cars"][0];
  for (const char* key : {"name", "pos", "status", "energy", "stopped"}) EXPECT_TRUE(e.contains(key)) << key;
  EXPECT_EQ(e["lightsOn"], true);
}

}  // namespace

// --- Level of detail ---

TEST(TaxiDetailRule, FarMeansUnseenAndBeyondTheDistance) {
  const struct {
    bool seen;
    float distance;
    bool far;
  } cases[] = {
      {false, 151, true},    // out of sight and earshot
      {false, 150, false},   // at the distance still near
      {true, 500, false},    // seen from afar: still drawn with all its detail
      {false, 20, false},
      {false, std::numeric_limits<float>::infinity(), true},  // no camera at all
  };
  for (const auto& c : cases)
    EXPECT_EQ(UnmannedTaxi::FarFromCamera(c.seen, c.distance, 150), c.far) << c.seen << " " << c.distance;
}

// A taxi the camera leaves behind pauses its engine loop once it is far, and one seen again from
// far off hears it again; with the detail off the loop always runs.
TEST_F(TaxiTest, AFarTaxiPausesItsEngineLoopAndResumesItWhenSeen) {
  MakeCamera();
  auto loop = fw::AudioClip::Create("engine", std::vector<float>(44100, 0.1f));
  auto make = [&](Vec3 at, bool detail) {
    UnmannedTaxi* t = MakeTaxi(at, 0, Parts());
    t->carRunningSound = loop;
    t->levelOfDetail = detail;
    t->farDetailDistance = 150;
    return t;
  };
  UnmannedTaxi* withDetail = make({10, 0, 20}, true);
  UnmannedTaxi* always = make({-10, 0, 20}, false);
  Step(2);
  auto* src = withDetail->GetComponent<fw::AudioSource>();
  ASSERT_TRUE(src->isPlaying()) << "near: the engine runs";
  EXPECT_FALSE(withDetail->IsInFarDetail());
  fw::Camera::main()->transform()->SetPosition({0, 0, -400});
  Step(1);
  EXPECT_TRUE(withDetail->IsInFarDetail());
  EXPECT_FALSE(src->isPlaying()) << "far and unseen: the loop pauses";
  EXPECT_FALSE(always->IsInFarDetail());
  EXPECT_TRUE(always->GetComponent<fw::AudioSource>()->isPlaying()) << "without the detail it runs on";
  withDetail->OnBecameVisible();
  Step(1);
  EXPECT_FALSE(withDetail->IsInFarDetail());
  EXPECT_TRUE(src->isPlaying()) << "seen again: the loop goes on";
  withDetail->OnBecameInvisible();
  fw::Camera::main()->transform()->SetPosition({0, 0, 0});
  Step(1);
  EXPECT_FALSE(withDetail->IsInFarDetail()) << "near again";
  EXPECT_TRUE(src->isPlaying());
}

// A far taxi leaves its paused source alone frame after frame; a sound the car starts while far
// (a start-off restarts the engine loop) is paused again on the next frame, and after a long far
// stretch the loop comes back as soon as the taxi is near.
TEST_F(TaxiTest, AFarTaxiPausesEverySoundItStartsAndResumesAfterALongStretch) {
  MakeCamera();
  auto loop = fw::AudioClip::Create("engine", std::vector<float>(44100, 0.1f));
  auto hoot = fw::AudioClip::Create("accelerate", std::vector<float>(4410, 0.1f));
  UnmannedTaxi* t = MakeTaxi({10, 0, 20}, 0, Parts());
  t->carRunningSound = loop;
  t->carAccelerateSound = hoot;
  Step(2);
  auto* src = t->GetComponent<fw::AudioSource>();
  ASSERT_TRUE(src->isPlaying());
  fw::Camera::main()->transform()->SetPosition({0, 0, -400});
  Step(30);
  EXPECT_TRUE(src->paused());
  const unsigned plays = src->playCount();
  t->RunningSound();
  EXPECT_TRUE(src->isPlaying()) << "started at once";
  EXPECT_EQ(src->playCount(), plays + 1);
  Step(1);
  EXPECT_FALSE(src->isPlaying()) << "paused again: still far";
  Step(10);
  t->AcceleratingSound();
  Step(1);
  EXPECT_FALSE(src->isPlaying()) << "a one-shot while far is paused with the loop";
  Step(30);
  fw::Camera::main()->transform()->SetPosition({0, 0, 0});
  Step(1);
  EXPECT_FALSE(t->IsInFarDetail());
  EXPECT_TRUE(src->isPlaying()) << "near: the loop goes on";
  EXPECT_FALSE(src->paused());
}

// Where the crowds move far agents only every few steps, a far taxi looks at the camera again
// just as often; brought near by a jump of the camera or seen it looks at once, whatever the
// place between two looks; in a city too small for the crowds' detail it looks every frame.
TEST_F(TaxiTest, AFarTaxiOfALargeCityLooksAtTheCameraAsOftenAsTheCrowdMovesIt) {
  MakeCamera();
  Transform* cam = fw::Camera::main()->transform();
  struct Case {
    const char* what;
    bool largeCity;
    bool seen;         // seen instead of the camera's jump
    int longestWait;   // over jumps at four frames in a row, each place between two looks
  } cases[] = {
      {"small city, camera jumps near", false, false, 1},
      {"large city, camera jumps near", true, false, 1},
      {"large city, seen", true, true, 1},
  };
  for (const Case& c : cases) {
    int longest = 0;
    for (int phase = 0; phase < 4; ++phase) {
      SCOPED_TRACE(std::string(c.what) + ", phase " + std::to_string(phase));
      cam->SetPosition({0, 0, -400});
      UnmannedTaxi* t = Driving({10, 0, 20}, {10, 0, 200});
      ASSERT_NE(fw::NavSystem::Current(), nullptr);
      FarDetailFrom(cam, c.largeCity ? 0 : 1000, 4);
      Step(8 + phase);
      ASSERT_TRUE(t->IsInFarDetail());
      ASSERT_EQ(Bulb(t)->renderMode, fw::LightRenderMode::Auto);
      if (c.seen) {
        t->OnBecameVisible();
      } else {
        cam->SetPosition(t->GetPosition() + Vec3{0, 0, -5});
      }
      int frames = 0;
      while (Bulb(t)->renderMode != fw::LightRenderMode::ForcePixel && frames < 10) {
        Step();
        ++frames;
      }
      EXPECT_FALSE(t->IsInFarDetail());
      longest = std::max(longest, frames);
      EndFarRow(t);
    }
    EXPECT_EQ(longest, c.longestWait) << c.what;
  }
}

// The far taxi's store follows its agent at the taxi's looks: a stop reaches the rate at the next
// frame in a small city, within the crowd's interval in a large one, and never later.
TEST_F(TaxiTest, AFarTaxiOfALargeCitySetsItsRateFromTheAgentAtItsLooks) {
  MakeCamera();
  Transform* cam = fw::Camera::main()->transform();
  cam->SetPosition({0, 0, -400});
  for (bool largeCity : {false, true}) {
    int longest = 0;
    for (int phase = 0; phase < 4; ++phase) {
      SCOPED_TRACE(std::string(largeCity ? "large" : "small") + " city, phase " + std::to_string(phase));
      UnmannedTaxi* t = Driving({10, 0, 20}, {10, 0, 200});
      t->RandomizeEnergySettings(1000, 1000, 1, 1, 2);
      FarDetailFrom(cam, largeCity ? 0 : 1000);
      Step(8 + phase);
      ASSERT_TRUE(t->IsInFarDetail());
      ASSERT_FLOAT_EQ(Store(t)->GetConsumptionRate(), 2);
      Agent(t)->SetIsStopped(true);
      int frames = 0;
      while (Store(t)->GetConsumptionRate() != 0 && frames < 10) {
        Step();
        ++frames;
      }
      longest = std::max(longest, frames);
      EndFarRow(t);
    }
    EXPECT_EQ(longest, largeCity ? 4 : 1);
  }
}

namespace {

// A far taxi of a large city and its twin without the level of detail, both driving far from the
// camera, with 1000 units each and the city's rate of 2 per second.
struct FarPair {
  UnmannedTaxi* lod;
  UnmannedTaxi* every;
};

}  // namespace

// Its store waits with the taxi between looks, yet over a stretch it loses what the twin that
// drains every frame loses (frame by frame, within rounding), raising its level event only at
// its looks; its radar marker, left alone meanwhile, is over it again the frame it is seen.
TEST_F(TaxiTest, AFarTaxiOfALargeCityDrainsAtItsLooksWhatItWouldEveryFrame) {
  MakeCamera();
  Transform* cam = fw::Camera::main()->transform();
  cam->SetPosition({0, 0, -400});
  FarPair p{Driving({10, 0, 20}, {10, 0, 400}), Driving({-10, 0, 20}, {-10, 0, 400})};
  p.every->levelOfDetail = false;
  int lodEvents = 0, everyEvents = 0;
  for (UnmannedTaxi* t : {p.lod, p.every}) t->RandomizeEnergySettings(1000, 1000, 1, 1, 2);
  Store(p.lod)->EnergyNormal.AddListener(p.lod, [&] { ++lodEvents; });
  Store(p.every)->EnergyNormal.AddListener(p.every, [&] { ++everyEvents; });
  FarDetailFrom(cam, 0);
  Step(8);
  ASSERT_TRUE(p.lod->IsInFarDetail());
  lodEvents = everyEvents = 0;
  constexpr int kFrames = 240;
  // Each drain rounds to half a step of the floats near 1000, the same way every frame, so the
  // two may part by up to one such step per frame.
  const float ulp = 1000 - std::nextafter(1000.0f, 0.0f);
  int held = 0;
  for (int i = 0; i < kFrames; ++i) {
    Step();
    held += Store(p.lod)->IsHolding();
    ASSERT_NEAR(Store(p.lod)->GetEnergy(), Store(p.every)->GetEnergy(), (i + 9) * ulp) << "frame " << i;
  }
  EXPECT_NEAR(Store(p.lod)->GetEnergy(), 1000 - 2 * (kFrames + 8) * kDt, 0.05) << "it really drove and drained";
  EXPECT_EQ(everyEvents, kFrames);
  EXPECT_EQ(lodEvents, kFrames / 4) << "one level event a look";
  EXPECT_EQ(held, kFrames * 3 / 4) << "three frames of four only gathered";
  // Its marker waited with it; seen, both are brought up to date in that frame.
  p.lod->OnBecameVisible();
  Step();
  const Vec3 marker = p.lod->GetRadarItemObject()->transform()->position();
  EXPECT_FLOAT_EQ(marker.x, p.lod->GetPosition().x);
  EXPECT_FLOAT_EQ(marker.z, p.lod->GetPosition().z);
  EXPECT_FALSE(Store(p.lod)->IsHolding());
  EXPECT_NEAR(Store(p.lod)->GetEnergy(), Store(p.every)->GetEnergy(), (kFrames + 9) * ulp);
}

// Low or empty energy still reaches a far taxi's status: at its next look while it stays far,
// and in the very frame it is seen or the camera comes near, wherever it was between two looks;
// an empty one still stops and is removed.
TEST_F(TaxiTest, AFarTaxiOfALargeCityGoesOutOfServiceAtItsLookOrAtOnceWhenNear) {
  MakeCamera();
  Transform* cam = fw::Camera::main()->transform();
  enum class Then { StaysFar, Seen, CameraComesNear };
  const struct {
    const char* what;
    Then then;
    float energy;     // set while the store gathers: low below 100, empty at 0
    int longestWait;  // frames until out of service, over every place between two looks
  } cases[] = {
      {"low, stays far", Then::StaysFar, 50, 3},
      {"empty, stays far", Then::StaysFar, 0, 3},
      {"low, seen", Then::Seen, 50, 1},
      {"low, camera comes near", Then::CameraComesNear, 50, 1},
      {"empty, camera comes near", Then::CameraComesNear, 0, 1},
  };
  for (const auto& c : cases) {
    int longest = 0;
    for (int phase = 0; phase < 4; ++phase) {
      SCOPED_TRACE(std::string(c.what) + ", phase " + std::to_string(phase));
      cam->SetPosition({0, 0, -400});
      UnmannedTaxi* t = Driving({10, 0, 20}, {10, 0, 400});
      t->RandomizeEnergySettings(1000, 1000, 0.5f, 0.5f, 2);
      FarDetailFrom(cam, 0);
      Step(8);
      for (int i = 0; i < phase; ++i) Step();
      ASSERT_TRUE(t->IsInFarDetail());
      int guard = 0;
      while (!Store(t)->IsHolding() && guard++ < 8) Step();
      ASSERT_TRUE(Store(t)->IsHolding()) << "between two looks";
      Store(t)->energy = c.energy;
      ASSERT_EQ(t->GetStatus(), Status::Available);
      if (c.then == Then::Seen) t->OnBecameVisible();
      if (c.then == Then::CameraComesNear) cam->SetPosition(t->GetPosition() + Vec3{0, 0, -30});
      int frames = 0;
      while (t->GetStatus() != Status::OutOfService && frames < 10) {
        Step();
        ++frames;
      }
      EXPECT_EQ(t->GetStatus(), Status::OutOfService);
      EXPECT_EQ(FlagShown(t), "outOfService0");
      if (c.energy <= 0) {
        EXPECT_TRUE(Agent(t)->isStopped());
        EXPECT_TRUE(t->IsRemovalScheduled());
      }
      longest = std::max(longest, frames);
      EndFarRow(t);
    }
    EXPECT_EQ(longest, c.longestWait) << c.what;
  }
}

// Between its looks a far taxi of a large city sleeps, and so do its store and its marker: the
// frame loop passes them by. Whatever ends the wait wakes them in time for the taxi to react in
// the frame it would without the sleep (the rows above), wherever it was between two looks.
TEST_F(TaxiTest, ASleepingFarTaxiWakesForWhateverEndsItsWait) {
  MakeCamera();
  Transform* cam = fw::Camera::main()->transform();
  auto loop = fw::AudioClip::Create("engine", std::vector<float>(44100, 0.1f));
  auto horn = fw::AudioClip::Create("horn", std::vector<float>(4410, 0.1f));
  using Act = std::function<void(UnmannedTaxi*)>;
  using Reacted = std::function<bool(UnmannedTaxi*)>;
  auto paused = [](UnmannedTaxi* t) { return !t->GetComponent<fw::AudioSource>()->isPlaying(); };
  const struct {
    const char* what;
    Act act;
    Reacted reacted;
    int frames;  // the longest wait for the reaction, over every place between two looks
  } cases[] = {
      {"seen", [](UnmannedTaxi* t) { t->OnBecameVisible(); },
       [](UnmannedTaxi* t) { return Bulb(t)->renderMode == fw::LightRenderMode::ForcePixel; }, 1},
      {"its engine loop started again", [](UnmannedTaxi* t) { t->RunningSound(); }, paused, 1},
      // A one-shot on the paused source is not heard; the taxi looks (its store settles).
      {"a horn for a pick-up", [](UnmannedTaxi* t) { t->PickUpRequest(nullptr); },
       [](UnmannedTaxi* t) { return !Store(t)->IsHolding(); }, 1},
      {"an energy draw that leaves it low",
       [](UnmannedTaxi* t) { t->RandomizeEnergySettings(1000, 1000, 0.05f, 0.05f, 2); },
       [](UnmannedTaxi* t) { return t->GetStatus() == Status::OutOfService; }, 1},
      {"the camera jumps near", [&](UnmannedTaxi* t) { cam->SetPosition(t->GetPosition() + Vec3{0, 0, -30}); },
       [](UnmannedTaxi* t) { return !t->IsInFarDetail(); }, 1},
      {"its store settled from outside", [](UnmannedTaxi* t) { Store(t)->SetStatus(Energy::Status::Idling); },
       [](UnmannedTaxi* t) { return !Store(t)->IsHolding() && !Store(t)->asleep(); }, 0},
      {"its marker released from outside", [](UnmannedTaxi* t) { t->GetRadarItemObject()->Release(); },
       [](UnmannedTaxi* t) { return !t->GetRadarItemObject()->asleep(); }, 0},
  };
  for (const auto& c : cases) {
    int longest = 0;
    for (int phase = 0; phase < 4; ++phase) {
      SCOPED_TRACE(std::string(c.what) + ", phase " + std::to_string(phase));
      cam->SetPosition({0, 0, -400});
      UnmannedTaxi* t = Driving({10, 0, 20}, {10, 0, 400});
      t->carRunningSound = loop;
      t->availableCarHornSound = horn;
      t->SwitchSound(true);
      t->RandomizeEnergySettings(1000, 1000, 0.5f, 0.5f, 2);
      FarDetailFrom(cam, 0);
      Step(8 + phase);
      int guard = 0;
      while (!Store(t)->IsHolding() && guard++ < 8) Step();
      ASSERT_TRUE(t->IsInFarDetail());
      ASSERT_TRUE(t->asleep());
      ASSERT_TRUE(Store(t)->asleep());
      ASSERT_TRUE(t->GetRadarItemObject()->asleep());
      c.act(t);
      if (c.frames > 0) {
        ASSERT_FALSE(c.reacted(t)) << "not before a frame";
      }
      int frames = 0;
      while (!c.reacted(t) && frames < 10) {
        Step();
        ++frames;
      }
      EXPECT_TRUE(c.reacted(t));
      longest = std::max(longest, frames);
      EndFarRow(t);
    }
    EXPECT_EQ(longest, c.frames) << c.what;
  }
}

// Seen from beyond the far distance, a taxi of a large city is too small on screen for a frame's
// change to show: it waits between looks like an unseen one, but keeps its engine loop and its
// beam's pixels; brought within the far distance it looks every frame again. A small city's taxi
// seen from afar never waits.
TEST_F(TaxiTest, ATaxiSeenFromAfarInALargeCityWaitsWithItsEngineLoopOn) {
  MakeCamera();
  Transform* cam = fw::Camera::main()->transform();
  auto loop = fw::AudioClip::Create("engine", std::vector<float>(44100, 0.1f));
  for (bool largeCity : {false, true}) {
    SCOPED_TRACE(largeCity ? "large city" : "small city");
    cam->SetPosition({0, 0, -400});
    UnmannedTaxi* t = Driving({10, 0, 20}, {10, 0, 400});
    t->carRunningSound = loop;
    t->SwitchSound(true);
    t->RunningSound();
    FarDetailFrom(cam, largeCity ? 0 : 1000);
    t->OnBecameVisible();
    int asleep = 0;
    for (int i = 0; i < 16; ++i) {
      Step();
      asleep += t->asleep() ? 1 : 0;
    }
    EXPECT_FALSE(t->IsInFarDetail());
    EXPECT_TRUE(t->GetComponent<fw::AudioSource>()->isPlaying());
    EXPECT_EQ(Bulb(t)->renderMode, fw::LightRenderMode::ForcePixel);
    if (largeCity) {
      EXPECT_GE(asleep, 10);
    } else {
      EXPECT_EQ(asleep, 0);
    }
    cam->SetPosition(t->GetPosition() + Vec3{0, 0, -60});
    Step();
    for (int i = 0; i < 8; ++i) {
      Step();
      EXPECT_FALSE(t->asleep()) << "within the far distance, frame " << i;
    }
    EndFarRow(t);
  }
}

// A camera that walks up to a sleeping far taxi, a few metres a frame, finds it near in every
// frame it is within the far distance: the camera's travel wakes it before the slack is used up.
TEST_F(TaxiTest, ASleepingFarTaxiIsNearOnceAWalkingCameraIs) {
  MakeCamera();
  Transform* cam = fw::Camera::main()->transform();
  for (float pace : {2.5f, 4.0f, 6.5f}) {
    SCOPED_TRACE("pace " + std::to_string(pace));
    cam->SetPosition({10, 0, -500});
    UnmannedTaxi* t = Driving({10, 0, 20}, {10, 0, 400});
    FarDetailFrom(cam, 0);
    Step(8);
    ASSERT_TRUE(t->IsInFarDetail());
    int slept = 0, nearFrames = 0;
    for (int i = 0; i < 400; ++i) {
      cam->SetPosition(cam->position() + Vec3{0.1f, 0, pace});
      Step();
      slept += t->asleep();
      const float d = fw::math::Distance(cam->position(), t->GetPosition());
      if (d > 100 && d < t->farDetailDistance - 1) {
        ++nearFrames;
        EXPECT_FALSE(t->IsInFarDetail()) << "frame " << i << ", " << d << " away";
      }
    }
    EXPECT_GT(nearFrames, 5);
    EXPECT_GT(slept, 40) << "it slept on the way";
    EndFarRow(t);
  }
}
