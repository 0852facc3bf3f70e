// Texture stepping and wipes, the spinner and the periodic action.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "game/props/AssignTextureController.h"
#include "game/props/AssignTextureTransitionController.h"
#include "game/props/PeriodicAction.h"
#include "game/props/SpinController.h"

namespace fw::game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Makes a textured surface for the controllers to work on. A null parent leaves the object at the
// top of the scene, out of reach of a path looked up under the holder.
GameObject* Face(Scene& s, const std::string& name, Transform* parent) {
  GameObject* go = s.CreateObject(name, parent);
  go->AddComponent<MeshRenderer>()->mesh = Mesh::Quad();
  return go;
}

// Returns a bare pointer for identity checks, null while no texture is assigned. Tests compare it
// with the pointers held in their texture lists, so two textures of equal colour would still be
// told apart.
Texture* MainTex(GameObject* go) { return go->GetComponent<Renderer>()->material()->mainTexture.get(); }
Vec2 Offset(GameObject* go) { return go->GetComponent<Renderer>()->material()->GetTextureOffset("_MainTex"); }

// ------------------------------------------------------------------ texture list

class TextureList : public ::testing::Test {
 protected:
  void SetUp() override {
    holder = s.CreateObject("Poster");
    holder->SetActive(false);  // built like a scene: creation runs once the fields are set
    screen = Face(s, "Screen", holder->transform());
    for (int i = 0; i < 3; ++i) tex.push_back(Texture::Solid({i * 0.3f, 0, 0, 1}, "t" + std::to_string(i)));
  }
  // The holder is still inactive here, so a test can change further fields after Make, such as
  // `textureObject` or an emptied list, and have them count when Begin activates it.
  AssignTextureController* Make(bool loop) {
    auto* c = holder->AddComponent<AssignTextureController>();
    c->textureObjectPath = "Screen";
    c->textureImages = tex;
    c->loopAround = loop;
    return c;
  }
  // Creation and start of what Make built.
  void Begin() {
    holder->SetActive(true);
    w.Step(kFrame);
  }
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* holder = nullptr;
  GameObject* screen = nullptr;
  std::vector<TexturePtr> tex;
};

TEST_F(TextureList, StartFindsThePathActivatesTheObjectAndShowsTheFirstTexture) {
  // Hidden beforehand so that the test can tell whether start switches the object on.
  screen->SetActive(false);
  auto* c = Make(false);
  EXPECT_EQ(c->GetCurrentIndex(), -1);
  Begin();
  EXPECT_TRUE(screen->activeSelf());
  EXPECT_EQ(c->GetCurrentIndex(), 0);
  EXPECT_EQ(MainTex(screen), tex[0].get());
  EXPECT_EQ(c->GetTextureListLength(), 3);
}

TEST_F(TextureList, AGivenObjectWinsOverThePath) {
  GameObject* other = Face(s, "Other", nullptr);
  auto* c = Make(false);
  // The path still names "Screen", so both ways of finding the object are set and the untouched
  // screen shows which one was used.
  c->textureObject = other;
  Begin();
  EXPECT_EQ(MainTex(other), tex[0].get());
  EXPECT_EQ(MainTex(screen), nullptr);
}

struct StepCase {
  int from;
  bool loop;
  bool next;  // GoNext, else GoPrevious
  int expected;
};

// Joins the fixture with a parameter source, so each row of the table gets its own world, holder
// and textures.
class TextureSteps : public TextureList, public ::testing::WithParamInterface<StepCase> {};

TEST_P(TextureSteps, WrapsOrStopsAtTheEnds) {
  const StepCase& p = GetParam();
  auto* c = Make(p.loop);
  Begin();
  c->AssignTexture(p.from);
  // Clear the face so that a re-applied texture shows.
  screen->GetComponent<Renderer>()->material()->mainTexture = nullptr;
  // The argument is the random flag; false asks for a plain step in list order.
  if (p.next) c->GoNext(false);
  else c->GoPrevious(false);
  EXPECT_EQ(c->GetCurrentIndex(), p.expected);
  // At an end without looping the index stays put but its texture is applied again: from 2 with
  // GoNext the face, cleared above, must show texture 2 once more.
  EXPECT_EQ(MainTex(screen), tex[static_cast<size_t>(p.expected)].get());
}

