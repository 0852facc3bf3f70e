/*
 * Feeds raw input events into the static Input state and reads them back through its getters. The
 * Feed calls only queue: BeginFrame applies what was queued, so each check follows a Frame() or a
 * World step. Presses, releases and touch phases are then followed frame by frame, including
 * several events that arrive before one frame. Fed coordinates count from the top-left and read
 * coordinates from the bottom-left, which is why BeginFrame takes the screen height. The last
 * tests let systems in a World apply the input, and check focus calls and that two callers in one
 * step do not apply it twice.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"

using namespace fw;

namespace {

// Frame() passes this height for the vertical flip, so a fed y of 50 reads back as 720 - 50 = 670.
constexpr int kH = 720;

class InputTest : public ::testing::Test {
 protected:
  // Input is shared by the whole process, so a key left held or an event left queued would
  // otherwise carry over into the next test.
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  // One frame of input, as the frame loop applies it.
  static void Frame() { Input::BeginFrame(kH); }
};

// Bundles the three answers so that one comparison checks them together: {true, true, false} is
// the frame of the press, {true, false, false} a later held frame, {false, false, true} the frame
// of the release.
struct Flags {
  bool held, down, up;
  bool operator==(const Flags&) const = default;
};
// GoogleTest finds this operator through the argument's type and uses it to print both sides of a
// failed comparison.
std::ostream& operator<<(std::ostream& o, const Flags& f) {
  return o << "{held " << f.held << ", down " << f.down << ", up " << f.up << "}";
}
Flags KeyFlags(KeyCode k) { return {Input::GetKey(k), Input::GetKeyDown(k), Input::GetKeyUp(k)}; }
Flags ButtonFlags(const char* n) { return {Input::GetButton(n), Input::GetButtonDown(n), Input::GetButtonUp(n)}; }
Flags MouseFlags(int b) { return {Input::GetMouseButton(b), Input::GetMouseButtonDown(b), Input::GetMouseButtonUp(b)}; }

TEST_F(InputTest, KeyDownAndUpLastExactlyOneFrame) {
  Input::FeedKey(KeyCode::A, true);
  EXPECT_EQ(KeyFlags(KeyCode::A), (Flags{false, false, false})) << "nothing before the frame applies it";
  Frame();
  EXPECT_EQ(KeyFlags(KeyCode::A), (Flags{true, true, false}));
  Frame();
  EXPECT_EQ(KeyFlags(KeyCode::A), (Flags{true, false, false}));
  Input::FeedKey(KeyCode::A, true);  // a key repeat changes nothing
  Frame();
  EXPECT_EQ(KeyFlags(KeyCode::A), (Flags{true, false, false}));
  Input::FeedKey(KeyCode::A, false);
  Frame();
  EXPECT_EQ(KeyFlags(KeyCode::A), (Flags{false, false, true}));
  Frame();
  EXPECT_EQ(KeyFlags(KeyCode::A), (Flags{false, false, false}));
  // B was never fed, so what happened to A must not show on another key.
  EXPECT_EQ(KeyFlags(KeyCode::B), (Flags{false, false, false}));
}

TEST_F(InputTest, PressAndReleaseBetweenTwoFramesAreSeenInTurn) {
  // A quick click whose press and release arrive before one frame: the press is not lost.
  Input::FeedMouseMove(100, 100);
  // These four events need three frames: the button press, then its release together with the
  // Escape press, then the Escape release. A second change of the same button or key waits for the
  // next frame, and whatever is queued behind it waits as well.
  Input::FeedMouseButton(0, true);
  Input::FeedMouseButton(0, false);
  Input::FeedKey(KeyCode::Escape, true);
  Input::FeedKey(KeyCode::Escape, false);
  Frame();
  EXPECT_EQ(MouseFlags(0), (Flags{true, true, false}));
  EXPECT_EQ(ButtonFlags("Fire1"), (Flags{true, true, false}));
  Frame();
  EXPECT_EQ(ButtonFlags("Fire1"), (Flags{false, false, true}));
  EXPECT_EQ(ButtonFlags("Cancel"), (Flags{true, true, false})) << "events keep their order";
  Frame();
  EXPECT_EQ(ButtonFlags("Cancel"), (Flags{false, false, true}));
  Frame();
  EXPECT_EQ(ButtonFlags("Cancel"), (Flags{false, false, false}));
}

// Each row feeds one press and reads one button name. Held and down share the expected value
// because the check is made in the very frame of the press, and an unknown name reads as not
// pressed.
TEST_F(InputTest, NamedButtons) {
  struct Case {
    const char* what;
    std::function<void()> press;
    const char* button;
    bool expected;
  } cases[] = {
      {"left mouse", [] { Input::FeedMouseButton(0, true); }, "Fire1", true},
      {"right mouse", [] { Input::FeedMouseButton(1, true); }, "Fire1", false},
      {"a real touch", [] { Input::FeedTouch(3, TouchPhase::Began, 10, 10); }, "Fire1", true},
      {"escape", [] { Input::FeedKey(KeyCode::Escape, true); }, "Cancel", true},
      {"escape", [] { Input::FeedKey(KeyCode::Escape, true); }, "Fire1", false},
      {"space", [] { Input::FeedKey(KeyCode::Space, true); }, "Cancel", false},
      {"left mouse", [] { Input::FeedMouseButton(0, true); }, "Cancel", false},
      {"escape", [] { Input::FeedKey(KeyCode::Escape, true); }, "No Such Button", false},
  };
  for (auto& c : cases) {
    // Rows never release what they press. Without the reset, the left mouse button of the first
    // row would still hold Fire1 in the second, which expects false.
    Input::Reset();
    c.press();
    Frame();
    EXPECT_EQ(Input::GetButton(c.button), c.expected) << c.what << " -> " << c.button;
    EXPECT_EQ(Input::GetButtonDown(c.button), c.expected) << c.what << " -> " << c.button;
  }
}

TEST_F(InputTest, MouseAsTouchMakesFingerZeroAndFire1) {
  Input::SetMouseAsTouch(true);
  Input::FeedMouseMove(50, 50);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0) << "moving without a press is no touch";

  Input::FeedMouseButton(0, true);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(50, kH - 50));
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));

  // From (50, 50) to (80, 40) is 30 to the right and 10 towards the top, so the flipped delta is
  // (30, 10).
  Input::FeedMouseMove(80, 40);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(30, 10));
  EXPECT_TRUE(Input::GetButton("Fire1"));
  EXPECT_FALSE(Input::GetButtonDown("Fire1"));

  Input::FeedMouseButton(0, false);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetButtonUp("Fire1"));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);

  // Switched off only after the earlier touch has ended and left the list, so the count of 0 below
  // is about the new press alone.
  Input::SetMouseAsTouch(false);
  Input::FeedMouseButton(0, true);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0) << "a plain mouse makes no touches";
  EXPECT_TRUE(Input::GetButton("Fire1"));
}

TEST_F(InputTest, TouchPhasesAndDeltas) {
  Input::FeedTouch(7, TouchPhase::Began, 10, 700);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 7);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_EQ(t.position, Vec2(10, 20)) << "top-left 700 on a 720 screen is 20 from the bottom";
  EXPECT_EQ(t.deltaPosition, Vec2(0, 0));

  // A frame without events for a finger that is still down turns its phase to Stationary.
  Frame();
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Stationary);
  EXPECT_EQ(t.deltaPosition, Vec2(0, 0));

  // Two moves before one frame: the delta is the whole movement since the last frame.
  Input::FeedTouch(7, TouchPhase::Moved, 20, 690);
  // The finger was last reported at (10, 20) and ends at (40, 70), which gives (30, 50). Counting
  // only this second move, from (20, 30), would give (20, 40).
  Input::FeedTouch(7, TouchPhase::Moved, 40, 650);
  Frame();
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.position, Vec2(40, 70));
  EXPECT_EQ(t.deltaPosition, Vec2(30, 50)) << "upward on the screen is +y";

  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 0));

  Input::FeedTouch(7, TouchPhase::Ended, 40, 650);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1) << "an ended touch is reported for one frame";
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetButtonUp("Fire1"));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetButton("Fire1"));
}

TEST_F(InputTest, TapWithinOneFrameStillBeginsAndEnds) {
  Input::FeedTouch(0, TouchPhase::Began, 5, 5);
  // The end waits for the next frame, because a finger shows a single phase per frame and Began
  // must not be skipped.
  Input::FeedTouch(0, TouchPhase::Ended, 5, 5);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, SeveralFingersKeepTheirIdsAndOrder) {
  Input::FeedTouch(0, TouchPhase::Began, 100, 100);
  Input::FeedTouch(1, TouchPhase::Began, 200, 100);
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  // The ended finger keeps index 0 for this one frame. After the next, finger 1 moves up from
  // index 1 to index 0, so a finger has to be followed by its fingerId and not by its index.
  Input::FeedTouch(0, TouchPhase::Ended, 100, 100);
  Input::FeedTouch(1, TouchPhase::Moved, 210, 100);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_TRUE(Input::GetButton("Fire1")) << "one finger still down";
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(Vec2(Input::mousePosition()), Vec2(210, kH - 100)) << "the pointer follows the first touch";
  EXPECT_EQ(Input::GetTouch(5).phase, TouchPhase::Began) << "out of range gives a default touch";
  // A move of a finger never seen going down is dropped.
  Input::FeedTouch(9, TouchPhase::Moved, 1, 1);
  Frame();
  EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputTest, MousePositionIsFromTheBottomLeft) {
  Input::FeedMouseMove(30, 100);
  Frame();
  EXPECT_EQ(Input::mousePosition(), Vec3(30, kH - 100, 0));
  Input::FeedMouseMove(0, 0);
  // Passes a different height than Frame() does. The flip is height minus y, so the top row reads
  // 480 and not 479.
  Input::BeginFrame(480);
  EXPECT_EQ(Input::mousePosition(), Vec3(0, 480, 0)) << "the screen height of the frame is used";
}

TEST_F(InputTest, AnyKeyCountsMouseButtonsAndTouches) {
  Frame();
  EXPECT_FALSE(Input::anyKey());
  Input::FeedMouseButton(1, true);
  Frame();
  EXPECT_TRUE(Input::anyKey());
  EXPECT_TRUE(Input::anyKeyDown());
  Frame();
  EXPECT_TRUE(Input::anyKey());
  EXPECT_FALSE(Input::anyKeyDown());
  Input::FeedMouseButton(1, false);
  // Released and touched before the same frame: the right button no longer counts, so only the
  // finger can keep anyKey true.
  Input::FeedTouch(0, TouchPhase::Began, 1, 1);
  Frame();
  EXPECT_TRUE(Input::anyKey()) << "a touch holds the simulated left button";
  Input::FeedTouch(0, TouchPhase::Ended, 1, 1);
  // Gives the finger's release a frame of its own, so the press seen by the last check can only
  // come from F5.
  Frame();
  Input::FeedKey(KeyCode::F5, true);
  Frame();
  EXPECT_TRUE(Input::anyKeyDown());
}

TEST_F(InputTest, TextIsForOneFrame) {
  Input::FeedText("ab");
  // Both pieces arrive before one frame and are joined in the order they were fed.
  Input::FeedText("中文");
  Frame();
  EXPECT_EQ(Input::inputString(), "ab中文");
  Frame();
  EXPECT_EQ(Input::inputString(), "");
}

// Upper and lower case are both accepted, some keys have more than one name ("up" and "UpArrow",
// "return" and "enter"), and an empty or unknown name gives None. No fixture is needed, since no
// input is fed.
TEST(KeyFromName, Names) {
  const std::pair<const char*, KeyCode> cases[] = {
      {"a", KeyCode::A},          {"W", KeyCode::W},           {"escape", KeyCode::Escape},
      {"Space", KeyCode::Space},  {"f11", KeyCode::F11},       {"F1", KeyCode::F1},
      {"up", KeyCode::UpArrow},   {"UpArrow", KeyCode::UpArrow}, {"return", KeyCode::Return},
      {"enter", KeyCode::Return}, {"0", KeyCode::Alpha0},      {"alpha9", KeyCode::Alpha9},
      {"left shift", KeyCode::LeftShift}, {"backspace", KeyCode::Backspace},
      {"", KeyCode::None},        {"f13", KeyCode::None},      {"nope", KeyCode::None},
  };
  for (auto& [name, k] : cases) EXPECT_EQ(KeyFromName(name), k) << name;
}

// ---------------------------------------------------------------- the system in the frame loop

class FocusProbe : public Component {
  FW_COMPONENT(FocusProbe)
 public:
  // Keeps each focus value in the order received, so a repeated or missing call shows up as a
  // different list.
  std::vector<bool> calls;
  // Stays true once an Update has seen the press, so it can be read after the step is over.
  bool downInUpdate = false;
  void OnApplicationFocus(bool f) override { calls.push_back(f); }
  void Update() override { downInUpdate = downInUpdate || Input::GetKeyDown(KeyCode::Space); }
};

// Three probes receive the same steps: one live, one disabled as a component, and one on an
// inactive object. Only the live one may hear about focus.
TEST_F(InputTest, SystemAppliesInputAndTellsLiveComponentsAboutFocus) {
  World w;
  Scene& s = w.CreateEmptyScene();
  w.Ensure<InputSystem>();
  // The step takes its height from Screen, so the y of 100 fed below reads as 600 - 100 = 500.
  Screen::SetSize(800, 600);
  auto* live = s.CreateObject("live")->AddComponent<FocusProbe>();
  auto* disabled = s.CreateObject("disabled")->AddComponent<FocusProbe>();
  disabled->SetEnabled(false);
  GameObject* off = s.CreateObject("off");
  auto* inactive = off->AddComponent<FocusProbe>();
  off->SetActive(false);

  Input::FeedKey(KeyCode::Space, true);
  Input::FeedMouseMove(0, 100);
  w.Step(1 / 60.f);
  EXPECT_TRUE(live->downInUpdate) << "input is applied before Update";
  EXPECT_EQ(Input::mousePosition().y, 500) << "with the screen's height";

  Input::FeedFocus(false);
  w.Step(1 / 60.f);
  Input::FeedFocus(false);  // no change: no call
  w.Step(1 / 60.f);
  Input::FeedFocus(true);
  w.Step(1 / 60.f);
  // Three focus events but two calls, since the repeated false changed nothing.
  EXPECT_EQ(live->calls, (std::vector<bool>{false, true}));
  EXPECT_TRUE(disabled->calls.empty());
  EXPECT_TRUE(inactive->calls.empty());
  // The fixture resets Input but not Screen, so the size set above has to be undone here.
  Screen::ResetForTesting();
}

// Another input-phase system that applies the frame's input too (as the UI's does).
class SecondCaller : public System {
 public:
  // Uses the slot number after Input's, so both systems live in the same World and act in the same
  // phase.
  explicit SecondCaller(World&) : System(SystemSlot(int(SystemSlot::Input) + 1)) {}
  void Step(Phase phase) override {
    if (phase == Phase::Input) Input::BeginFrameOnce(600);
  }
};

TEST_F(InputTest, BeginFrameOnceAppliesOncePerFrame) {
  World w;
  w.CreateEmptyScene();
  w.Ensure<InputSystem>();
  w.Ensure<SecondCaller>();  // a second caller in the same frame must not eat this frame's presses
  Input::FeedKey(KeyCode::Z, true);
  w.Step(1 / 60.f);
  // If the input were applied twice in the step, the second time would count as a new frame and Z
  // would be held but no longer down.
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Z));
}

}  // namespace
