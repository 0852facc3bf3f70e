/*
 * Polls SDL's queue until it is empty, acts on quit, resize and the fullscreen keys, and hands
 * each event on to FeedSdlEvent. The queueing methods push made-up mouse events into the same
 * queue, so they go through the same translation.
 */
#include "engine/input/SdlEventPump.h"

#include <SDL.h>

#include <utility>

#include "engine/input/SdlInput.h"
#include "engine/platform/Screen.h"

namespace fw {

namespace {

bool IsFullscreenKey(const SDL_KeyboardEvent& key) {
  // Without the repeat check, holding the key would switch the mode over and over.
  return !key.repeat &&
         (key.keysym.sym == SDLK_F11 || (key.keysym.sym == SDLK_RETURN && (key.keysym.mod & KMOD_ALT)));
}

void PushMouse(Uint32 windowId, Uint32 type, float x, float y) {
  // Zeroed, so `which` is 0 and not SDL_TOUCH_MOUSEID; FeedSdlEvent would drop the event
  // otherwise.
  SDL_Event ev{};
  if (type == SDL_MOUSEMOTION) {
    ev.motion.type = type;
    ev.motion.windowID = windowId;
    // The cast cuts towards zero: 10.9 becomes 10.
    ev.motion.x = static_cast<Sint32>(x);
    ev.motion.y = static_cast<Sint32>(y);
  } else {
    ev.button.type = type;
    ev.button.windowID = windowId;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ev.button.clicks = 1;
    ev.button.x = static_cast<Sint32>(x);
    ev.button.y = static_cast<Sint32>(y);
  }
  SDL_PushEvent(&ev);
}

}  // namespace

SdlEventPump::SdlEventPump(SDL_Window* window, std::function<void()> toggleFullscreen)
    : windowId_(window ? SDL_GetWindowID(window) : 0), toggleFullscreen_(std::move(toggleFullscreen)) {}

bool SdlEventPump::Pump() {
  bool open = true;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    // The loop goes on after a quit, so the events behind it still reach Input.
    if (ev.type == SDL_QUIT) open = false;
    if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
      Screen::SetSize(ev.window.data1, ev.window.data2);
    if (ev.type == SDL_KEYDOWN && IsFullscreenKey(ev.key) && toggleFullscreen_) toggleFullscreen_();
    FeedSdlEvent(ev);
  }
  return open;
}

void SdlEventPump::QueuePointerMove(float x, float y) { PushMouse(windowId_, SDL_MOUSEMOTION, x, y); }

void SdlEventPump::QueuePointerButton(float x, float y, bool down) {
  PushMouse(windowId_, SDL_MOUSEMOTION, x, y);
  PushMouse(windowId_, down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, x, y);
}

}  // namespace fw