// With looping, 2 steps on to 0 and 0 steps back to 2. Without it, those same steps stay at 2 and
// 0, and steps inside the list move by one either way.
INSTANTIATE_TEST_SUITE_P(Table, TextureSteps,
                         ::testing::Values(StepCase{2, true, true, 0}, StepCase{2, false, true, 2},
                                           StepCase{0, false, true, 1}, StepCase{1, true, true, 2},
                                           StepCase{0, false, false, 0}, StepCase{0, true, false, 2},
                                           StepCase{2, false, false, 1}, StepCase{1, true, false, 0}));

TEST_F(TextureList, OutOfRangeAssignmentsAndEmptyListsChangeNothing) {
  auto* c = Make(true);
  Begin();
  c->AssignTexture(1);
  c->AssignTexture(5);
  // With three textures, 3 is the first index past the end. Looping is on here, yet a direct
  // assignment out of range is ignored rather than wrapped.
  c->AssignTexture(3);
  c->AssignTexture(-1);
  EXPECT_EQ(c->GetCurrentIndex(), 1);
  EXPECT_EQ(MainTex(screen), tex[1].get());

  // With an empty list neither a plain nor a random step has anything to pick, so the index keeps
  // its last value of 1 instead of falling back to -1.
  c->textureImages.clear();
  c->GoNext(false);
  c->GoPrevious(true);
  EXPECT_EQ(c->GetCurrentIndex(), 1);
  EXPECT_EQ(c->GetTextureListLength(), 0);
}

TEST_F(TextureList, EmptyListAtStartShowsNothing) {
  auto* c = Make(false);
  c->textureImages.clear();
  Begin();
  EXPECT_EQ(c->GetCurrentIndex(), -1);
  EXPECT_EQ(MainTex(screen), nullptr);
}

TEST_F(TextureList, RandomStepsCoverEveryIndexAndNothingElse) {
  Random::Seed(7);
  auto* c = Make(false);
  Begin();
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    // With the random flag set, the direction no longer matters: both calls draw from the whole
    // list, so they are alternated to cover each of them.
    if (i % 2) c->GoNext(true);
    else c->GoPrevious(true);
    const int idx = c->GetCurrentIndex();
    ASSERT_GE(idx, 0);
    ASSERT_LT(idx, 3);
    ASSERT_EQ(MainTex(screen), tex[static_cast<size_t>(idx)].get());
    seen.insert(idx);
  }
  EXPECT_EQ(seen.size(), 3u);
}

// ------------------------------------------------------------------ wipes

using Style = AssignTextureTransitionController::TransitionStyle;

// Expected texture offsets for one style. `r` is the share of the wipe still to go, from 1 at the
// start to 0 at the end, so `incoming(0)` is zero offset. The members are plain function pointers,
// so the lambdas in the table must not capture anything.
struct WipeCase {
  Style style;
  Vec2 (*incoming)(float r);
  Vec2 (*outgoing)(float r);
};

class Wipe : public ::testing::TestWithParam<WipeCase> {
 protected:
  void SetUp() override {
    holder = s.CreateObject("Sign");
    holder->SetActive(false);
    front = Face(s, "Front", holder->transform());
    back = Face(s, "Back", holder->transform());
    for (int i = 0; i < 3; ++i) tex.push_back(Texture::Solid({0, i * 0.3f, 0, 1}, "w" + std::to_string(i)));
    c = holder->AddComponent<AssignTextureTransitionController>();
    c->textureObjectPath = "Front";
    c->altTextureObjectPath = "Back";
    c->textureImages = tex;
    // With a duration of one second, a step of 0.25 s lowers `r` by exactly 0.25.
    c->transitDuration = 1;
    c->assignedStyle = GetParam().style;
    holder->SetActive(true);
    // This step runs the start, so each test begins with the first texture on the front face and
    // no wipe under way.
    w.Step(kFrame);
  }
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject *holder = nullptr, *front = nullptr, *back = nullptr;
  std::vector<TexturePtr> tex;
  AssignTextureTransitionController* c = nullptr;
};

