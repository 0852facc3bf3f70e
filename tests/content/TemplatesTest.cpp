// Each template carries the named parts its behaviour looks up, and a copy of it finds them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/templates/Templates.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "game/cameras/RadarItem.h"
#include "game/lighting/Beamlight.h"
#include "game/lighting/LampPostOneSided.h"
#include "game/passengers/Tamsel.h"
#include "game/props/BillboardFourSided.h"
#include "game/props/BillboardOneSided.h"
#include "game/props/BillboardTwoSided.h"
#include "game/props/FireHydrant.h"
#include "game/props/RandomizedMaterial.h"
#include "game/rides/LitSite.h"
#include "game/rides/Ticket.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/Energy.h"
#include "game/vehicles/Navigate.h"
#include "game/vehicles/TaxiFlag.h"
#include "game/vehicles/UnmannedTaxi.h"

using namespace fw;
using namespace fw::game;

namespace {

// Builds the game's object templates in an empty scene, instantiates them and checks the copies
// for the parts, components and settings the game code looks up. A table pairs each expected name
// with a maker and a list of child paths, and one test walks it; the others look closer at one
// kind or a small group. Templates stay inactive, so whatever has to run is checked on a copy from
// World::Instantiate. Checks that depend on a component having started come after a call to
// Steps(), and anything that frame reads must be set up before it.
struct TemplateCase {
  // Not just a label for failures: the template's object must have exactly this name.
  const char* name;
  // Returns the template's root. Most makers fit as they are; the taxi maker returns a vector, so
  // its cases wrap it in a lambda that picks one entry.
  std::function<GameObject*(Scene&)> make;
  std::vector<const char*> parts;
};

// Shared by both taxi cases. Paths start below the root, so the taxi's own name is not in them,
// and each step must match a child name exactly.
const char* const kTaxiParts[] = {
    "Physical Structure/Grounded/SittingPos",           "Physical Structure/Suspending/Beamlight",
    "Physical Structure/Suspending/Beamlight/bulb",     "Physical Structure/Suspending/Bonnet/Energy Indicator",
    "Physical Structure/Suspending/Bonnet/Direction Indicator", "Physical Structure/Grounded/Axis F",
    "Physical Structure/Grounded/Axis F/Wheel LF",      "Physical Structure/Grounded/Axis R/Wheel LR",
    "Physical Structure/Grounded/Axis F/Wheel RF",      "Physical Structure/Grounded/Axis R/Wheel RR",
    "Physical Structure/Suspending"};

// Holds makers, not templates: nothing is built until a test calls make with its scene. Each taxi
// case builds the whole taxi list and keeps one entry. The parts are stored as plain pointers, so
// a path added here must outlive the table, as a string literal does.
std::vector<TemplateCase> Cases() {
  return {
      {"Taxi A", [](Scene& sc) { return content::MakeTaxiTemplates(sc)[0]; },
       std::vector<const char*>(std::begin(kTaxiParts), std::end(kTaxiParts))},
      {"Taxi B", [](Scene& sc) { return content::MakeTaxiTemplates(sc)[1]; },
       std::vector<const char*>(std::begin(kTaxiParts), std::end(kTaxiParts))},
      {"Tamsel",
       content::MakeTamselTemplate,
       {Tamsel::LEFTSHOULDERPATH, Tamsel::RIGHTSHOULDERPATH, Tamsel::LEFTHIPPATH, Tamsel::RIGHTHIPPATH, Tamsel::TORCHPATH,
        "Physical Structure/Body/Right Shoulder/Right Hand/Torch/bulb", Tamsel::WAITINGFLAGPATH}},
      {"Lamp Post", content::MakeLampPostTemplate, {"Physical Structure/bulb"}},
      {"Fire Hydrant",
       content::MakeFireHydrantTemplate,
       {"Physical Structure/Base", "Physical Structure/Body", "Physical Structure/Ring", "Physical Structure/Top",
        "Physical Structure/Faucets/Outlet A", "Physical Structure/Faucets/Outlet A/Cover",
        "Physical Structure/Faucets/Outlet B", "Physical Structure/Faucets/Outlet B/Cover"}},
      {"Billboard One-Sided",
       content::MakeBillboardOneSidedTemplate,
       {"Physical Structure/Lights/Pointlight Front/bulb", "Physical Structure/Boards/Poster Front"}},
      {"Billboard Two-Sided",
       content::MakeBillboardTwoSidedTemplate,
       {"Physical Structure/Lights/Pointlight Front/bulb", "Physical Structure/Lights/Pointlight Back/bulb",
        "Physical Structure/Boards/Poster Front", "Physical Structure/Boards/Poster Back"}},
      {"Billboard Four-Sided",
       content::MakeBillboardFourSidedTemplate,
       {"Physical Structure/Lights/Pointlight Front/bulb", "Physical Structure/Lights/Pointlight Back/bulb",
        "Physical Structure/Lights/Pointlight Left/bulb", "Physical Structure/Lights/Pointlight Right/bulb",
        "Physical Structure/Boards/Poster Front", "Physical Structure/Boards/Poster Back",
        "Physical Structure/Boards/Poster Left", "Physical Structure/Boards/Poster Right"}},
      {"Lantern Tower", content::MakeLitSiteTemplate, {"Arrival Position", "Photo Point 1", "Photo Point 3"}},
      {"The Blocks", content::MakeTheBlocksTemplate, {"Arrival Position", "Photo Point 1", "Physical Structure/Blocks"}},
      {"The Forum", content::MakeTheForumTemplate, {"Arrival Position", "Photo Point 1", "Physical Structure/Separators"}},
  };
}

// gtest makes a new fixture object for each test, so every test has its own world and no template
// or copy carries over.
class TemplatesTest : public ::testing::Test {
 protected:
  // Runs n frames of a sixtieth of a second each, so Steps(6) covers a tenth of a second.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) w.Step(1.0f / 60.0f);
  }
  // Must stay declared before s: members are initialised in declaration order, and s refers to a
  // scene made by w.
  World w;
  Scene& s = w.CreateEmptyScene();
};

