/*
 * Checks the places a ride can end at: where a car arrives, what is heard and shown there, and how
 * the lights follow a switch. A plain destination applies a switch at once, while a lit site waits
 * first and reports its old status until the wait is over, so those tests step frame by frame and
 * watch the bulb. Things made at creation, such as the radar marker and the scattered pieces, are
 * checked on a copy of a template, without a step in between. The controller tests at the end
 * combine both: a copied site whose lights must settle to the wanted state.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/render/Light.h"
#include "game/cameras/RadarItem.h"
#include "game/core/LevelManager.h"
#include "game/lighting/Beamlight.h"
#include "game/rides/LitSite.h"
#include "rides/RideScene.h"

using namespace ridetest;
using fw::game::Beamlight;
using fw::game::DestinationController;
using fw::game::LevelManager;
using fw::game::LitSite;
using fw::game::RadarItem;
using fw::game::TheBlocks;
using fw::game::TheForum;

namespace {

class DestinationTest : public RideScene {
 protected:
  // A beam light object under `parent`, with its "bulb" child lit or dark as the template has it.
  Beamlight* Beam(fw::Transform* parent, bool bulbActive = true) {
    fw::GameObject* b = s.CreateObject("Beamlight", parent);
    fw::GameObject* bulb = s.CreateObject("bulb", b->transform());
    // The bulb and its light are in place before the Beamlight component is added below, so it can
    // find them from the moment it is created.
    bulb->AddComponent<fw::Light>()->type = fw::LightType::Spot;
    bulb->SetActive(bulbActive);
    return b->AddComponent<Beamlight>();
  }
  // Lit means the bulb's object is active by its own switch; the state of its parents and of the
  // light component does not count.
  static bool Lit(Beamlight* b) { return b->GetBulb()->gameObject()->activeSelf(); }
};

TEST_F(DestinationTest, ArrivalPointSoundsAndPullOver) {
  Destination* d = MakeDestination("D0001 [Blocks]", {10, 0, 20}, {0, 0, -8});
  d->destinationBackgroundSound = Clip("fountain");
  d->destinationArrivalSound = Clip("fanfare");
  d->SetDescription("A square of blocks");
  d->SetURL("https://example.org/blocks");
  Step();
  // The third argument is an offset from the position: (10, 0, 20) + (0, 0, -8) = (10, 0, 12).
  EXPECT_EQ(d->GetArrivalPosition(), (Vec3{10, 0, 12}));
  EXPECT_TRUE(d->PullOverRequest());
  EXPECT_EQ(d->GetDescription(), "A square of blocks");
  EXPECT_EQ(d->GetURL(), "https://example.org/blocks");
  auto* src = d->GetComponent<fw::AudioSource>();
  ASSERT_TRUE(src->clip);
  EXPECT_EQ(src->clip->name(), "fountain");
  EXPECT_TRUE(src->loop);
  EXPECT_TRUE(src->clipPlaying());
  d->PlayArrivalSound();
  EXPECT_EQ(OneShotNames(src), std::vector<std::string>{"fanfare"});
}

TEST_F(DestinationTest, EveryKindOfDestinationAcceptsACar) {
  EXPECT_TRUE(MakeDestination<Destination>("D1", {0, 0, 0})->PullOverRequest());
  EXPECT_TRUE(MakeDestination<LitSite>("D2", {20, 0, 0})->PullOverRequest());
  EXPECT_TRUE(MakeDestination<TheBlocks>("D3", {40, 0, 0})->PullOverRequest());
  EXPECT_TRUE(MakeDestination<TheForum>("D4", {60, 0, 0})->PullOverRequest());
}

TEST_F(DestinationTest, APhotoPointIsDrawnFromThePointsOrIsTheDestinationItself) {
  Destination* d = MakeDestination("D0001", {0, 0, 0});
  EXPECT_EQ(d->GetPhotoTakingTransform(), d->transform()) << "no photo points";
  fw::Transform* a = s.CreateObject("A", d->transform())->transform();
  fw::Transform* b = s.CreateObject("B", d->transform())->transform();
  d->SetPhotoTakingPoints({a, b});
  std::set<fw::Transform*> seen;
  // The draw is random, so it is repeated until missing a point is out of the question: with two
  // equal chances, 60 draws all give the same one about twice in 2^60.
  for (int i = 0; i < 60; ++i) seen.insert(d->GetPhotoTakingTransform());
  EXPECT_EQ(seen, (std::set<fw::Transform*>{a, b}));
  d->SetPhotoTakingPoints({a, nullptr});
  seen.clear();
  for (int i = 0; i < 60; ++i) seen.insert(d->GetPhotoTakingTransform());
  EXPECT_EQ(seen, (std::set<fw::Transform*>{a, d->transform()})) << "an empty entry yields the destination";
}

TEST_F(DestinationTest, FollowsTheManagersSwitches) {
  LevelManager* m = s.CreateObject("Level Manager")->AddComponent<LevelManager>();
  m->ConfigureSwitches(false, true, true);
  Destination* d = MakeDestination("D0001", {0, 0, 0});
  d->SetGameManager(m);
  Step();
  EXPECT_TRUE(d->IsLightsOn());
  EXPECT_FALSE(d->IsSoundOn());
  EXPECT_TRUE(d->GetComponent<fw::AudioSource>()->mute);
  // Read back with no step in between: a plain destination follows at once, unlike a lit site with
  // its delay.
  m->SwitchLights(false);
  EXPECT_FALSE(d->IsLightsOn());
}

TEST_F(DestinationTest, TheRadarMarkerIsMadeAtCreation) {
  fw::GameObject* markerT = s.CreateTemplate("Radar Item Destination");
  markerT->AddComponent<RadarItem>()->SetDisplayHeight(900);
  fw::GameObject* dT = s.CreateTemplate("Forum");
  Destination* td = dT->AddComponent<Destination>();
  td->radarItem = markerT->GetComponent<RadarItem>();
  // Copying the template is enough to make the marker, with no step needed. It takes x and z from
  // the destination and its own display height for y: (30, 900, 40).
  fw::GameObject* go = w.Instantiate(dT, Vec3{30, 0, 40}, fw::Quat{1, 0, 0, 0});
  RadarItem* marker = go->GetComponent<Destination>()->GetRadarItemObject();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->transform()->parent(), go->transform());
  EXPECT_EQ(marker->transform()->position(), (Vec3{30, 900, 40}));
}

TEST_F(DestinationTest, ALitSiteSetsUpItsBeamsAtStart) {
  LitSite* site = MakeDestination<LitSite>("D0001 [Forum]", {0, 0, 0});
  Beamlight* b1 = Beam(site->transform());
  Beamlight* b2 = Beam(site->transform());
  site->beamlights = {b1, b2};
  Step();
  for (Beamlight* b : {b1, b2}) {
    fw::Light* l = b->GetBulb();
    EXPECT_FLOAT_EQ(l->intensity, 3);
    EXPECT_FLOAT_EQ(l->range, 150);
    EXPECT_FLOAT_EQ(l->spotAngle, 50);
    EXPECT_FLOAT_EQ(l->color.b, 141.0f / 255.0f);
    EXPECT_FLOAT_EQ(l->color.r, 1);
  }
}

TEST_F(DestinationTest, ALitSiteSwitchesAfterItsRandomRealTimeDelayReportingTheOldStatusUntilThen) {
  // The delay is drawn at random, so one run could pass by luck; eight sites give eight draws.
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE(run);
    LitSite* site = MakeDestination<LitSite>("D" + std::to_string(run), {float(run) * 20, 0, 0});
    Beamlight* b = Beam(site->transform(), false);
    site->beamlights = {b};
    Step();
    fw::Time::SetTimeScale(0);  // the wait is in real time
    const double t0 = fw::Time::real();
    site->SwitchLights(true);
    site->SwitchLights(false);  // equal to the applied status: starts nothing
    double litAt = -1;
    // At 60 frames a second 150 frames are 2.5 s, longer than the longest wait of 2 s. The bound
    // below adds a frame and a half, since a switch can only show at a step.
    for (int f = 0; f < 150 && litAt < 0; ++f) {
      EXPECT_FALSE(site->IsLightsOn());
      Step();
      if (site->IsLightsOn()) litAt = fw::Time::real();
    }
    ASSERT_GT(litAt, 0);
    EXPECT_LE(litAt - t0, 2 + 1.5 / 60);
    EXPECT_TRUE(Lit(b));
    // Another 150 frames outlast any wait that the switch-off could have started.
    Step(150);
    EXPECT_TRUE(site->IsLightsOn()) << "the ignored switch-off never applies";
    // The time scale is shared by all worlds, so it is put back before the next run builds its
    // site.
    fw::Time::SetTimeScale(1);
  }
}

TEST_F(DestinationTest, TwoRequestsDuringTheWaitEachApplyTheirOwnTarget) {
  LitSite* site = MakeDestination<LitSite>("D0001", {0, 0, 0});
  Beamlight* b = Beam(site->transform(), false);
  site->beamlights = {b};
  Step();
  site->SwitchLights(true);
  site->SwitchLights(true);  // as with the double subscription: both fire
  int changes = 0;
  bool last = Lit(b);
  for (int f = 0; f < 150; ++f) {
    // Switch the bulb off behind the site's back to see the second routine fire.
    Step();
    // Both requests were taken while the applied status was still off. After the first fires the
    // bulb is darkened by hand, so a second change can only come from the second routine, which
    // must light the beams again although the status is already on.
    if (Lit(b) != last) {
      ++changes;
      last = Lit(b);
      b->GetBulb()->gameObject()->SetActive(false);
      last = false;
    }
  }
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(site->IsLightsOn());
}

TEST_F(DestinationTest, WithNoDelayTheSwitchComesOnTheNextFrame) {
  LitSite* site = MakeDestination<LitSite>("D0001", {0, 0, 0});
  Beamlight* b = Beam(site->transform(), false);
  site->beamlights = {b, nullptr};  // empty entries are skipped
  site->switchLightsDelay = 0;
  Step();
  site->SwitchLights(true);
  // Even a delay of 0 does not switch inside the call: the status changes in the step that
  // follows.
  EXPECT_FALSE(site->IsLightsOn());
  Step();
  EXPECT_TRUE(site->IsLightsOn());
  EXPECT_TRUE(Lit(b));
}

TEST_F(DestinationTest, TheBlocksAndTheForumScatterTheirPiecesOnIntegerPositions) {
  fw::GameObject* bt = s.CreateTemplate("The Blocks");
  bt->AddComponent<fw::BoxCollider>();
  TheBlocks* tb = bt->AddComponent<TheBlocks>();
  tb->xMin = 2;
  tb->xMax = 5;
  tb->zMin = -3;
  tb->zMax = -3;  // equal bounds give the lower one
  for (int i = 0; i < 40; ++i) {
    fw::GameObject* piece = s.CreateObject("Block", bt->transform());
    piece->transform()->SetLocalPosition({0, 1.5f, 0});
    tb->blocks.push_back(piece);
  }
  fw::GameObject* copy = w.Instantiate(bt, Vec3{50, 0, 50}, fw::Quat{1, 0, 0, 0});
  TheBlocks* blocks = copy->GetComponent<TheBlocks>();
  std::set<int> xs;
  std::set<float> yaws;
  for (auto& ref : blocks->blocks) {
    // The references in the copy must lead to the copied pieces. If they still led to the
    // template's, the scattering would move those instead.
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->transform()->parent(), copy->transform()) << "the copy's own pieces";
    Vec3 lp = ref->transform()->localPosition();
    xs.insert(static_cast<int>(lp.x));
    EXPECT_EQ(lp.x, static_cast<int>(lp.x));
    EXPECT_FLOAT_EQ(lp.y, 1.5f);
    EXPECT_FLOAT_EQ(lp.z, -3);
    yaws.insert(ref->transform()->localEulerAngles().y);
  }
  // The upper bound is left out: 2 to 5 gives 2, 3 or 4. With 40 pieces and even chances, the odds
  // of missing one of the three are about 3 * (2/3)^40, under one in a million.
  EXPECT_EQ(xs, (std::set<int>{2, 3, 4}));
  EXPECT_GT(yaws.size(), 30u) << "each piece turned its own way";
  for (fw::Transform* ch : bt->transform()->children()) {
    EXPECT_FLOAT_EQ(ch->localPosition().x, 0) << "the template stays as it was";
  }

  fw::GameObject* ft = s.CreateTemplate("The Forum");
  TheForum* tf = ft->AddComponent<TheForum>();
  tf->xMin = -1;
  tf->xMax = 1;
  tf->zMin = 10;
  tf->zMax = 12;
  for (int i = 0; i < 20; ++i) tf->separators.push_back(s.CreateObject("Separator", ft->transform()));
  TheForum* forum = w.Instantiate(ft, Vec3{0, 0, 0}, fw::Quat{1, 0, 0, 0})->GetComponent<TheForum>();
  for (auto& ref : forum->separators) {
    Vec3 lp = ref->transform()->localPosition();
    EXPECT_TRUE(lp.x == -1 || lp.x == 0);
    EXPECT_TRUE(lp.z == 10 || lp.z == 11);
  }
}

// Adds a bool parameter, the wanted state of the lights, to the same fixture. With the loop over
// the template's own state this covers all four pairs.
class Controller : public DestinationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Controller, ShowsACopyOfTheSiteWithItsLightsSetWhateverTheTemplateShows) {
  const bool wanted = GetParam();
  for (bool templateLit : {false, true}) {
    SCOPED_TRACE(templateLit);
    fw::GameObject* st = s.CreateTemplate("Lit Site");
    LitSite* site = st->AddComponent<LitSite>();
    fw::GameObject* beamObj = s.CreateObject("Beamlight", st->transform());
    fw::GameObject* bulb = s.CreateObject("bulb", beamObj->transform());
    bulb->AddComponent<fw::Light>();
    bulb->SetActive(templateLit);
    site->beamlights = {beamObj->AddComponent<Beamlight>()};
    st->transform()->SetPosition({25, 0, 35});

    auto* ctl = s.CreateObject("Destination Controller")->AddComponent<DestinationController>();
    ctl->site = site;
    ctl->lightsOn = wanted;
    Step();
    // The controller sets the delay to 0 on the template's site itself, so the copy switches
    // within the two steps below instead of after a random wait.
    EXPECT_FLOAT_EQ(site->switchLightsDelay, 0);
    LitSite* clone = ctl->GetCloneSite();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, site);
    EXPECT_EQ(clone->transform()->position(), (Vec3{25, 0, 35}));
    Step(2);
    EXPECT_EQ(clone->IsLightsOn(), wanted);
    Beamlight* b = clone->beamlights[0].get();
    ASSERT_NE(b, nullptr);
    // The beam must be the copy's own child; otherwise the check of its bulb would say nothing
    // about the copy.
    EXPECT_EQ(b->gameObject()->transform()->parent(), clone->transform());
    EXPECT_EQ(Lit(b), wanted);
  }
}

INSTANTIATE_TEST_SUITE_P(LightsOnOrOff, Controller, ::testing::Bool());

}  // namespace