void ExpectOffset(GameObject* face, Vec2 want, const char* what, float r) {
  Vec2 got = Offset(face);
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what << " at r=" << r;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what << " at r=" << r;
}

TEST_P(Wipe, StartShowsTheFirstTextureOnTheMainFaceWithTheOtherHidden) {
  EXPECT_TRUE(front->activeSelf());
  EXPECT_FALSE(back->activeSelf());
  EXPECT_EQ(MainTex(front), tex[0].get());
  EXPECT_FALSE(c->IsTransiting());
  // Nothing left running that would hide the main face later.
  for (int i = 0; i < 120; ++i) w.Step(kFrame);
  EXPECT_TRUE(front->activeSelf());
  EXPECT_FALSE(back->activeSelf());
}

TEST_P(Wipe, OffsetsFollowTheStyleAndTheFacesSwapAtTheEnd) {
  const WipeCase& p = GetParam();
  // The new texture goes to the hidden back face, which is shown at once, while the front keeps
  // the old one until the wipe ends.
  c->AssignTexture(1);
  EXPECT_EQ(MainTex(back), tex[1].get());
  EXPECT_TRUE(back->activeSelf());
  EXPECT_TRUE(c->IsTransiting());
  EXPECT_EQ(c->GetCurrentStyle(), p.style);

  // The steps are binary fractions, so no rounding error builds up and the offsets can be compared
  // at 1e-5.
  for (float r : {0.75f, 0.5f, 0.25f}) {
    w.Step(0.25f);
    ExpectOffset(back, p.incoming(r), "incoming", r);
    ExpectOffset(front, p.outgoing(r), "outgoing", r);
    EXPECT_TRUE(front->activeSelf());
    EXPECT_TRUE(back->activeSelf());
  }
  w.Step(0.25f);
  ExpectOffset(back, {0, 0}, "incoming", 0);
  // The outgoing face ends a full texture width or height away, for example at x = -1 for
  // LeftToRight, and is then hidden.
  ExpectOffset(front, p.outgoing(0), "outgoing", 0);
  EXPECT_FALSE(c->IsTransiting());
  EXPECT_FALSE(front->activeSelf());
  EXPECT_TRUE(back->activeSelf());

  // The next texture goes onto the now hidden main face and slides in over the other.
  c->AssignTexture(2);
  EXPECT_EQ(MainTex(front), tex[2].get());
  EXPECT_EQ(MainTex(back), tex[1].get());
  EXPECT_TRUE(front->activeSelf());
  w.Step(0.5f);
  ExpectOffset(front, p.incoming(0.5f), "incoming", 0.5f);
  ExpectOffset(back, p.outgoing(0.5f), "outgoing", 0.5f);
  // 0.5 + 0.75 passes the end by 0.25 s. Without the clamp `r` would be -0.25 and the incoming
  // face would slide beyond its resting place.
  w.Step(0.75f);  // overshoot clamps at the end
  ExpectOffset(front, {0, 0}, "incoming", 0);
  EXPECT_TRUE(front->activeSelf());
  EXPECT_FALSE(back->activeSelf());
}

TEST_P(Wipe, APausedGameHoldsTheWipe) {
  c->AssignTexture(1);
  w.Step(0.25f);
  Time::SetTimeScale(0);
  // These steps add up to 2.5 s, more than the whole wipe, so only a wipe that follows scaled time
  // is still at `r` = 0.75 afterwards.
  for (int i = 0; i < 10; ++i) w.Step(0.25f);
  // The time scale is static and this fixture has no TearDown to restore it, so it is put back
  // before the checks.
  Time::SetTimeScale(1);
  EXPECT_TRUE(c->IsTransiting());
  ExpectOffset(back, GetParam().incoming(0.75f), "incoming", 0.75f);
}