// Looks each path up twice, on the template and on its copy, so a part lost in copying is told
// apart from one never built.
TEST_F(TemplatesTest, EveryTemplateIsAnInactiveTreeWithItsNamedParts) {
  for (const TemplateCase& c : Cases()) {
    GameObject* t = c.make(s);
    // An assertion and not an expectation, because the lines below dereference t. It ends the
    // whole test, so later table entries are not tried after a null.
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_EQ(t->name(), c.name);
    EXPECT_TRUE(t->isTemplate()) << c.name;
    EXPECT_FALSE(t->activeInHierarchy()) << c.name << " must not live by itself";
    for (const char* path : c.parts) EXPECT_NE(t->Find(path), nullptr) << c.name << ": " << path;
    // And so does a copy, with every part live.
    GameObject* copy = w.Instantiate(t, Vec3(10, 0, 10), math::Identity());
    for (const char* path : c.parts) {
      GameObject* part = copy->Find(path);
      ASSERT_NE(part, nullptr) << c.name << " copy: " << path;
      EXPECT_FALSE(part->isTemplate());
    }
  }
}

// No frame is stepped here, so all of this must already be in place when Instantiate returns.
TEST_F(TemplatesTest, TaxiCopyHasWhatACarNeedsAndFindsItsSignFaces) {
  GameObject* car = w.Instantiate(content::MakeTaxiTemplates(s)[0], Vec3(5, 0, 5), math::Identity());
  EXPECT_EQ(car->tag(), "Cars");
  UnmannedTaxi* c = car->GetComponent<UnmannedTaxi>();
  ASSERT_NE(c, nullptr);
  // Looking up by the base type must give the very same object, which shows that the taxi is what
  // other code gets when it asks for a Car.
  EXPECT_EQ(car->GetComponent<Car>(), c) << "one car component, the taxi";
  EXPECT_NE(car->GetComponent<Energy>(), nullptr);
  EXPECT_NE(car->GetComponent<Navigate>(), nullptr);
  EXPECT_NE(car->GetComponent<AudioSource>(), nullptr);
  EXPECT_NE(car->GetComponent<Renderer>(), nullptr) << "the visibility test reads the car's own renderer";
  NavMeshAgent* a = car->GetComponent<NavMeshAgent>();
  ASSERT_NE(a, nullptr);
  // The speed is held to a range, both ends included, while the radius must be one fixed value.
  EXPECT_GE(a->speed, 10);
  EXPECT_LE(a->speed, 14);
  EXPECT_FLOAT_EQ(a->radius, 1.5f);
  Rigidbody* rb = car->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_TRUE(rb->isKinematic());
  SphereCollider* trigger = car->GetComponent<SphereCollider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->isTrigger);
  for (const AudioClipPtr& clip : {c->carAccelerateSound, c->carAlertingSound, c->carRunningSound, c->carBrakingSound,
                                   c->availableCarHornSound, c->occupiedCarHornSound, c->outOfServiceCarHornSound})
    EXPECT_NE(clip, nullptr);
  // The marker is made from its own template, on the radar layer, and follows the car.
  RadarItem* marker = c->GetRadarItemObject();
  ASSERT_NE(marker, nullptr);
  // The marker is a direct child of the car's transform, which is how it follows the car without
  // code of its own.
  EXPECT_EQ(marker->transform()->parent(), car->transform());
  EXPECT_EQ(marker->gameObject()->layer(), kLayerRadar);
  ASSERT_NE(marker->radarMaterial, nullptr);
  EXPECT_EQ(marker->radarMaterial->shader, ShaderKind::Unlit);
  // Both faces of the roof sign change with the flag, in each language.
  TaxiFlag* flag = car->GetComponent<TaxiFlag>();
  ASSERT_NE(flag, nullptr);
  // The size is asserted first because the loop over the faces further down would pass without
  // checking anything if the list were empty.
  ASSERT_EQ(flag->textObjects.size(), 2u);
  for (auto* images : {&flag->forHireImages, &flag->hiredImages, &flag->outOfServiceImages}) {
    ASSERT_EQ(images->size(), 3u);
    for (const TexturePtr& tex : *images) EXPECT_NE(tex, nullptr);
  }
  // The second argument picks the language and is used as an index into the image list: 2 means
  // the third of the three images, hence hiredImages[2] below.
  flag->SetFlag(TaxiFlag::FlagStatus::Hired, 2);
  for (const auto& face : flag->textObjects) {
    EXPECT_TRUE(face->IsChildOf(car->transform())) << "the faces of the copy, not of the template";
    EXPECT_EQ(face->gameObject()->GetComponent<Renderer>()->material()->mainTexture, flag->hiredImages[2]);
  }
  // The beam light found its bulb, dark until the lights come on.
  Beamlight* beam = car->Find("Physical Structure/Suspending/Beamlight")->GetComponent<Beamlight>();
  ASSERT_NE(beam, nullptr);
  ASSERT_NE(beam->GetBulb(), nullptr);
  EXPECT_EQ(beam->GetBulb()->type, LightType::Spot);
  // activeSelf reads the bulb's own switch, so a parent that happens to be inactive cannot make
  // this pass.
  EXPECT_FALSE(beam->GetBulb()->gameObject()->activeSelf());
}

