/*
 * Follows a Torch from the bare component to the character that carries it. Its setters write
 * through to the bulb's Light, its switch turns the bulb object on and off, and light changes in
 * the LevelManager reach it through the Tamsel. Boarding a car puts the torch out and getting off
 * brings it back to the level's current state, which TorchRideTest runs through case by case.
 * Without a torch or a bulb the light status is still tracked.
 */
#include "PlayerScene.h"

namespace playertest {
namespace {

class TorchTest : public PlayerScene {};

TEST_F(TorchTest, SettersNeedABulbAndIgnoreNegativeValues) {
  fw::GameObject* g = s.CreateObject("Torch");
  fw::GameObject* bulbObj = s.CreateObject("bulb", g->transform());
  auto* light = bulbObj->AddComponent<fw::Light>();
  light->intensity = 1;
  light->range = 10;
  light->spotAngle = 20;
  // Added after the bulb and its Light exist, because the torch looks for its bulb as soon as it
  // is made: GetBulb is checked below without a Step.
  Torch* t = g->AddComponent<Torch>();
  ASSERT_EQ(t->GetBulb(), light);

  t->SetIntensity(2.5f);
  t->SetRange(40);
  t->SetAngle(45);
  EXPECT_FLOAT_EQ(light->intensity, 2.5f);
  EXPECT_FLOAT_EQ(light->range, 40);
  EXPECT_FLOAT_EQ(light->spotAngle, 45);
  t->SetIntensity(-1);
  t->SetRange(-5);
  t->SetAngle(-30);
  EXPECT_FLOAT_EQ(light->intensity, 2.5f);
  EXPECT_FLOAT_EQ(light->range, 40);
  EXPECT_FLOAT_EQ(light->spotAngle, 45);
  // Zero is a valid value and must get through; only negative ones are dropped.
  t->SetIntensity(0);
  EXPECT_FLOAT_EQ(light->intensity, 0);

  fw::GameObject* bare = s.CreateObject("Bare Torch");
  Torch* none = bare->AddComponent<Torch>();
  EXPECT_EQ(none->GetBulb(), nullptr);
  // Without a bulb the setter has nothing to write to and must simply return.
  none->SetIntensity(3);
  none->SwitchLights(true);  // nothing to light, only the status
  EXPECT_TRUE(none->IsLightsOn());
}

TEST_F(TorchTest, BulbFollowsTheSwitchAndStartsOut) {
  fw::GameObject* g = s.CreateObject("Torch");
  fw::GameObject* bulbObj = s.CreateObject("bulb", g->transform());
  bulbObj->AddComponent<fw::Light>();
  ASSERT_TRUE(bulbObj->activeSelf());
  Torch* t = g->AddComponent<Torch>();
  EXPECT_FALSE(t->IsLightsOn());
  EXPECT_FALSE(bulbObj->activeSelf()) << "a bulb lit on the template must not shine while the torch is off";

  t->SwitchLights(true);
  EXPECT_TRUE(t->IsLightsOn());
  EXPECT_TRUE(bulbObj->activeInHierarchy());
  // A lit bulb is listed exactly once among the lights, and a switched-off one leaves the list, so
  // turning the object off also takes its light out of the scene.
  EXPECT_EQ(std::count(fw::Light::all().begin(), fw::Light::all().end(), bulbObj->GetComponent<fw::Light>()), 1);
  t->SwitchLights(false);
  EXPECT_FALSE(t->IsLightsOn());
  EXPECT_FALSE(bulbObj->activeSelf());
  EXPECT_EQ(std::count(fw::Light::all().begin(), fw::Light::all().end(), bulbObj->GetComponent<fw::Light>()), 0);
}

TEST_F(TorchTest, CharacterTiltsAndConfiguresItsTorch) {
  Tamsel* p = Spawn();
  Torch* torch = p->GetTorch();
  ASSERT_NE(torch, nullptr);
  EXPECT_EQ(torch->transform(), Part(p, Tamsel::TORCHPATH));
  Vec3 e = torch->transform()->localEulerAngles();
  // The template gives the torch the local angles (0, 15, 5). The character replaces only x, so y
  // and z come through unchanged.
  EXPECT_NEAR(e.x, 3, 1e-3) << "tilted by torchTilt";
  EXPECT_NEAR(e.y, 15, 1e-3) << "its own yaw kept";
  EXPECT_NEAR(e.z, 5, 1e-3) << "its own roll kept";
  fw::Light* l = torch->GetBulb();
  ASSERT_NE(l, nullptr);
  // MakeTemplate sets only the type of this light, so intensity, range and angle are values the
  // character has written through the torch's setters.
  EXPECT_FLOAT_EQ(l->intensity, 1.5f);
  EXPECT_FLOAT_EQ(l->range, 100);
  EXPECT_FLOAT_EQ(l->spotAngle, 30);
}

TEST_F(TorchTest, FollowsTheLevelLightsWhileNotRiding) {
  Tamsel* p = Spawn();
  EXPECT_FALSE(BulbLit(p));
  mgr->SwitchLights(true);
  // Checked without a Step: the manager's change reaches the bulb within the SwitchLights call.
  EXPECT_TRUE(BulbLit(p));
  EXPECT_TRUE(p->IsLightsOn());
  EXPECT_TRUE(p->GetTargetedTorchStatus());
  mgr->SwitchLights(false);
  EXPECT_FALSE(BulbLit(p));
  EXPECT_FALSE(p->GetTargetedTorchStatus());
}

TEST_F(TorchTest, LitAtOnceWhenSpawnedAtNight) {
  mgr->ConfigureSwitches(true, true, true);
  // Built by hand because Spawn steps the world before it returns, and the first check has to come
  // before any frame has run.
  fw::GameObject* g = w.Instantiate(MakeTemplate(), {0, 0, 30}, fw::math::Identity());
  Tamsel* p = g->GetComponent<Tamsel>();
  p->SetGameManager(mgr);
  EXPECT_TRUE(BulbLit(p)) << "the manager's status applies before the first frame";
  Step();
  EXPECT_TRUE(BulbLit(p));
  mgr->SwitchLights(false);
  EXPECT_FALSE(BulbLit(p)) << "subscribed twice, still follows";
}

// The torch over one ride: the lights at boarding, the changes while riding, what it shows.
struct RideCase {
  // Also serves as the suffix of the test's name, where gtest accepts letters and digits and needs
  // each name to be unique.
  const char* name;
  bool lightsAtBoarding;
  bool noTorchWhenBoarded;
  // Passed to SwitchLights in order after boarding. Empty means the level lights stay as they were
  // at boarding.
  std::vector<bool> changesWhileRiding;
  // True only when the torch is allowed on board and the lights are switched on during the ride.
  // Lights that were already on at boarding do not relight it, as NightRideAllowedStillOut shows.
  bool torchWhileRiding;
  // Equals the last state of the level lights: the last change, or lightsAtBoarding if there was
  // none. Off and then on during the ride therefore gives a lit torch.
  bool torchAfterGettingOff;
};
// gtest finds this by argument-dependent lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const RideCase& c, std::ostream* os) { *os << c.name; }

class TorchRideTest : public PlayerScene, public ::testing::WithParamInterface<RideCase> {};

TEST_P(TorchRideTest, OutWhileRidingAndRestoredAfter) {
  const RideCase& c = GetParam();
  Tamsel* p = Spawn();
  p->noTorchWhenBoarded = c.noTorchWhenBoarded;
  mgr->SwitchLights(c.lightsAtBoarding);
  ASSERT_EQ(BulbLit(p), c.lightsAtBoarding);
  fw::game::Car* car = IdleCar();
  p->BoardCar(car);
  EXPECT_EQ(p->GetCarBoarded(), car);
  EXPECT_FALSE(BulbLit(p)) << "boarding always puts the torch out";
  for (bool on : c.changesWhileRiding) mgr->SwitchLights(on);
  Step();
  EXPECT_EQ(BulbLit(p), c.torchWhileRiding);
  p->GetOffCar();
  EXPECT_EQ(BulbLit(p), c.torchAfterGettingOff);
  Step();
  // Checked again after a frame, so that an update which undoes the restored state is caught too.
  EXPECT_EQ(BulbLit(p), c.torchAfterGettingOff);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TorchRideTest,
    ::testing::Values(RideCase{"OnWhileRidingKeptOff", false, true, {true}, false, true},
                      RideCase{"OnWhileRidingAllowed", false, false, {true}, true, true},
                      RideCase{"OffWhileRiding", true, true, {false}, false, false},
                      RideCase{"OffWhileRidingAllowed", true, false, {false}, false, false},
                      RideCase{"NightRideNoChange", true, true, {}, false, true},
                      RideCase{"NightRideAllowedStillOut", true, false, {}, false, true},
                      RideCase{"OffThenOnWhileRiding", true, true, {false, true}, false, true},
                      RideCase{"DayRide", false, true, {}, false, false}),
    [](const ::testing::TestParamInfo<RideCase>& i) { return std::string(i.param.name); });

TEST_F(TorchTest, WithoutTorchPartRidesAndFollowsLightsSafely) {
  Parts parts;
  parts.torch = false;
  Tamsel* p = Spawn(parts);
  EXPECT_EQ(p->GetTorch(), nullptr);
  mgr->SwitchLights(true);
  EXPECT_TRUE(p->IsLightsOn());
  p->BoardCar(IdleCar());
  mgr->SwitchLights(false);
  p->GetOffCar();
  // The lights went off during the ride, and the character's own status must have followed
  // although there is no torch to show it.
  EXPECT_FALSE(p->IsLightsOn());
  EXPECT_EQ(p->GetStatus(), Status::Idling);
}

TEST_F(TorchTest, TorchWithoutBulbStillTracksStatus) {
  Parts parts;
  parts.bulb = false;
  Tamsel* p = Spawn(parts);
  ASSERT_NE(p->GetTorch(), nullptr);
  EXPECT_EQ(p->GetTorch()->GetBulb(), nullptr);
  mgr->SwitchLights(true);
  EXPECT_TRUE(p->GetTorch()->IsLightsOn());
}

}  // namespace
}  // namespace playertest