// The two offsets of a style differ by exactly 1 along the moving axis, which keeps the edges of
// both pictures together: LeftToRight at `r` = 0.75 has the incoming face at 0.75 and the outgoing
// one at -0.25.
INSTANTIATE_TEST_SUITE_P(
    Styles, Wipe,
    ::testing::Values(WipeCase{Style::LeftToRight, [](float r) { return Vec2{r, 0}; }, [](float r) { return Vec2{r - 1, 0}; }},
                      WipeCase{Style::RightToLeft, [](float r) { return Vec2{-r, 0}; }, [](float r) { return Vec2{1 - r, 0}; }},
                      WipeCase{Style::TopToBottom, [](float r) { return Vec2{0, -r}; }, [](float r) { return Vec2{0, 1 - r}; }},
                      WipeCase{Style::BottomToTop, [](float r) { return Vec2{0, r}; }, [](float r) { return Vec2{0, r - 1}; }}));

// Stands apart from the Wipe fixture, whose tests expect a transition for each style. It also
// hands over the faces as objects instead of paths.
TEST(WipeNone, WithoutAStyleTheTextureGoesStraightToTheMainFace) {
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* holder = s.CreateObject("Sign");
  holder->SetActive(false);
  GameObject* front = Face(s, "Front", holder->transform());
  GameObject* back = Face(s, "Back", holder->transform());
  auto* c = holder->AddComponent<AssignTextureTransitionController>();
  c->textureObject = front;
  c->altTextureObject = back;
  c->textureImages = {Texture::Solid({1, 0, 0, 1}), Texture::Solid({0, 1, 0, 1})};
  c->assignedStyle = Style::None;
  holder->SetActive(true);
  w.Step(kFrame);
  c->AssignTexture(1);
  // Without a style the faces do not take turns: the second texture replaces the first on the
  // front face and the back stays hidden.
  EXPECT_EQ(MainTex(front), c->textureImages[1].get());
  EXPECT_FALSE(back->activeSelf());
  EXPECT_FALSE(c->IsTransiting());
}

// ------------------------------------------------------------------ spinner

class Spinner : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::ResetForTesting();
    cam = s.CreateObject("Camera");
    cam->AddComponent<Camera>();
    item = s.CreateObject("Windmill");
    // Ten units along +z puts the item in view of the camera, which stands at the origin and faces
    // that way.
    item->transform()->SetPosition({0, 0, 10});
    item->AddComponent<MeshRenderer>()->mesh = Mesh::Box();
  }
  SpinController* Make() { return item->AddComponent<SpinController>(); }
  // Steps `n` frames after the first (whose visibility is only known once it has been drawn).
  void Run(int n) {
    for (int i = 0; i < n; ++i) w.Step(kFrame);
  }
  // Gives the angle between two rotations, 0 to 180 degrees. The absolute value is needed because
  // q and -q are the same rotation, and the cap at 1 keeps rounding from pushing acos out of its
  // domain into NaN. For a turn of 120 degrees the dot product is 0.5, acos gives 60 and doubling
  // restores 120.
  static float Between(const Quat& a, const Quat& b) {
    float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return 2 * std::acos(std::min(1.0f, d)) * kRad2Deg;
  }
  World w;
  Scene& s = w.CreateEmptyScene();
  // Visibility comes from drawing, so the spinner tests need a render system in the world.
  RenderSystem& rs = w.Ensure<RenderSystem>();
  GameObject* cam = nullptr;
  GameObject* item = nullptr;
};