// Compares the paint on the templates themselves, then puts one copy on the road and follows a
// point on each tyre to see which way the wheels turn.
TEST_F(TemplatesTest, TaxiKindsDifferInPaintAndTheirWheelsRollForwardWhenTheyTurn) {
  std::vector<GameObject*> kinds = content::MakeTaxiTemplates(s);
  ASSERT_GE(kinds.size(), 2u);
  auto paint = [](GameObject* t) {
    return t->Find("Physical Structure/Suspending/Body")->GetComponent<Renderer>()->sharedMaterial()->color;
  };
  EXPECT_NE(paint(kinds[0]), paint(kinds[1]));
  EXPECT_NE(kinds[0]->name(), kinds[1]->name());

  // The camera exists before the first step, in which the taxi makes its visibility check.
  GameObject* cam = s.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  // Placed without rotation, so the taxi faces +z and the direction of rolling can be read from z
  // alone.
  GameObject* car = w.Instantiate(kinds[1], Vec3(0, 0, 30), math::Identity());
  UnmannedTaxi* taxi = car->GetComponent<UnmannedTaxi>();
  ASSERT_NE(taxi->normalEnergyColor, nullptr);
  ASSERT_NE(taxi->lowEnergyColor, nullptr);
  ASSERT_NE(taxi->emptyEnergyColor, nullptr);
  EXPECT_NE(taxi->lowEnergyColor->emission, taxi->emptyEnergyColor->emission);
  // A wheel is a cylinder about its own y axis, so that turning about y is rolling.
  struct Tip {
    Transform* wheel;
    Vec3 local;  // the top of the tyre, in the wheel's own frame
    // Where that point was before the rolling began. The setup loop fills it in, and it is taken
    // again after the first step.
    Vec3 world;
  };
  std::vector<Tip> tips;
  for (const char* path : UnmannedTaxi::WHEELPATHS) {
    Transform* wt = car->Find(path)->transform();
    // Both vectors have length 1, so the dot product is 1 or -1 only when they are parallel.
    // Taking the absolute value accepts wheels mounted either way round.
    EXPECT_NEAR(std::fabs(glm::dot(wt->up(), car->transform()->right())), 1, 1e-4) << path << ": axle along y";
    // Turns world up into the wheel's frame and scales it to 0.39, which gives a point straight
    // above the axle however the wheel is mounted. It is fixed to the wheel from then on and turns
    // with it.
    Vec3 local = wt->InverseTransformDirection(Vec3(0, 1, 0)) * 0.39f;
    tips.push_back({wt, local, wt->TransformPoint(local)});
  }
  Steps(1);  // started: its first visibility check has run
  // Measured afresh so that movement during the first step does not count. The loop variable is a
  // reference; a copy would leave the stored positions unchanged.
  for (Tip& t : tips) t.world = t.wheel->TransformPoint(t.local);
  // Called by hand, so that the roll does not depend on what the renderer finds visible, and only
  // after the first visibility check, so that this call has the last word over it.
  taxi->OnBecameVisible();
  Steps(6);
  for (const Tip& t : tips) {
    const Vec3 now = t.wheel->TransformPoint(t.local);
    // Rolling backwards would make the difference negative. With the taxi standing still and the
    // wheel at unit scale, the top moves 0.39 * sin(angle), so 0.02 is passed at about 3 degrees.
    // Keep the run short: after more than half a turn the point would lie behind its start even
    // when rolling forwards.
    EXPECT_GT(now.z - t.world.z, 0.02f) << t.wheel->gameObject()->name() << ": the top moves the way the taxi faces";
  }
}

