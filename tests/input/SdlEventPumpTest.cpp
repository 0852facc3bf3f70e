// The window's event pump, on SDL's own queue without a window: what it takes out of the queue
// reaches Input and Screen, and what it queues for a script comes back out like the real mouse.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/SdlEventPump.h"
#include "engine/platform/Screen.h"

using namespace fw;

namespace {

class SdlEventPumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Input::Reset();
    Screen::SetSize(1000, 500);
  }
  void TearDown() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    Input::Reset();
    Screen::ResetForTesting();
  }
  static void Frame() { Input::BeginFrame(Screen::height()); }
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  int toggles = 0;
  SdlEventPump pump{nullptr, [this] { ++toggles; }};
};

SDL_Event KeyDown(SDL_Keycode sym, Uint16 mod, bool repeat) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

TEST_F(SdlEventPumpTest, QueuedTapComesBackAsTheLeftButtonAtItsPlace) {
  pump.QueuePointerMove(100, 50);
  EXPECT_TRUE(pump.Pump());
  Frame();
  EXPECT_EQ(Input::mousePosition(), Vec3(100, 450, 0));
  EXPECT_FALSE(Input::GetMouseButton(0));

  pump.QueuePointerButton(30, 40, true);
  EXPECT_TRUE(pump.Pump());
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vec3(30, 460, 0));

  pump.QueuePointerButton(31, 41, false);
  pump.Pump();
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), Vec3(31, 459, 0));
  // Nothing is left behind in the queue for the next frame.
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
}

TEST_F(SdlEventPumpTest, FullscreenKeys) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    bool repeat;
    int toggles;
  } cases[] = {
      {SDLK_F11, KMOD_NONE, false, 1},   {SDLK_RETURN, KMOD_LALT, false, 1}, {SDLK_RETURN, KMOD_RALT, false, 1},
      {SDLK_RETURN, KMOD_NONE, false, 0}, {SDLK_F11, KMOD_NONE, true, 0},    {SDLK_F10, KMOD_NONE, false, 0},
  };
  for (const Case& c : cases) {
    toggles = 0;
    Push(KeyDown(c.sym, c.mod, c.repeat));
    pump.Pump();
    EXPECT_EQ(toggles, c.toggles) << SDL_GetKeyName(c.sym) << " mod " << c.mod << " repeat " << c.repeat;
  }
  // The key itself still reaches the game.
  Push(KeyDown(SDLK_F11, KMOD_NONE, false));
  pump.Pump();
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::F11));
}

TEST_F(SdlEventPumpTest, ResizeSetsTheScreenAndCloseEndsTheRun) {
  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resize.window.data1 = 640;
  resize.window.data2 = 360;
  Push(resize);
  EXPECT_TRUE(pump.Pump());
  EXPECT_EQ(Screen::width(), 640);
  EXPECT_EQ(Screen::height(), 360);

  // What was queued behind the close still goes in during that frame.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  pump.QueuePointerButton(5, 6, true);
  EXPECT_FALSE(pump.Pump());
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(pump.Pump());
}

}  // namespace