TEST_F(Spinner, TurnsOneHundredTwentyDegreesPerSecondAtTwentyRpm) {
  auto* sp = Make();
  EXPECT_FLOAT_EQ(sp->GetRPM(), 20);
  Run(1);
  ASSERT_TRUE(sp->IsVisible());
  // Taken after the first frame, because a spinner not yet drawn does not count as visible. From
  // here 60 frames make one second, and 20 turns a minute times 360 / 60 is 120 degrees.
  const Quat before = item->transform()->rotation();
  Run(60);
  const Quat want = before * math::Euler(0, 120, 0);
  EXPECT_LT(Between(item->transform()->rotation(), want), 0.05f);
  // Positive turns are clockwise seen from above: forward swings towards +x.
  EXPECT_GT(item->transform()->forward().x, 0.8f);
}

TEST_F(Spinner, DoesNotTurnOffScreenPausedOrStopped) {
  auto* sp = Make();
  Run(1);
  const Quat start = item->transform()->rotation();

  cam->transform()->SetEulerAngles({0, 180, 0});
  // The first of these frames still acts on the visibility drawn before the camera turned, so the
  // item may move by one frame's worth, 120 / 60 = 2 degrees. Only then is it known to be out of
  // view.
  Run(2);
  EXPECT_FALSE(sp->IsVisible());
  const Quat offScreen = item->transform()->rotation();
  EXPECT_LT(Between(offScreen, start), 2.1f) << "at most the frame before the camera's turn was drawn";
  Run(30);
  EXPECT_LT(Between(item->transform()->rotation(), offScreen), 1e-3f);

  cam->transform()->SetEulerAngles({0, 0, 0});
  // One frame is drawn with the camera facing the item again, so that the pause check below does
  // not pass merely because the item is out of view.
  Run(1);
  ASSERT_TRUE(sp->IsVisible());
  Time::SetTimeScale(0);
  Quat paused = item->transform()->rotation();
  Run(30);
  Time::SetTimeScale(1);
  EXPECT_LT(Between(item->transform()->rotation(), paused), 1e-3f);

  sp->Stop();
  EXPECT_TRUE(sp->IsStopped());
  Quat stopped = item->transform()->rotation();
  Run(30);
  EXPECT_LT(Between(item->transform()->rotation(), stopped), 1e-3f);
  sp->Resume();
  Run(30);
  // Thirty frames at 2 degrees each give 60, so the time spent stopped is not made up for on
  // resuming.
  EXPECT_NEAR(Between(item->transform()->rotation(), stopped), 60, 0.1f);
}

TEST_F(Spinner, LocalAndWorldAxesDiffer) {
  struct Case {
    SpinController::Axis axis;
    bool local;
    Vec3 dir;
  };
  // The tilt is what tells the two spaces apart: from an unrotated start, local and world turns
  // would give the same result.
  const Quat tilt = math::Euler(30, 0, 40);
  for (const Case& k : {Case{SpinController::Axis::X, true, {1, 0, 0}}, Case{SpinController::Axis::Y, true, {0, 1, 0}},
                        Case{SpinController::Axis::Z, true, {0, 0, 1}}, Case{SpinController::Axis::X, false, {1, 0, 0}},
                        Case{SpinController::Axis::Z, false, {0, 0, 1}}}) {
    GameObject* go = s.CreateObject("Rotor");
    go->transform()->SetPosition({0, 0, 10});
    go->transform()->SetRotation(tilt);
    go->AddComponent<MeshRenderer>()->mesh = Mesh::Box();
    auto* sp = go->AddComponent<SpinController>();
    sp->SetSpinningAxis(k.axis);
    sp->SetRelativeToLocalSpace(k.local);
    sp->SetRPM(10);  // 60 degrees per second
    Run(1);
    const Quat before = go->transform()->rotation();
    Run(30);
    const Quat turn = math::AngleAxis(30, k.dir);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    // Thirty frames at 60 degrees per second make the 30 degrees of `turn`.
    const Quat want = k.local ? before * turn : turn * before;
    EXPECT_LT(Between(go->transform()->rotation(), want), 0.05f) << int(k.axis) << " local " << k.local;
    // The old rotor goes before the next case is built, and the extra frame lets the destruction
    // take effect.
    Component::Destroy(go);
    Run(1);
  }
}