// Covers what the passenger finds in its own tree, and the switching of its waiting flag.
TEST_F(TemplatesTest, TamselCopyHoldsItsTorchAndHidesItsFlag) {
  GameObject* t = w.Instantiate(content::MakeTamselTemplate(s), Vec3(0), math::Identity());
  EXPECT_EQ(t->tag(), "Passengers");
  Tamsel* tamsel = t->GetComponent<Tamsel>();
  ASSERT_NE(tamsel, nullptr);
  EXPECT_NE(t->GetComponent<NavMeshAgent>(), nullptr);
  EXPECT_NE(t->GetComponent<AudioSource>(), nullptr);
  EXPECT_NE(t->GetComponent<Collider>(), nullptr);
  ASSERT_NE(tamsel->GetTorch(), nullptr) << "found at the torch path";
  ASSERT_NE(tamsel->GetTorch()->GetBulb(), nullptr);
  EXPECT_EQ(tamsel->GetTorch()->GetBulb()->type, LightType::Spot);
  EXPECT_FALSE(tamsel->GetTorch()->IsLightsOn());
  EXPECT_FALSE(t->Find(Tamsel::WAITINGFLAGPATH)->activeSelf());
  tamsel->ShowWaitingFlag(true);
  // activeInHierarchy asks more than activeSelf above: the flag and every object over it must be
  // active for it to show.
  EXPECT_TRUE(t->Find(Tamsel::WAITINGFLAGPATH)->activeInHierarchy());
  for (const char* sound : {"idle", "steps", "pain"}) {
    // Picks the clip by name; whatever is neither idle nor steps falls through to the pain sound,
    // so a name added to the list needs its own branch.
    const AudioClipPtr& clip = std::string(sound) == "idle"    ? tamsel->idlingSound
                               : std::string(sound) == "steps" ? tamsel->walkingStepsSound
                                                               : tamsel->painSound;
    EXPECT_NE(clip, nullptr) << sound;
  }
  ASSERT_NE(tamsel->GetRadarItemObject(), nullptr);
  EXPECT_EQ(tamsel->GetRadarItemObject()->gameObject()->layer(), kLayerRadar);
}

