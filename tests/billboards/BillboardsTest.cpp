/*
 * Builds billboards out of bare scene objects and checks their posters, lights, sound status and
 * hit sound. The fixture creates the object tree by name, adds the billboard component last and
 * steps the world at 60 frames per second; posters and light settings given as fields are expected
 * after the first step, while SetPoster acts at once. Light switches go straight to a billboard or
 * through a LevelManager, whose events reach the billboards it was handed to. Poster billboards
 * switch after a random delay, so those tests seed the shared random generator and count frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "game/core/LevelManager.h"
#include "game/props/Billboard.h"
#include "game/props/BillboardFourSided.h"
#include "game/props/BillboardOneSided.h"
#include "game/props/BillboardTwoSided.h"
#include "game/props/BillboardsManager.h"

using namespace fw;
using namespace fw::game;

namespace {

constexpr float kDt = 1.0f / 60.0f;
// The index is the face number used throughout these tests, and the words are part of the object
// names by which faces are found. Changing the order or the spelling breaks both.
const char* const kFaceNames[4] = {"Front", "Back", "Left", "Right"};

// The sound itself does not matter here; the tests compare the clip by identity.
AudioClipPtr Clip(const char* name) { return AudioClip::Create(name, std::vector<float>(4410, 0.1f)); }

class BillboardsTest : public ::testing::Test {
 protected:
  // The time scale is global, so a test that froze the game would otherwise freeze the ones after
  // it.
  void TearDown() override { Time::SetTimeScale(1); }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) w.Step(kDt);
  }
  // A billboard object with the light and poster objects of the faces listed (0 Front .. 3 Right),
  // each light a beam light with its "bulb"; the billboard component goes on last.
  template <class B>
  B* MakeBillboard(std::initializer_list<int> lightFaces, std::initializer_list<int> posterFaces,
                   const char* name = "Billboard") {
    GameObject* go = s.CreateObject(name);
    go->AddComponent<AudioSource>();
    // With both lists empty the billboard gets no structure at all; with one of them filled, both
    // the Lights and the Boards parent exist, one of them without children.
    if (lightFaces.size() || posterFaces.size()) {
      GameObject* ps = s.CreateObject("Physical Structure", go->transform());
      GameObject* lights = s.CreateObject("Lights", ps->transform());
      GameObject* boards = s.CreateObject("Boards", ps->transform());
      for (int f : lightFaces) {
        GameObject* beam = s.CreateObject(std::string("Pointlight ") + kFaceNames[f], lights->transform());
        GameObject* bulb = s.CreateObject("bulb", beam->transform());
        bulb->AddComponent<Light>()->type = LightType::Spot;
        // Bulbs begin switched off, so a bulb found active later was turned on by the billboard.
        bulb->SetActive(false);
        beam->AddComponent<Beamlight>();
      }
      for (int f : posterFaces) {
        GameObject* poster = s.CreateObject(std::string("Poster ") + kFaceNames[f], boards->transform());
        poster->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("board", Color{1, 1, 1, 1}));
      }
    }
    // Added when the whole tree stands, so the faces are there at whatever moment the component
    // looks them up.
    return go->AddComponent<B>();
  }
  // Follows the path from the billboard's own transform and gives null for a face that has no
  // board.
  Renderer* PosterRenderer(Component* b, int face) {
    Transform* x = b->transform()->Find(std::string("Physical Structure/Boards/Poster ") + kFaceNames[face]);
    return x ? x->gameObject()->GetComponent<Renderer>() : nullptr;
  }
  static TexturePtr PosterTexture(Renderer* r) { return r->sharedMaterial() ? r->sharedMaterial()->mainTexture : nullptr; }
  // True for a billboard without any beams, where AnyBeamOn is false. Comparing the two therefore
  // makes sense only for billboards that have lights.
  static bool AllBeamsOn(const PosterBillboard* b) {
    for (auto& l : b->GetBeamlights())
      if (!l->GetBulb()->gameObject()->activeSelf()) return false;
    return true;
  }
  static bool AnyBeamOn(const PosterBillboard* b) {
    for (auto& l : b->GetBeamlights())
      if (l->GetBulb()->gameObject()->activeSelf()) return true;
    return false;
  }
  // Both managers sit on one object, and the list is filled before the next step, so it is
  // complete when they start.
  LevelManager* MakeManager(std::vector<Billboard*> boards) {
    GameObject* go = s.CreateObject("Level");
    LevelManager* m = go->AddComponent<LevelManager>();
    auto* bm = go->AddComponent<BillboardsManager>();
    for (Billboard* b : boards) bm->billboards.emplace_back(b);
    return m;
  }

  World w;
  // Refers into w, so it has to be declared after it.
  Scene& s = w.CreateEmptyScene();
};

// ---------------------------------------------------------------- faces and posters

TEST_F(BillboardsTest, FacesAreLookedUpInOrderAndStartGivesThemPostersAndSpotSettings) {
  // The lights are created as Right, Front, Left, Back, so a lookup in scene order would fail the
  // name checks below.
  auto* b = MakeBillboard<BillboardFourSided>({3, 0, 2, 1}, {0, 1, 2, 3});
  TexturePtr tex[4] = {Texture::Solid(Color{1, 0, 0, 1}, "f"), Texture::Solid(Color{0, 1, 0, 1}, "b"),
                       Texture::Solid(Color{0, 0, 1, 1}, "l"), Texture::Solid(Color{1, 1, 0, 1}, "r")};
  b->frontPoster = tex[0], b->backPoster = tex[1], b->leftPoster = tex[2], b->rightPoster = tex[3];
  const auto& beams = b->GetBeamlights();
  ASSERT_EQ(beams.size(), 4u);
  for (int f = 0; f < 4; ++f)  // Front, Back, Left, Right whatever the scene order
    EXPECT_EQ(beams[f]->gameObject()->name(), std::string("Pointlight ") + kFaceNames[f]);
  // Setting the poster fields alone puts nothing on the boards; that happens in the step that
  // follows.
  for (int f = 0; f < 4; ++f) EXPECT_EQ(PosterTexture(PosterRenderer(b, f)), nullptr);
  Steps(1);
  for (int f = 0; f < 4; ++f) {
    SCOPED_TRACE(kFaceNames[f]);
    Renderer* r = PosterRenderer(b, f);
    EXPECT_TRUE(r->hasOwnMaterial());  // the poster goes on the board's own material
    EXPECT_EQ(PosterTexture(r), tex[f]);
    const Light* l = beams[f]->GetBulb();
    EXPECT_EQ(l->intensity, 1.5f);
    EXPECT_EQ(l->range, 80);
    EXPECT_EQ(l->spotAngle, 100);
    EXPECT_EQ(l->color, (Color{255, 255, 150, 1}));
  }
}

TEST_F(BillboardsTest, NegativeSpotSettingsLeaveTheTemplatesLight) {
  auto* b = MakeBillboard<BillboardOneSided>({0}, {0});
  b->spotlightIntensity = -1;
  // Only a negative value means leave the light as it is. Zero is a real setting, so the range
  // becomes 0 while the intensity keeps its 6.
  b->spotlightRange = 0;
  Light* l = b->GetBeamlights()[0]->GetBulb();
  l->intensity = 6;
  Steps(1);
  EXPECT_EQ(l->intensity, 6);
  EXPECT_EQ(l->range, 0);
}

struct PosterCase {
  const char* name;
  int sides;     // 1, 2 or 4
  int face;      // the variant's Face value
  int expected;  // the side that gets the poster, -1 for none
};

class SetPosterTest : public BillboardsTest, public ::testing::WithParamInterface<PosterCase> {};

// Each variant has its own Face type, so the number is cast per class and the result is then
// checked through the common base.
TEST_P(SetPosterTest, MapsTheFaceOntoItsBoard) {
  const PosterCase& c = GetParam();
  TexturePtr tex = Texture::Solid(Color{0, 1, 1, 1}, "poster");
  PosterBillboard* b = nullptr;
  switch (c.sides) {
    case 1: {
      // Even a one-sided billboard gets all four boards here, so a poster that lands on the wrong
      // side is seen and not lost on a missing object.
      auto* one = MakeBillboard<BillboardOneSided>({}, {0, 1, 2, 3});
      one->SetPoster(tex, static_cast<BillboardOneSided::Face>(c.face));
      b = one;
      break;
    }
    case 2: {
      auto* two = MakeBillboard<BillboardTwoSided>({}, {0, 1, 2, 3});
      two->SetPoster(tex, static_cast<BillboardTwoSided::Face>(c.face));
      b = two;
      break;
    }
    default: {
      auto* four = MakeBillboard<BillboardFourSided>({}, {0, 1, 2, 3});
      four->SetPoster(tex, static_cast<BillboardFourSided::Face>(c.face));
      b = four;
    }
  }
  for (int f = 0; f < 4; ++f) {
    SCOPED_TRACE(kFaceNames[f]);
    // Checks all four boards, so the poster must be on the expected one and nowhere else; with -1
    // no board may have it.
    EXPECT_EQ(PosterTexture(PosterRenderer(b, f)), f == c.expected ? tex : nullptr);
  }
}

// The value for all sides is 2 on the one-sided and two-sided types and 4 on the four-sided one,
// and in each case it fills the front board alone. The next number up is out of range and is
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Faces, SetPosterTest,
    ::testing::Values(PosterCase{"one_front", 1, 0, 0}, PosterCase{"one_back_ignored", 1, 1, -1},
                      PosterCase{"one_all_is_front", 1, 2, 0}, PosterCase{"one_out_of_range", 1, 3, -1},
                      PosterCase{"two_back", 2, 1, 1}, PosterCase{"two_all_is_front", 2, 2, 0},
                      PosterCase{"two_out_of_range", 2, 3, -1}, PosterCase{"four_left", 4, 2, 2},
                      PosterCase{"four_right", 4, 3, 3}, PosterCase{"four_all_is_front_only", 4, 4, 0},
                      PosterCase{"four_above_all_ignored", 4, 5, -1}),
    [](const ::testing::TestParamInfo<PosterCase>& i) { return std::string(i.param.name); });

TEST_F(BillboardsTest, SetPosterWithoutTextureChangesNothing) {
  auto* b = MakeBillboard<BillboardFourSided>({}, {0});
  TexturePtr tex = Texture::Solid(Color{0, 1, 1, 1}, "poster");
  b->SetPoster(tex, BillboardFourSided::Face::Front);
  b->SetPoster(nullptr, BillboardFourSided::Face::Front);
  EXPECT_EQ(PosterTexture(PosterRenderer(b, 0)), tex);
}

TEST_F(BillboardsTest, MissingFaceObjectsMeanNoLightOrPosterForThatFace) {
  // Lights on Front and Right only, a board on Left only; a one-sided one with no structure at all.
  auto* b = MakeBillboard<BillboardFourSided>({0, 3}, {2});
  auto* bare = MakeBillboard<BillboardOneSided>({}, {}, "Bare");
  TexturePtr tex = Texture::Solid(Color{1, 0, 1, 1}, "poster");
  b->frontPoster = tex;
  b->leftPoster = tex;
  bare->frontPoster = tex;
  // Missing faces leave no empty slot in the list: with lights on Front and Right, the right one
  // is at index 1, not 3.
  ASSERT_EQ(b->GetBeamlights().size(), 2u);
  EXPECT_EQ(b->GetBeamlights()[1]->gameObject()->name(), "Pointlight Right");
  EXPECT_TRUE(bare->GetBeamlights().empty());
  Steps(1);
  EXPECT_EQ(PosterTexture(PosterRenderer(b, 2)), tex);
  b->SetPoster(tex, BillboardFourSided::Face::Back);  // no board there: nothing to do
  Random::Seed(3);
  // With no delay, two steps are enough for the switching routines to finish.
  b->switchLightsDelay = 0;
  bare->switchLightsDelay = 0;
  b->SwitchLights(true);
  bare->SwitchLights(true);
  Steps(2);
  EXPECT_TRUE(AllBeamsOn(b));
  EXPECT_TRUE(b->IsLightsOn());
  EXPECT_TRUE(bare->IsLightsOn());
}

// ---------------------------------------------------------------- lights

TEST_F(BillboardsTest, EachBillboardLightsUpTogetherAfterItsOwnRealTimeDelayEvenWhileFrozen) {
  // A fixed seed makes the eight delays, and so the spread checked at the end, the same on each
  // run.
  Random::Seed(42);
  std::vector<BillboardTwoSided*> boards;
  std::vector<Billboard*> all;
  for (int i = 0; i < 8; ++i) {
    boards.push_back(MakeBillboard<BillboardTwoSided>({0, 1}, {0, 1}, ("Board " + std::to_string(i)).c_str()));
    all.push_back(boards.back());
  }
  LevelManager* m = MakeManager(all);
  Steps(2);
  // From here the steps still bring real time forward while game time stays put, so a delay
  // counted in game time would never end.
  Time::SetTimeScale(0);  // the photo frame or a menu is up: game time stands still
  const double gameTime = Time::time();
  m->SwitchLights(true);
  for (auto* b : boards) EXPECT_FALSE(b->IsLightsOn());  // only at the end of the delay
  std::vector<int> litFrame(boards.size(), -1);
  // 150 frames, beyond the latest frame allowed below, so a billboard that is late shows up as
  // late and not as never lit.
  for (int f = 1; f <= 2.5f * 60; ++f) {
    Steps(1);
    for (size_t i = 0; i < boards.size(); ++i) {
      bool allOn = AllBeamsOn(boards[i]), anyOn = AnyBeamOn(boards[i]);
      EXPECT_EQ(allOn, anyOn) << "both beams of a billboard switch together";
      EXPECT_EQ(boards[i]->IsLightsOn(), allOn);
      // Keeps the first lit frame only; -1 stays for a billboard that never lights up and fails
      // the check below.
      if (allOn && litFrame[i] < 0) litFrame[i] = f;
    }
  }
  EXPECT_EQ(Time::time(), gameTime);
  for (size_t i = 0; i < boards.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_GE(litFrame[i], 1);
    // 2 s at 60 frames per second are 120 frames, and one more for resuming makes 121.
    EXPECT_LE(litFrame[i], 2 * 60 + 1);  // at most 2 s of real time (plus the frame that resumes it)
  }
  std::vector<int> sorted = litFrame;
  std::sort(sorted.begin(), sorted.end());
  // One delay shared by all boards would give a spread of zero frames.
  EXPECT_GT(sorted.back() - sorted.front(), 10) << "the delays are drawn per billboard";
}

TEST_F(BillboardsTest, SwitchingToTheStatusAlreadyAppliedStartsNothing) {
  auto* b = MakeBillboard<BillboardOneSided>({0}, {0});
  b->switchLightsDelay = 0;
  Steps(1);
  b->SwitchLights(true);
  Steps(2);
  ASSERT_TRUE(AllBeamsOn(b));
  // The bulb is put out behind the billboard's back as a marker: if the repeated switch did start
  // a routine, the bulb would come on again.
  b->GetBeamlights()[0]->GetBulb()->gameObject()->SetActive(false);
  b->SwitchLights(true);
  Steps(5);
  EXPECT_FALSE(AnyBeamOn(b));
  EXPECT_TRUE(b->IsLightsOn());
}

TEST_F(BillboardsTest, ASecondSwitchDuringTheDelayRunsItsOwnRoutineAndTheLastToEndWins) {
  auto* b = MakeBillboard<BillboardOneSided>({0}, {0});
  Steps(1);
  Random::Seed(7);
  b->switchLightsDelay = 2;
  b->SwitchLights(true);  // some delay in [0, 2]
  // Changed after the first call on purpose: the routine already under way must keep the delay it
  // drew, and only the second switch gets none.
  b->switchLightsDelay = 0;
  b->SwitchLights(false);  // the status is still off: a no-op target, but a routine of its own
  // The 'off' routine ends first; the 'on' one ends later and decides.
  int onFrame = -1;
  // The longest delay is 120 frames, so 130 leave some slack; the loop ends at the first frame
  // with the lights on.
  for (int f = 1; f <= 130 && onFrame < 0; ++f) {
    Steps(1);
    if (b->IsLightsOn()) onFrame = f;
  }
  EXPECT_GT(onFrame, 0);
  EXPECT_TRUE(AllBeamsOn(b));

  // Now on: 'off' after a long delay, then 'on' with none, leaves it on only until 'off' ends.
  b->switchLightsDelay = 0.5f;
  Random::Seed(1);
  b->SwitchLights(false);
  b->switchLightsDelay = 0;
  b->SwitchLights(true);  // already on: ignored
  // 40 frames are about 0.67 s, more than the longest possible delay of 0.5 s, so the off routine
  // has ended whatever was drawn.
  Steps(40);
  EXPECT_FALSE(b->IsLightsOn());
  EXPECT_FALSE(AnyBeamOn(b));
}

TEST_F(BillboardsTest, ManagerHandsItselfToEveryBillboardAndEachIsSubscribedOnce) {
  auto* one = MakeBillboard<BillboardOneSided>({0}, {0}, "One");
  auto* plain = MakeBillboard<Billboard>({}, {}, "Plain");
  GameObject* go = s.CreateObject("Level");
  LevelManager* m = go->AddComponent<LevelManager>();
  m->ConfigureSwitches(false, true, false);
  auto* bm = go->AddComponent<BillboardsManager>();
  // The empty reference in the middle has to be passed over without keeping the third entry from
  // being reached.
  bm->billboards = {Ref<Billboard>(one), Ref<Billboard>(), Ref<Billboard>(plain)};
  Steps(1);
  EXPECT_EQ(one->GetGameManager(), m);
  EXPECT_EQ(plain->GetGameManager(), m);
  // Two billboards, two listeners: one that subscribed both when handed the manager and again at
  // its start would raise the count.
  EXPECT_EQ(m->LightsStatusChanged.ListenerCount(), 2);
  EXPECT_EQ(m->SoundStatusChanged.ListenerCount(), 2);
  // Sound off: both muted at start, audible again with the status.
  EXPECT_TRUE(one->GetComponent<AudioSource>()->mute);
  EXPECT_TRUE(plain->GetComponent<AudioSource>()->mute);
  m->SwitchSound(true);
  EXPECT_FALSE(one->GetComponent<AudioSource>()->mute);
  EXPECT_FALSE(plain->GetComponent<AudioSource>()->mute);
  EXPECT_TRUE(plain->IsSoundOn());
  m->SwitchLights(true);
  EXPECT_TRUE(plain->IsLightsOn());  // a plain billboard switches at once
  m->SwitchSound(true);  // leave the global audio pause off for later tests
}

TEST_F(BillboardsTest, BillboardWithTheManagerSetInTheSceneFollowsItFromItsStart) {
  GameObject* go = s.CreateObject("Level");
  LevelManager* m = go->AddComponent<LevelManager>();
  m->ConfigureSwitches(true, true, true);
  auto* b = MakeBillboard<Billboard>({}, {});
  // No BillboardsManager takes part here; the billboard gets its manager directly and takes over
  // its status in its first step.
  b->ConfigureGameManager(m);
  EXPECT_FALSE(b->IsLightsOn());
  EXPECT_FALSE(b->IsSoundOn());  // a billboard's own defaults
  Steps(1);
  EXPECT_TRUE(b->IsLightsOn());
  EXPECT_TRUE(b->IsSoundOn());
  // No step follows, so the change has to arrive through the event itself.
  m->SwitchLights(false);
  EXPECT_FALSE(b->IsLightsOn());
}

// ---------------------------------------------------------------- hits

TEST_F(BillboardsTest, OnlyACarHittingItPlaysTheHitSound) {
  struct Case {
    // Also serves as the name of the billboard and as part of the hitter's name, so the last case
    // runs with an empty name as well as an empty tag.
    const char* tag;
    bool plays;
  };
  const Case cases[] = {{"Cars", true}, {"Passengers", false}, {"", false}};
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    auto* b = MakeBillboard<BillboardOneSided>({0}, {0}, c.tag);
    b->transform()->SetPosition({x, 0, 0});
    b->gameObject()->AddComponent<BoxCollider>()->size = {2, 4, 0.5f};
    b->hitSound = Clip("crash");
    GameObject* hitter = s.CreateObject(std::string(c.tag) + " hitter");
    hitter->SetTag(c.tag);
    // The box reaches to z = 0.25 and the sphere begins at 0.6 - 0.5 = 0.1, so they overlap from
    // the first step and no motion is needed for a hit.
    hitter->transform()->SetPosition({x, 0, 0.6f});
    hitter->AddComponent<SphereCollider>()->radius = 0.5f;
    // Without gravity the hitter does not fall away from the box during the steps.
    hitter->AddComponent<Rigidbody>()->useGravity = false;
    Steps(2);
    const auto& shots = b->GetComponent<AudioSource>()->oneShots();
    if (c.plays) {
      // Exactly one shot after two steps: contact that lasts must not play the sound again.
      ASSERT_EQ(shots.size(), 1u);
      EXPECT_EQ(shots[0].clip, b->hitSound);
    } else {
      EXPECT_TRUE(shots.empty());
    }
    // Puts the next pair 50 units away, so a hitter left over from an earlier case cannot touch
    // the new billboard.
    x += 50;
  }
}

}  // namespace