TEST_F(Spinner, TurnsTheNamedPartOnlyAndAnUnknownAxisNothing) {
  GameObject* blades = s.CreateObject("Blades", item->transform());
  auto* sp = Make();
  sp->spinningItemPath = "Blades";
  Run(31);
  // About half a second at 120 degrees per second gives some 60 degrees; the bound of 50 leaves
  // room for the first frame.
  EXPECT_GT(Between(blades->transform()->localRotation(), math::Identity()), 50);
  EXPECT_LT(Between(item->transform()->rotation(), math::Identity()), 1e-3f);

  // The cast yields a value outside X, Y and Z. The spinner must then hold still rather than fall
  // back to some axis.
  sp->SetSpinningAxis(static_cast<SpinController::Axis>(5));
  Quat held = blades->transform()->localRotation();
  Run(10);
  EXPECT_LT(Between(blades->transform()->localRotation(), held), 1e-3f);
}

TEST_F(Spinner, WithoutARendererItAlwaysCountsAsSeen) {
  GameObject* bare = s.CreateObject("Bare");
  bare->transform()->SetPosition({0, 0, -50});  // behind the camera
  auto* sp = bare->AddComponent<SpinController>();
  Run(31);
  EXPECT_TRUE(sp->IsVisible());
  EXPECT_GT(Between(bare->transform()->rotation(), math::Identity()), 50);
}

TEST_F(Spinner, LoopsItsSoundFromTheStartAndStoppingKeepsItPlaying) {
  // Only this spinner test needs an audio system; without one the source would have nothing to
  // play it.
  w.Ensure<AudioSystem>();
  auto* src = item->AddComponent<AudioSource>();
  auto* sp = Make();
  sp->spinningSound = AudioClip::Create("whirr", std::vector<float>(4410, 0.1f));
  Run(1);
  EXPECT_EQ(src->clip, sp->spinningSound);
  EXPECT_TRUE(src->loop);
  EXPECT_TRUE(src->isPlaying());
  // Stop() halts the turning only; the looped sound is left alone and still plays a second later.
  sp->Stop();
  Run(60);
  EXPECT_TRUE(src->isPlaying());
}

// ------------------------------------------------------------------ periodic action

class Periodic : public ::testing::Test {
 protected:
  // The listeners are attached before the first step, so they also hear a start that comes in the
  // very first frame.
  PeriodicAction* Make(float period, float ratio, bool autoStart = true) {
    // Scene values are in place before the component is created.
    GameObject* tmpl = s.CreateTemplate("Fountain");
    auto* pa = tmpl->AddComponent<PeriodicAction>();
    pa->period = period;
    pa->runRatio = ratio;
    pa->autoStart = autoStart;
    GameObject* live = w.Instantiate(tmpl);
    auto* a = live->GetComponent<PeriodicAction>();
    a->ActionStart.AddListener(nullptr, [this] { starts.push_back(Time::time()); });
    // Ends are stamped with real time because they can arrive during a pause, when game time
    // stands still. The two clocks may be compared only while no pause has come before the moments
    // in question.
    a->ActionEnd.AddListener(nullptr, [this] { ends.push_back(Time::real()); });
    return a;
  }
  void RunSeconds(double secs) {
    const int n = static_cast<int>(secs * 60 + 0.5);
    for (int i = 0; i < n; ++i) w.Step(kFrame);
  }
  // The time scale is static, so it is restored here even when a failed ASSERT leaves the pause
  // test early.
  void TearDown() override { Time::SetTimeScale(1); }
  World w;
  Scene& s = w.CreateEmptyScene();
  std::vector<double> starts, ends;
};