TEST_F(TemplatesTest, TicketStartsWithItsTriggerSphereOff) {
  GameObject* t = w.Instantiate(content::MakeTicketTemplate(s));
  ASSERT_NE(t->GetComponent<Ticket>(), nullptr);
  SphereCollider* sphere = t->GetComponent<SphereCollider>();
  ASSERT_NE(sphere, nullptr);
  EXPECT_TRUE(sphere->isTrigger);
  EXPECT_FALSE(sphere->enabled()) << "nothing may be asked before the passenger calls";
  // The sphere is checked again after a frame, because the ticket's start must not switch it on
  // either.
  Steps(1);
  EXPECT_FALSE(sphere->enabled());
}

// Runs the same checks on the three kinds of site, each built in the same scene and copied to the
// same place.
TEST_F(TemplatesTest, LitSitesCarryBeamsWithBulbsAndTheirPlaceData) {
  for (auto make : {content::MakeLitSiteTemplate, content::MakeTheBlocksTemplate, content::MakeTheForumTemplate}) {
    GameObject* site = w.Instantiate(make(s), Vec3(100, 0, 100), math::Identity());
    LitSite* lit = site->GetComponent<LitSite>();
    ASSERT_NE(lit, nullptr) << site->name();
    // An empty list would let the loop below pass without checking anything, and entry 0 is read
    // again at the end.
    ASSERT_FALSE(lit->beamlights.empty());
    for (const auto& b : lit->beamlights) {
      ASSERT_TRUE(b) << site->name() << ": every entry set";
      EXPECT_TRUE(b->transform()->IsChildOf(site->transform()));
      ASSERT_NE(b->GetBulb(), nullptr) << site->name();
      EXPECT_FALSE(b->GetBulb()->gameObject()->activeSelf());
    }
    // The arrival point and the photo points are the copy's own.
    EXPECT_EQ(lit->GetArrivalPosition(), site->Find("Arrival Position")->transform()->position());
    Transform* photo = lit->GetPhotoTakingTransform();
    ASSERT_NE(photo, nullptr);
    // The photo spot must be a point within the site and not the site's root.
    EXPECT_NE(photo, site->transform());
    EXPECT_TRUE(photo->IsChildOf(site->transform()));
    // The ticket finds a destination by a collider on its own object.
    EXPECT_NE(site->GetComponent<Collider>(), nullptr) << site->name();
    ASSERT_NE(lit->GetRadarItemObject(), nullptr);
    // The beam angle reaches the bulb when the site starts, so a frame has to run before the two
    // are compared.
    Steps(1);
    EXPECT_FLOAT_EQ(lit->beamlights[0]->GetBulb()->spotAngle, lit->beamAngle) << "configured at start";
  }
}

