/*
 * Exercises street lighting through small scenes: beam lights and lamp posts that switch a bulb, a
 * manager that lays lamp posts out on a grid, and a light that follows whichever level manager it
 * is given. A lights status travels from the LevelManager to the lights, and from a light to the
 * active flag of its bulb object. The kinds of light differ in when they take their bulb, whether
 * a repeated switch is applied again and whether a status is kept without a bulb, so the same
 * switch calls are run against several kinds. Order matters throughout: templates, grid values and
 * level status are set before the step in which the components start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "game/core/LevelManager.h"
#include "game/lighting/Beamlight.h"
#include "game/lighting/LampPostOneSided.h"
#include "game/lighting/PublicLightsManager.h"
#include "game/lighting/SwitchableLight.h"
#include "game/passengers/Torch.h"

using namespace fw;
using namespace fw::game;

namespace {

// Moves the world on by n frames of 1/60 s. One step starts the components already in the scene;
// lamp posts that the lights manager creates during that step need a second one to start
// themselves.
void Steps(World& w, int n) {
  for (int i = 0; i < n; ++i) w.Step(1.0f / 60.0f);
}

// Shared scene and builders for the lighting tests. `bulbLight` and `mgr` point at what the last
// builder call made, so a test that builds twice must copy the pointer first if it still needs the
// older object.
class StreetLightsTest : public ::testing::Test {
 protected:
  // An object with a "bulb" child that holds a spot light; the beam light goes on after the child.
  Beamlight* MakeBeamlight(const char* bulbName = "bulb") {
    GameObject* go = s.CreateObject("Beam");
    GameObject* b = s.CreateObject(bulbName, go->transform());
    bulbLight = b->AddComponent<Light>();
    bulbLight->type = LightType::Spot;
    // Start values that are neither zero nor equal to a value the setter test writes, so a
    // negative clamped to 0 would show up as a change.
    bulbLight->intensity = 3;
    bulbLight->range = 20;
    bulbLight->spotAngle = 45;
    return go->AddComponent<Beamlight>();
  }
  // A lamp-post template: root / "Physical Structure" / "bulb" (with a light, active or not).
  GameObject* MakeLampTemplate(bool withBulb = true, bool bulbActive = false) {
    // The component sits on the template root and the bulb two levels below it, the path that
    // BulbOf looks up again on the copies.
    GameObject* t = s.CreateTemplate("Lamp Post");
    t->AddComponent<LampPostOneSided>();
    GameObject* ps = s.CreateObject("Physical Structure", t->transform());
    if (withBulb) {
      GameObject* b = s.CreateObject("bulb", ps->transform());
      b->AddComponent<Light>();
      b->SetActive(bulbActive);
    }
    return t;
  }
  // Puts the level manager, when wanted, on the same object as the lights manager. Without it
  // `mgr` keeps its earlier value. The template may be null, which one test uses on purpose.
  PublicLightsManager* MakeLightsManager(GameObject* tmpl, bool withLevelManager = true) {
    GameObject* go = s.CreateObject("Level");
    if (withLevelManager) mgr = go->AddComponent<LevelManager>();
    auto* plm = go->AddComponent<PublicLightsManager>();
    plm->lampPostOneSidedRef = tmpl;
    return plm;
  }
  // Looks the bulb up by path and not through GetBulb, so it works before the post has started. It
  // dereferences the result of Find, so the post must come from a template that was made with a
  // bulb.
  static GameObject* BulbOf(LampPostOneSided* p) { return p->transform()->Find("Physical Structure/bulb")->gameObject(); }

  World w;
  // Must stay below `w`: members are initialised in the order they are declared, and this
  // reference is bound to a scene that `w` creates.
  Scene& s = w.CreateEmptyScene();
  Light* bulbLight = nullptr;
  LevelManager* mgr = nullptr;
};

// ---------------------------------------------------------------- Beamlight

TEST_F(StreetLightsTest, BeamlightSettersIgnoreNegativeValuesButAcceptZero) {
  struct Case {
    const char* what;
    // Pointers to members pair a setter with the light field it should write, so one loop body
    // covers the three settings.
    void (Beamlight::*set)(float);
    float Light::*field;
  };
  const Case cases[] = {{"intensity", &Beamlight::SetIntensity, &Light::intensity},
                        {"range", &Beamlight::SetRange, &Light::range},
                        {"angle", &Beamlight::SetAngle, &Light::spotAngle}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new beam for each case, which also points `bulbLight` at the new bulb. For "range" the
    // field goes 20, still 20 after -1, then 0, then 7.5.
    Beamlight* b = MakeBeamlight();
    float before = bulbLight->*c.field;
    (b->*c.set)(-1);
    EXPECT_EQ(bulbLight->*c.field, before);
    (b->*c.set)(0);
    EXPECT_EQ(bulbLight->*c.field, 0);
    (b->*c.set)(7.5f);
    EXPECT_EQ(bulbLight->*c.field, 7.5f);
  }
}

TEST_F(StreetLightsTest, BeamlightColourAndRenderModeReachTheBulb) {
  Beamlight* b = MakeBeamlight();
  // The components are compared exactly, so 255 must arrive as 255, neither clamped nor scaled to
  // 0..1.
  b->SetColor(Color{255, 255, 150, 1});
  EXPECT_EQ(bulbLight->color, (Color{255, 255, 150, 1}));
  b->SetRenderMode(LightRenderMode::ForcePixel);
  EXPECT_EQ(bulbLight->renderMode, LightRenderMode::ForcePixel);
  b->SetRenderMode(LightRenderMode::Auto);
  EXPECT_EQ(bulbLight->renderMode, LightRenderMode::Auto);
}

TEST_F(StreetLightsTest, BeamlightSwitchAppliesOnEveryCallEvenWithoutAChange) {
  Beamlight* b = MakeBeamlight();
  GameObject* bulb = bulbLight->gameObject();
  b->SwitchLights(true);
  EXPECT_TRUE(b->IsLightsOn());
  EXPECT_TRUE(bulb->activeSelf());
  bulb->SetActive(false);  // someone else put it out
  // The beam's own status is already true here. A switch that returned early on an equal status
  // would leave the bulb dark; lamp posts do just that, as a later test shows.
  b->SwitchLights(true);
  EXPECT_TRUE(bulb->activeSelf());
  b->SwitchLights(false);
  EXPECT_FALSE(bulb->activeSelf());
  EXPECT_FALSE(b->IsLightsOn());
}

TEST_F(StreetLightsTest, BeamlightWithoutABulbChildDoesNothing) {
  // Only a direct child named "bulb" counts: one deeper down is not the beam's bulb.
  GameObject* go = s.CreateObject("Beam");
  GameObject* mid = s.CreateObject("Holder", go->transform());
  GameObject* deep = s.CreateObject("bulb", mid->transform());
  Light* l = deep->AddComponent<Light>();
  l->intensity = 3;
  Beamlight* b = go->AddComponent<Beamlight>();
  // The calls below run with no bulb at all, so each setter has to cope with a null bulb. The
  // deeper light keeps its intensity 3, its white colour and its active object, which shows that
  // none of them reached it.
  EXPECT_EQ(b->GetBulb(), nullptr);
  b->SetIntensity(9);
  b->SetColor(Color{0, 0, 1, 1});
  b->SwitchLights(false);
  EXPECT_EQ(l->intensity, 3);
  EXPECT_EQ(l->color, (Color{1, 1, 1, 1}));
  EXPECT_TRUE(deep->activeSelf());
  EXPECT_FALSE(b->IsLightsOn());
  b->SwitchLights(true);
  EXPECT_FALSE(b->IsLightsOn());  // nothing to switch, nothing recorded
}

// ---------------------------------------------------------------- LampPostOneSided

TEST_F(StreetLightsTest, LampPostGivesItsBulbIntensityAndRangeWhenItStarts) {
  GameObject* t = MakeLampTemplate(true, true);
  // Set on the template before copying, so the 4 read from the bulb later proves that the copy
  // carries the field and hands it on.
  t->GetComponent<LampPostOneSided>()->intensity = 4;
  GameObject* post = w.Instantiate(t, {5, 0, 5}, math::Identity());
  Light* l = post->transform()->Find("Physical Structure/bulb")->gameObject()->GetComponent<Light>();
  EXPECT_EQ(l->intensity, 1);  // not before it starts
  Steps(w, 1);
  EXPECT_EQ(l->intensity, 4);
  // The test never sets a range, so 200 comes from the lamp post itself and replaces the one the
  // bulb light had.
  EXPECT_EQ(l->range, 200);
  EXPECT_EQ(post->GetComponent<LampPostOneSided>()->GetBulb(), l);
}

TEST_F(StreetLightsTest, LampPostTouchesItsBulbOnlyOnARealChange) {
  GameObject* post = w.Instantiate(MakeLampTemplate(true, false), {0, 0, 0}, math::Identity());
  Steps(w, 1);
  auto* lamp = post->GetComponent<LampPostOneSided>();
  GameObject* bulb = BulbOf(lamp);
  lamp->SwitchLights(true);
  EXPECT_TRUE(bulb->activeSelf());
  bulb->SetActive(false);
  lamp->SwitchLights(true);  // same status: the bulb is not touched again
  EXPECT_FALSE(bulb->activeSelf());
  // Going through false makes two real changes of status. The first finds the bulb already dark,
  // the second lights it again, so a bulb put out by someone else recovers at the next off and on.
  lamp->SwitchLights(false);
  lamp->SwitchLights(true);
  EXPECT_TRUE(bulb->activeSelf());
}

TEST_F(StreetLightsTest, LampPostSwitchedBeforeItStartsGivesThatStatusToItsBulb) {
  // A status that came before the post found its bulb reaches the bulb when the post starts;
  // a post never switched keeps the template's state.
  struct Case {
    // The rows separate "never switched" from "switched off". With a lit template, no switch
    // leaves the bulb lit, while one switch to false must darken it, although the status was false
    // all along. The status value by itself cannot tell these two apart, so a call before the
    // start has to leave its own trace.
    bool templateLit;
    std::vector<bool> switches;  // before the post starts
    bool litAfterStart;
  } cases[] = {{false, {true}, true},        {false, {}, false},          {true, {}, true},
               {true, {false}, false},       {false, {true, false}, false}, {false, {false}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "template lit " << c.templateLit << ", " << c.switches.size() << " switch(es)");
    GameObject* post = w.Instantiate(MakeLampTemplate(true, c.templateLit), {0, 0, 0}, math::Identity());
    auto* lamp = post->GetComponent<LampPostOneSided>();
    for (bool on : c.switches) lamp->SwitchLights(on);
    Steps(w, 1);
    EXPECT_EQ(BulbOf(lamp)->activeSelf(), c.litAfterStart);
    // and it follows every later change
    lamp->SwitchLights(!lamp->IsLightsOn());
    EXPECT_EQ(BulbOf(lamp)->activeSelf(), lamp->IsLightsOn());
  }
}

TEST_F(StreetLightsTest, LampPostWithoutBulbRecordsTheStatusOnly) {
  GameObject* post = w.Instantiate(MakeLampTemplate(false), {0, 0, 0}, math::Identity());
  Steps(w, 1);
  auto* lamp = post->GetComponent<LampPostOneSided>();
  EXPECT_EQ(lamp->GetBulb(), nullptr);
  // Unlike a beam light, a lamp post with no bulb still remembers what it was told, so its status
  // can be read back.
  lamp->SwitchLights(true);
  EXPECT_TRUE(lamp->IsLightsOn());
  lamp->SwitchLights(false);
  EXPECT_FALSE(lamp->IsLightsOn());
}

// ---------------------------------------------------------------- the kinds of bulb light

// Each kind is built with a template bulb that is lit, at its own path; what the switch does
// with that bulb differs by kind.
struct BulbKindCase {
  // Shown in failure messages and also used as the suffix of the generated test name, so it has to
  // be unique and made of letters, digits or underscores.
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  BulbLight* (*make)(Scene& s, bool withBulb);
  bool templateBulbKeptLit;      // the bulb still shines once taken (status off)
  bool repeatedSwitchReapplies;  // a switch to the same status lights a bulb put out elsewhere
  bool recordsWithoutBulb;       // with no bulb, the status still changes
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const BulbKindCase& c, std::ostream* os) { *os << c.name; }

// Builds a lamp of kind T. With a null holder the bulb hangs directly below the lamp, otherwise
// below a child of that name. The component is added last, so a kind that takes its bulb on being
// added finds it already there.
template <class T>
BulbLight* MakeKind(Scene& s, const char* holder, bool withBulb) {
  GameObject* go = s.CreateObject("Lamp");
  Transform* parent = go->transform();
  if (holder) parent = s.CreateObject(holder, parent)->transform();
  if (withBulb) s.CreateObject("bulb", parent)->AddComponent<Light>();
  return go->AddComponent<T>();
}

class BulbKindTest : public StreetLightsTest, public ::testing::WithParamInterface<BulbKindCase> {};

// Runs one sequence of switches for each kind and lets the three flags of the case say where the
// outcomes may differ.
TEST_P(BulbKindTest, SwitchFollowsTheKindsRules) {
  const BulbKindCase& c = GetParam();
  BulbLight* lamp = c.make(s, true);
  Steps(w, 1);  // lamp posts take their bulb when they start
  ASSERT_NE(lamp->GetBulb(), nullptr);
  GameObject* bulb = lamp->GetBulb()->gameObject();
  EXPECT_FALSE(lamp->IsLightsOn());
  // The status is off for every kind here, yet the bulb may still shine: taking a lit bulb does
  // not by itself make the status true.
  EXPECT_EQ(bulb->activeSelf(), c.templateBulbKeptLit);

  lamp->SwitchLights(true);
  EXPECT_TRUE(bulb->activeSelf());
  bulb->SetActive(false);
  lamp->SwitchLights(true);
  EXPECT_EQ(bulb->activeSelf(), c.repeatedSwitchReapplies);
  // Status true to false is a real change for each kind, so the bulb must be dark afterwards
  // whether or not the repeated switch above had lit it again.
  lamp->SwitchLights(false);
  EXPECT_FALSE(bulb->activeSelf());
  EXPECT_FALSE(lamp->IsLightsOn());

  // A second lamp of the same kind without a bulb. It gets a step of its own so that a kind which
  // looks for its bulb at start has had the chance to do so.
  BulbLight* bare = c.make(s, false);
  Steps(w, 1);
  EXPECT_EQ(bare->GetBulb(), nullptr);
  bare->SwitchLights(true);
  EXPECT_EQ(bare->IsLightsOn(), c.recordsWithoutBulb);
}

// Read the flags as lit once taken, repeat applied, recorded without a bulb. A torch puts out the
// lit bulb it takes, a lamp post ignores a repeated status, and a beam light records nothing when
// it has no bulb.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BulbKindTest,
    ::testing::Values(
        BulbKindCase{"Beamlight", [](Scene& s, bool b) { return MakeKind<Beamlight>(s, nullptr, b); }, true, true, false},
        BulbKindCase{"Torch", [](Scene& s, bool b) { return MakeKind<Torch>(s, nullptr, b); }, false, true, true},
        BulbKindCase{"LampPostOneSided",
                     [](Scene& s, bool b) { return MakeKind<LampPostOneSided>(s, "Physical Structure", b); }, true,
                     false, true}),
    [](const ::testing::TestParamInfo<BulbKindCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- PublicLightsManager

TEST_F(StreetLightsTest, DefaultGridInstallsNineLampPostsInOrderAtGroundLevel) {
  PublicLightsManager* plm = MakeLightsManager(MakeLampTemplate());
  Steps(w, 1);
  GameObject* holder = plm->GetLampHolder();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->name(), "Public Lights Manager");
  EXPECT_EQ(holder->transform()->position(), Vec3(0, 0, 0));
  // Built with x in the outer loop and z in the inner one, since the order of the posts is checked
  // too: index 1 is (100, 0, 250) and index 3 is (250, 0, 100).
  std::vector<Vec3> expected;
  for (float x : {100.f, 250.f, 400.f})
    for (float z : {100.f, 250.f, 400.f}) expected.push_back({x, 0, z});
  const auto& posts = plm->GetLampPosts();
  // Stops the test on a wrong count, because the loop below indexes `expected` by the position in
  // `posts`.
  ASSERT_EQ(posts.size(), expected.size());
  for (size_t i = 0; i < posts.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(posts[i]);
    EXPECT_EQ(posts[i]->transform()->position(), expected[i]);
    EXPECT_EQ(posts[i]->transform()->parent(), holder->transform());
    EXPECT_EQ(posts[i]->transform()->rotation(), math::Identity());
  }
}

// One grid setting and the posts it should give, listed with z running fastest. Start and end are
// both included when a step lands on them.
struct GridCase {
  const char* name;
  int startX, endX, stepX, startZ, endZ, stepZ;
  std::vector<std::pair<float, float>> xz;
};

class GridRangeTest : public StreetLightsTest, public ::testing::WithParamInterface<GridCase> {};

// With x from 100 to 390 by 150 the posts stand at 100 and 250; the next value, 400, lies past the
// end and is left out, not pulled back to 390.
TEST_P(GridRangeTest, StopsAtTheLastValueNotBeyondTheEnd) {
  const GridCase& c = GetParam();
  PublicLightsManager* plm = MakeLightsManager(MakeLampTemplate());
  // The grid is read when the manager starts, so these values have to be in place before the first
  // step.
  plm->startX = c.startX, plm->endX = c.endX, plm->stepX = c.stepX;
  plm->startZ = c.startZ, plm->endZ = c.endZ, plm->stepZ = c.stepZ;
  Steps(w, 1);
  const auto& posts = plm->GetLampPosts();
  ASSERT_EQ(posts.size(), c.xz.size());
  for (size_t i = 0; i < posts.size(); ++i)
    EXPECT_EQ(posts[i]->transform()->position(), Vec3(c.xz[i].first, 0, c.xz[i].second));
}

// An empty range on one axis empties the whole grid: x 0, 50, 100 with no valid z gives no posts.
// A step of zero would never reach its end, so it must install nothing instead of looping. In
// "single_point" start equals end, which still gives one post.
INSTANTIATE_TEST_SUITE_P(
    Grids, GridRangeTest,
    ::testing::Values(GridCase{"step_misses_end", 100, 390, 150, 100, 100, 150, {{100, 100}, {250, 100}}},
                      GridCase{"end_x_below_start", 50, 40, 10, 0, 100, 50, {}},
                      GridCase{"end_z_below_start", 0, 100, 50, 10, 0, 5, {}},
                      GridCase{"negative_coordinates", -20, 20, 40, -5, 5, 10, {{-20, -5}, {-20, 5}, {20, -5}, {20, 5}}},
                      GridCase{"single_point", 7, 7, 1, 3, 3, 100, {{7, 3}}},
                      GridCase{"zero_step_installs_none", 0, 100, 0, 0, 100, 50, {}}),
    [](const ::testing::TestParamInfo<GridCase>& i) { return std::string(i.param.name); });

TEST_F(StreetLightsTest, NoTemplateStillCreatesTheHolderButNoPosts) {
  // A null template must not stop the manager from creating its holder, so code that asks for the
  // holder gets an object either way.
  PublicLightsManager* plm = MakeLightsManager(nullptr);
  Steps(w, 1);
  ASSERT_NE(plm->GetLampHolder(), nullptr);
  EXPECT_EQ(plm->GetLampHolder()->transform()->childCount(), 0);
  EXPECT_TRUE(plm->GetLampPosts().empty());
}

TEST_F(StreetLightsTest, LampPostsFollowTheLevelManagersLightsStatus) {
  PublicLightsManager* plm = MakeLightsManager(MakeLampTemplate(true, false));
  // The first step installs the posts and the second starts them, so they have found their bulbs
  // before the status changes.
  Steps(w, 2);
  const auto& posts = plm->GetLampPosts();
  ASSERT_EQ(posts.size(), 9u);
  mgr->SwitchLights(true);
  for (auto& p : posts) {
    EXPECT_TRUE(p->IsLightsOn());
    EXPECT_TRUE(BulbOf(p.get())->activeSelf());  // already within the manager's call
  }
  // A destroyed post is skipped.
  Component::Destroy(posts[4]->gameObject());
  // Lets the destruction take effect. The slot in the list stays and turns empty, so the other
  // posts keep their index and the manager has to test each entry before it uses it.
  Steps(w, 1);
  mgr->SwitchLights(false);
  for (size_t i = 0; i < posts.size(); ++i) {
    if (i == 4) {
      EXPECT_FALSE(posts[i]);
      continue;
    }
    EXPECT_FALSE(BulbOf(posts[i].get())->activeSelf());
  }
}

TEST_F(StreetLightsTest, PostsInstalledAfterTheStatusWasSetShowItInTheirFirstFrame) {
  // The posts get the level's status in the manager's start, before their own start and before
  // they have found their bulbs: installed after dusk they shine in their first frame, installed
  // by day they stay dark.
  for (bool night : {true, false}) {
    SCOPED_TRACE(night ? "installed after dusk" : "installed by day");
    PublicLightsManager* plm = MakeLightsManager(MakeLampTemplate(true, false));
    // Copied because `mgr` is overwritten when the second round builds its own level.
    LevelManager* level = mgr;
    // The third argument is the lights status. It is set before the first step, so the manager
    // already finds it when it starts and installs.
    level->ConfigureSwitches(true, true, night);
    Steps(w, 1);  // the manager starts and installs
    ASSERT_EQ(plm->GetLampPosts().size(), 9u);
    Steps(w, 1);  // the posts' first frame
    for (auto& p : plm->GetLampPosts()) {
      EXPECT_EQ(p->IsLightsOn(), night);
      EXPECT_EQ(BulbOf(p.get())->activeSelf(), night);
    }
    // Flips the status after the start, to show that the early status did not replace the
    // subscription: the bulbs follow at once, without a step.
    level->SwitchLights(!night);
    for (auto& p : plm->GetLampPosts()) EXPECT_EQ(BulbOf(p.get())->activeSelf(), !night);
  }
}

TEST_F(StreetLightsTest, WithoutALevelManagerThePostsKeepTheirTemplateState) {
  // The template bulb is lit while a post's status begins as false. With nobody to send a status
  // the two stay different, and starting must not force the bulb to match.
  PublicLightsManager* plm = MakeLightsManager(MakeLampTemplate(true, true), false);
  Steps(w, 2);
  ASSERT_EQ(plm->GetLampPosts().size(), 9u);
  for (auto& p : plm->GetLampPosts()) {
    EXPECT_FALSE(p->IsLightsOn());
    EXPECT_TRUE(BulbOf(p.get())->activeSelf());
  }
}

// ---------------------------------------------------------------- SwitchableLight

class RecordingLight : public SwitchableLight {
  FW_COMPONENT(RecordingLight)
 public:
  std::vector<bool> got;
  void SwitchLights(bool t) override {
    got.push_back(t);
    SwitchableLight::SwitchLights(t);
  }
};

TEST_F(StreetLightsTest, SwitchableLightFollowsOnlyTheManagerItHoldsAndTellsWhenItChanges) {
  LevelManager* a = s.CreateObject("A")->AddComponent<LevelManager>();
  LevelManager* b = s.CreateObject("B")->AddComponent<LevelManager>();
  b->ConfigureSwitches(true, true, true);
  auto* light = s.CreateObject("Light")->AddComponent<RecordingLight>();
  int changed = 0;
  light->GameManagerChanged.AddListener(nullptr, [&] { ++changed; });
  Steps(w, 1);  // no manager at start: nothing received
  EXPECT_TRUE(light->got.empty());

  // Counted beforehand and compared as a difference, so the test does not depend on the manager
  // having no other listeners.
  const int lightsBefore = a->LightsStatusChanged.ListenerCount();
  const int soundBefore = a->SoundStatusChanged.ListenerCount();
  // Taking a manager delivers its current status straight away, here false, without waiting for a
  // step or a change.
  light->SetGameManager(a);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(light->got, std::vector<bool>{false});
  light->SetGameManager(a);  // already held: nothing, no second subscription
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(a->LightsStatusChanged.ListenerCount(), lightsBefore + 1);
  EXPECT_EQ(a->SoundStatusChanged.ListenerCount(), soundBefore) << "a light does not listen to the sound";
  a->SwitchLights(true);
  EXPECT_EQ(light->got, (std::vector<bool>{false, true}));

  // `b` was configured with its lights on, so the light receives a further true although its
  // status was already true.
  light->SetGameManager(b);
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(a->LightsStatusChanged.ListenerCount(), lightsBefore) << "the old manager is left";
  EXPECT_EQ(light->GetGameManager(), b);
  EXPECT_TRUE(light->IsLightsOn());
  a->SwitchLights(false);  // the old manager is no longer followed
  EXPECT_TRUE(light->IsLightsOn());
  b->SwitchLights(false);
  EXPECT_FALSE(light->IsLightsOn());
  // The four entries are false on taking `a`, true from its switch, true on taking `b` and false
  // from its switch. A fifth would mean that `a` was still heard.
  EXPECT_EQ(light->got.size(), 4u);
  // The sound status is none of its business.
  int before = static_cast<int>(light->got.size());
  b->SwitchSound(false);
  EXPECT_EQ(static_cast<int>(light->got.size()), before);

  // Giving up the manager counts as a change, but it sends no status: the light stays off, and the
  // switch of `b` that follows no longer reaches it.
  light->SetGameManager(nullptr);  // unmanaged: keeps its last status
  EXPECT_EQ(changed, 3);
  b->SwitchLights(true);
  EXPECT_FALSE(light->IsLightsOn());
}

TEST_F(StreetLightsTest, SwitchableLightGivenAManagerBeforeStartRespondsAgainAtStart) {
  LevelManager* m = s.CreateObject("M")->AddComponent<LevelManager>();
  m->ConfigureSwitches(true, true, true);
  auto* light = s.CreateObject("Light")->AddComponent<RecordingLight>();
  light->SetGameManager(m);
  EXPECT_EQ(light->got, std::vector<bool>{true});
  Steps(w, 1);
  // One delivery came from taking the manager and one from the start. Responding twice is
  // expected, so SwitchLights has to bear being called again with the same status.
  EXPECT_EQ(light->got, (std::vector<bool>{true, true}));
  m->SwitchLights(false);
  EXPECT_FALSE(light->IsLightsOn());
}

}  // namespace