TEST_F(Periodic, StartsEveryPeriodAndEndsARunRatioLater) {
  // A ratio of 0.6 of 5 s makes each action last 3 s: starts near 0, 5 and 10, ends near 3, 8 and
  // 13. At 12 s the third action is therefore still running.
  PeriodicAction* a = Make(5, 0.6f);
  RunSeconds(12);
  const double t0 = kFrame;  // the first frame starts it
  ASSERT_EQ(starts.size(), 3u);
  ASSERT_EQ(ends.size(), 2u);  // the third ends at 13 s
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(starts[i], t0 + 5 * i, 0.02) << i;
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(ends[i], starts[i] + 3, 0.02) << i;
  EXPECT_TRUE(a->IsInAction());
  RunSeconds(1.1);
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_NEAR(ends[2], starts[2] + 3, 0.02);
  EXPECT_FALSE(a->IsInAction());
}

TEST_F(Periodic, APendingEndArrivesDuringAPauseButNoNewStart) {
  Make(5, 0.6f);
  RunSeconds(6);  // second start at 5, its end due at 8 real
  ASSERT_EQ(starts.size(), 2u);
  Time::SetTimeScale(0);
  // Real time goes from 6 to 16 while game time stays at 6. The end due at 8 is counted in real
  // time and arrives; the start due at 10 is counted in game time and must wait.
  RunSeconds(10);
  EXPECT_EQ(starts.size(), 2u);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_NEAR(ends[1], starts[1] + 3, 0.02);
  Time::SetTimeScale(1);
  // Game time runs on from 6 to 10.1, just past the third start.
  RunSeconds(4.1);  // game time reaches 10 again
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_NEAR(starts[2], kFrame + 10, 0.02);
}

TEST_F(Periodic, FullRatioNeverEndsZeroRatioNeverStarts) {
  struct Case {
    float ratio;
    size_t starts;
    bool inAction;
  };
  // The ratio is clamped to 0..1 in the field itself, so 1.7 behaves as 1 and -0.5 as 0. At 1 the
  // starts keep their rhythm without an end between them, and IsInAction() stays true.
  for (const Case& k : {Case{1.0f, 3, true}, Case{1.7f, 3, true}, Case{0.0f, 0, false}, Case{-0.5f, 0, false}}) {
    starts.clear();
    ends.clear();
    PeriodicAction* a = Make(5, k.ratio);
    RunSeconds(12);
    EXPECT_EQ(starts.size(), k.starts) << k.ratio;
    EXPECT_TRUE(ends.empty()) << k.ratio;
    EXPECT_EQ(a->IsInAction(), k.inAction) << k.ratio;
    EXPECT_GE(a->runRatio, 0.0f);
    EXPECT_LE(a->runRatio, 1.0f);
    // The listeners of all cases write to the same two vectors, so the old action must be gone
    // before the next one is counted.
    Component::Destroy(a->gameObject());
    w.Step(kFrame);
  }
}

TEST_F(Periodic, PlayAndStopGateTheStartsOnly) {
  PeriodicAction* a = Make(5, 0.6f, /*autoStart=*/false);
  RunSeconds(6);
  EXPECT_FALSE(a->IsRunning());
  EXPECT_TRUE(starts.empty());
  a->Play();
  // The repeating call keeps its rhythm while starts are held back, so Play() at 6 s does not
  // start anything at once but lets the call at 10 s through.
  RunSeconds(5);  // the repeating call comes at 10
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_NEAR(starts[0], kFrame + 10, 0.02);
  a->Stop();
  // Stop() came at 11 s, in the middle of the action from 10 to 13. Running on to 21 s covers that
  // end and the calls at 15 and 20, neither of which may start anything.
  RunSeconds(10);
  EXPECT_EQ(starts.size(), 1u);
  ASSERT_EQ(ends.size(), 1u) << "an action under way still ends";
  EXPECT_FALSE(a->IsInAction());
}

}  // namespace
}  // namespace fw::game