// Steps no frame, so the pieces must already lie in their places when Instantiate returns.
TEST_F(TemplatesTest, ScatteredPiecesStayInsideTheirSite) {
  GameObject* blocks = w.Instantiate(content::MakeTheBlocksTemplate(s), Vec3(0), math::Identity());
  TheBlocks* b = blocks->GetComponent<TheBlocks>();
  ASSERT_NE(b, nullptr);
  ASSERT_FALSE(b->blocks.empty());
  for (const auto& piece : b->blocks) {
    // The limits are relative to the site, hence the local position. The range is half open: a
    // piece may lie exactly on the minimum but not on the maximum.
    const Vec3 p = piece->transform()->localPosition();
    EXPECT_GE(p.x, b->xMin);
    EXPECT_LT(p.x, b->xMax);
    EXPECT_GE(p.z, b->zMin);
    EXPECT_LT(p.z, b->zMax);
    // Clear of the arrival point at the south edge.
    EXPECT_GT(glm::distance(piece->transform()->position(), b->GetArrivalPosition()), 8);
  }
  GameObject* forum = w.Instantiate(content::MakeTheForumTemplate(s), Vec3(0), math::Identity());
  TheForum* f = forum->GetComponent<TheForum>();
  ASSERT_NE(f, nullptr);
  ASSERT_FALSE(f->separators.empty());
  for (const auto& piece : f->separators)
    EXPECT_GT(glm::distance(piece->transform()->position(), f->GetArrivalPosition()), 8);
}

// Makes all the props first and steps the world once near the end, so that one frame starts them
// all; the checks on bulb range and posters must stay after it.
TEST_F(TemplatesTest, StreetPropsFindTheirLightsAndPosters) {
  GameObject* lamp = w.Instantiate(content::MakeLampPostTemplate(s), Vec3(0), math::Identity());
  LampPostOneSided* post = lamp->GetComponent<LampPostOneSided>();
  ASSERT_NE(post, nullptr);
  EXPECT_FALSE(lamp->Find("Physical Structure/bulb")->activeSelf()) << "dark by day";

  struct Board {
    GameObject* (*make)(Scene&);
    // How many beam lights the board must report, one for each poster side.
    size_t faces;
  } boards[] = {{content::MakeBillboardOneSidedTemplate, 1},
                {content::MakeBillboardTwoSidedTemplate, 2},
                {content::MakeBillboardFourSidedTemplate, 4}};
  // Keeps the order of boards. The casts at the end rely on it, with entry 0 one-sided and entry 2
  // four-sided, and static_cast does not check the type at run time.
  std::vector<PosterBillboard*> made;
  for (const Board& kind : boards) {
    GameObject* g = w.Instantiate(kind.make(s), Vec3(0), math::Identity());
    PosterBillboard* b = g->GetComponent<PosterBillboard>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetBeamlights().size(), kind.faces) << g->name();
    // Light colour as fractions, not the raw 255s of the class default.
    EXPECT_LE(b->spotlightColor.r, 1);
    made.push_back(b);
  }
  GameObject* hydrant = w.Instantiate(content::MakeFireHydrantTemplate(s), Vec3(0), math::Identity());
  FireHydrant* h = hydrant->GetComponent<FireHydrant>();
  ASSERT_NE(h, nullptr);
  // Eight is the number of hydrant parts listed in Cases(): base, body, ring, top, and two outlets
  // with a cover each.
  EXPECT_EQ(h->GetRenderers().size(), 8u);
  for (const auto& r : h->GetRenderers()) EXPECT_EQ(r->material()->color, h->color);
  GameObject* box = w.Instantiate(content::MakeMailboxTemplate(s), Vec3(0), math::Identity());
  EXPECT_NE(box->GetComponent<RoadSideItem>(), nullptr);
  EXPECT_NE(box->GetComponent<RandomizedMaterial>(), nullptr);

  // Comes after all the props are made and before anything that their start sets is read.
  Steps(1);
  ASSERT_NE(post->GetBulb(), nullptr);
  EXPECT_FLOAT_EQ(post->GetBulb()->range, post->range);
  // Each poster face shows its lettered poster on its own material.
  auto* one = static_cast<BillboardOneSided*>(made[0]);
  EXPECT_EQ(one->transform()->Find("Physical Structure/Boards/Poster Front")->gameObject()->GetComponent<Renderer>()
                ->material()->mainTexture,
            one->frontPoster);
  auto* four = static_cast<BillboardFourSided*>(made[2]);
  EXPECT_EQ(four->transform()->Find("Physical Structure/Boards/Poster Left")->gameObject()->GetComponent<Renderer>()
                ->material()->mainTexture,
            four->leftPoster);
  EXPECT_NE(four->leftPoster, four->rightPoster);
}

}  // namespace
