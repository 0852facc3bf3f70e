/*
 * Translates one SDL event at a time into calls on Input. Keys and mouse buttons are mapped to the
 * engine's own codes, and finger positions are scaled from SDL's 0 to 1 range to window units. The
 * finger table is the only state kept between events: a finger gets its number on touching down,
 * keeps it while it moves and gives it up when lifted.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include <map>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

namespace fw {

namespace {

KeyCode KeyOf(SDL_Keycode k) {
  // Needs the KeyCode letters to be consecutive, as SDL's are: SDLK_c is 2 past SDLK_a and gives A
  // + 2. The digits and function keys below rely on the same.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
  }
}

int MouseButtonOf(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    // Other buttons have no number here, and the caller drops their events.
    default: return -1;
  }
}

// SDL finger ids are arbitrary 64-bit numbers; the game sees small ids, reused once free.
std::map<SDL_FingerID, int>& Fingers() {
  static std::map<SDL_FingerID, int> m;
  return m;
}
// Returns the number of a known finger. An unknown one gets a number only if `create` is set, else
// -1, so a move or lift without a touch-down before it is ignored.
int FingerIndex(SDL_FingerID id, bool create) {
  auto& m = Fingers();
  if (auto it = m.find(id); it != m.end()) return it->second;
  if (!create) return -1;
  auto used = [&](int n) {
    for (auto& kv : m)
      if (kv.second == n) return true;
    return false;
  };
  // The lowest free number: with 0 and 2 taken, the next finger gets 1.
  int n = 0;
  while (used(n)) ++n;
  m[id] = n;
  return n;
}

// Prefers the size of the window the event names, in the units mouse positions use. Screen's size
// stands in when the id finds no window or a side is 0.
void WindowSize(Uint32 windowId, float& w, float& h) {
  w = static_cast<float>(Screen::width());
  h = static_cast<float>(Screen::height());
  if (SDL_Window* win = SDL_GetWindowFromID(windowId)) {
    int iw = 0, ih = 0;
    SDL_GetWindowSize(win, &iw, &ih);
    if (iw > 0 && ih > 0) {
      w = static_cast<float>(iw);
      h = static_cast<float>(ih);
    }
  }
}

}  // namespace

void FeedSdlEvent(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // SDL repeats key-down while a key is held; Input gets one press per hold.
      if (ev.key.repeat) return;
      Input::FeedKey(KeyOf(ev.key.keysym.sym), ev.type == SDL_KEYDOWN);
      return;
    case SDL_TEXTINPUT:
      Input::FeedText(ev.text.text);
      return;
    case SDL_MOUSEMOTION:
      // Mouse events that SDL makes up from touches: Input does that itself.
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
      Input::FeedMouseMove(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID) return;
      const int b = MouseButtonOf(ev.button.button);
      if (b < 0) return;
      // The position goes first, so the press or release lands where it happened even if no motion
      // event came before.
      Input::FeedMouseMove(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
      Input::FeedMouseButton(b, ev.type == SDL_MOUSEBUTTONDOWN);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      float w, h;
      WindowSize(ev.tfinger.windowID, w, h);
      const int id = FingerIndex(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
      if (id < 0) return;
      const TouchPhase phase = ev.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : ev.type == SDL_FINGERUP ? TouchPhase::Ended
                                                         : TouchPhase::Moved;
      // On a window 800 wide, x = 0.25 becomes 200.
      Input::FeedTouch(id, phase, ev.tfinger.x * w, ev.tfinger.y * h);
      // Erased only at the lift, which frees the number for the next finger.
      if (ev.type == SDL_FINGERUP) Fingers().erase(ev.tfinger.fingerId);
      return;
    }
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Input::FeedFocus(true);
      else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::FeedFocus(false);
      return;
    default:
      return;
  }
}

}  // namespace fw
