/*
 * Hands SDL events built by hand to FeedSdlEvent and checks what Input reports after the next
 * frame. No window or event queue is involved. The fixture sets the screen to 1000 by 500, which
 * gives the scale for finger positions and the height for the vertical flip.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/Screen.h"

using namespace fw;

namespace {

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    Screen::SetSize(1000, 500);
  }
  void TearDown() override {
    Input::Reset();
    Screen::ResetForTesting();
  }
  static void Frame() { Input::BeginFrame(Screen::height()); }
};

SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
// A which of 0 stands for an ordinary mouse here; SDL_TOUCH_MOUSEID marks a mouse event that SDL
// made from a touch.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}
// SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

TEST_F(SdlInputTest, KeysAndRepeats) {
  const std::pair<SDL_Keycode, KeyCode> cases[] = {
      {SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},          {SDLK_5, KeyCode::Alpha5},
      {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_KP_ENTER, KeyCode::Return}, {SDLK_F12, KeyCode::F12},
      {SDLK_BACKSPACE, KeyCode::Backspace}, {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_RSHIFT, KeyCode::RightShift},
  };
  for (auto& [sym, k] : cases) {
    Input::Reset();
    FeedSdlEvent(Key(SDL_KEYDOWN, sym));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(k)) << SDL_GetKeyName(sym);
    FeedSdlEvent(Key(SDL_KEYUP, sym));
    FeedSdlEvent(Key(SDL_KEYDOWN, sym, true));  // a late repeat must not press it again
    Frame();
    // The second frame matters: a repeat taken for a press would wait behind the release and show
    // only now.
    Frame();
    EXPECT_FALSE(Input::GetKey(k)) << SDL_GetKeyName(sym);
  }
}

TEST_F(SdlInputTest, MouseButtonsAndTouchMadeMouseEvents) {
  FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 100));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::mousePosition(), Vec3(10, 400, 0));
  // SDL's own mouse events made from touches are ignored: Input makes those itself.
  FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 50, SDL_TOUCH_MOUSEID));
  Frame();
  EXPECT_FALSE(Input::GetMouseButton(0));
  // Had the ignored event come through, the pointer would be at (50, 450).
  EXPECT_EQ(Input::mousePosition(), Vec3(10, 400, 0));
}

TEST_F(SdlInputTest, FingersInWindowPixelsWithSmallIds) {
  // SDL's ids can be any number, so fingers get small ones in order of arrival: 987654321 becomes
  // 0 and 42 becomes 1. The position is 0.5 * 1000 = 500 and 500 - 0.2 * 500 = 400.
  FeedSdlEvent(Finger(SDL_FINGERDOWN, 987654321, 0.5f, 0.2f));
  FeedSdlEvent(Finger(SDL_FINGERDOWN, 42, 0.1f, 0.9f));
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(500, 400));
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  FeedSdlEvent(Finger(SDL_FINGERMOTION, 42, 0.2f, 0.9f));
  FeedSdlEvent(Finger(SDL_FINGERUP, 987654321, 0.5f, 0.2f));
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vec2(100, 0));
  // The freed id goes to the next new finger.
  FeedSdlEvent(Finger(SDL_FINGERDOWN, 7, 0, 0));
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  // Finger 42 kept id 1 and moved up to index 0, so the new finger sits behind it at index 1 with
  // the freed id 0.
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
}

TEST_F(SdlInputTest, TextAndFocus) {
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  std::strcpy(t.text.text, "é");
  FeedSdlEvent(t);
  SDL_Event f{};
  f.type = SDL_WINDOWEVENT;
  f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  FeedSdlEvent(f);
  Frame();
  EXPECT_EQ(Input::inputString(), "é");
  // A focusChange of 0 is the change to unfocused seen in this frame, while focused() is the state
  // it leaves.
  EXPECT_EQ(Input::focusChange(), 0);
  EXPECT_FALSE(Input::focused());
}

}  // namespace
