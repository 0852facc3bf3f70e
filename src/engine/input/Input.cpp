/*
 * Turns key, mouse, touch, text and focus events into a state that stays fixed for a whole frame.
 * The feed functions only append to one queue; BeginFrame keeps last frame's keys and buttons as
 * the previous state, then applies queued events in order until one has to wait for a later frame.
 * Queries read the result, and find presses and releases by comparing current with previous state.
 * All of it lives in one process-wide State without a lock, so feeding, applying and querying have
 * to take turns.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <unordered_map>

#include "engine/core/Time.h"

namespace fw {

namespace {

// Count follows the last real key, so a key's enum value is also its index in the key arrays; a
// new key has to go before it.
constexpr int kKeys = static_cast<int>(KeyCode::Count);
constexpr int kMouseButtons = 3;

enum class EvKind { Key, MouseMove, MouseButton, Touch, Text, Focus };

// Each kind fills only the fields it needs. `down` also carries gained or lost for Focus, and
// `yTop` stays measured from the top until BeginFrame, where the screen height is known.
struct Ev {
  EvKind kind = EvKind::Key;
  int code = 0;  // key, mouse button or finger id
  bool down = false;
  float x = 0, yTop = 0;
  TouchPhase phase = TouchPhase::Began;
  std::string text;
};

struct TouchRec {
  Touch t;
  Vec2 frameStart{0, 0};   // position at the start of this frame, for the delta
  bool beganThisFrame = false;
  bool ended = false;      // reported this frame as Ended/Canceled, removed at the next
  float sinceChange = 0;
};

struct State {
  std::deque<Ev> queue;
  bool mouseAsTouch = false;
  bool feedMouse0 = false;  // the mouse's left button as fed (for mouse-as-touch)
  // The last fed pointer position, which can be ahead of `mousePos` while moves are still queued.
  // A button event carries no position, so the touch made from it takes this one.
  float feedX = 0, feedYTop = 0;

  std::array<bool, kKeys> key{}, keyPrev{};
  // Buttons as the device reported them. Kept apart from `mouse` so that a touch holding button 0
  // never looks like a physical press and is gone as soon as the touch ends.
  std::array<bool, kMouseButtons> mousePhysical{};
  std::array<bool, kMouseButtons> mouse{}, mousePrev{};  // with touches simulating button 0
  Vec2 mousePos{0, 0};
  std::vector<TouchRec> touches;
  std::string text;
  bool focused = true;
  int focusChange = -1;
  long long appliedFrame = -1;
};

// Made on first use. Reset assigns into this same object, so references to it stay valid.
State& S() {
  static State s;
  return s;
}

// The lower bound shuts out KeyCode::None, so a named button without a key gives false here and
// only its mouse half counts.
bool Held(int k) { return k > 0 && k < kKeys && S().key[k]; }
bool Down(int k) { return k > 0 && k < kKeys && S().key[k] && !S().keyPrev[k]; }
bool Up(int k) { return k > 0 && k < kKeys && !S().key[k] && S().keyPrev[k]; }

// Named buttons: each is either a mouse button or a key (or both).
struct NamedButton {
  const char* name;
  int mouse;  // -1 none
  KeyCode key;
};
constexpr NamedButton kButtons[] = {
    {"Fire1", 0, KeyCode::None},   {"Fire2", 1, KeyCode::None},          {"Fire3", 2, KeyCode::None},
    {"Cancel", -1, KeyCode::Escape}, {"Submit", -1, KeyCode::Return}, {"Jump", -1, KeyCode::Space},
};
const NamedButton* FindButton(const std::string& name) {
  for (auto& b : kButtons)
    if (name == b.name) return &b;
  return nullptr;
}

bool MouseHeld(int b) { return b >= 0 && b < kMouseButtons && S().mouse[b]; }
// MouseHeld comes first because it also checks the range before `mousePrev` is indexed.
bool MouseDown(int b) { return MouseHeld(b) && !S().mousePrev[b]; }
bool MouseUp(int b) { return b >= 0 && b < kMouseButtons && !S().mouse[b] && S().mousePrev[b]; }

// The pointer goes into the `touches` vector, so adding or erasing a touch may invalidate it.
TouchRec* FindTouch(int finger) {
  for (auto& r : S().touches)
    if (r.t.fingerId == finger) return &r;
  return nullptr;
}

void Push(Ev e) { S().queue.push_back(std::move(e)); }

}  // namespace

// ------------------------------------------------------------------ keys by name

KeyCode KeyFromName(const std::string& name) {
  // Built once, on the first call. The loops rely on A to Z, Alpha0 to Alpha9 and F1 to F12 being
  // consecutive in the enum: "f11" becomes F1 + 11 - 1, which is F11.
  static const std::unordered_map<std::string, KeyCode> table = [] {
    std::unordered_map<std::string, KeyCode> t;
    for (int i = 0; i < 26; ++i) {
      t[std::string(1, static_cast<char>('a' + i))] = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i);
    }
    for (int i = 0; i < 10; ++i) {
      auto k = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i);
      t[std::string(1, static_cast<char>('0' + i))] = k;
      t["alpha" + std::to_string(i)] = k;
    }
    for (int i = 1; i <= 12; ++i) t["f" + std::to_string(i)] = static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i - 1);
    const std::pair<const char*, KeyCode> named[] = {
        {"escape", KeyCode::Escape},         {"esc", KeyCode::Escape},
        {"space", KeyCode::Space},           {"return", KeyCode::Return},
        {"enter", KeyCode::Return},          {"backspace", KeyCode::Backspace},
        {"tab", KeyCode::Tab},               {"delete", KeyCode::Delete},
        {"up", KeyCode::UpArrow},            {"uparrow", KeyCode::UpArrow},
        {"down", KeyCode::DownArrow},        {"downarrow", KeyCode::DownArrow},
        {"left", KeyCode::LeftArrow},        {"leftarrow", KeyCode::LeftArrow},
        {"right", KeyCode::RightArrow},      {"rightarrow", KeyCode::RightArrow},
        {"left shift", KeyCode::LeftShift},  {"leftshift", KeyCode::LeftShift},
        {"right shift", KeyCode::RightShift}, {"rightshift", KeyCode::RightShift},
        {"left ctrl", KeyCode::LeftControl}, {"leftcontrol", KeyCode::LeftControl},
        {"right ctrl", KeyCode::RightControl}, {"rightcontrol", KeyCode::RightControl},
        {"left alt", KeyCode::LeftAlt},      {"leftalt", KeyCode::LeftAlt},
        {"right alt", KeyCode::RightAlt},    {"rightalt", KeyCode::RightAlt},
    };
    for (auto& [n, k] : named) t[n] = k;
    return t;
  }();
  std::string lower(name);
  // tolower is undefined for negative values other than EOF, and a plain char may be negative for
  // non-ASCII bytes, hence the cast to unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto it = table.find(lower);
  return it == table.end() ? KeyCode::None : it->second;
}

// ------------------------------------------------------------------ queries

bool Input::GetButton(const std::string& name) {
  const NamedButton* b = FindButton(name);
  return b && (MouseHeld(b->mouse) || Held(static_cast<int>(b->key)));
}
bool Input::GetButtonDown(const std::string& name) {
  const NamedButton* b = FindButton(name);
  return b && (MouseDown(b->mouse) || Down(static_cast<int>(b->key)));
}
bool Input::GetButtonUp(const std::string& name) {
  const NamedButton* b = FindButton(name);
  return b && (MouseUp(b->mouse) || Up(static_cast<int>(b->key)));
}
bool Input::GetKey(KeyCode k) { return Held(static_cast<int>(k)); }
bool Input::GetKeyDown(KeyCode k) { return Down(static_cast<int>(k)); }
bool Input::GetKeyUp(KeyCode k) { return Up(static_cast<int>(k)); }
bool Input::GetMouseButton(int b) { return MouseHeld(b); }
bool Input::GetMouseButtonDown(int b) { return MouseDown(b); }
bool Input::GetMouseButtonUp(int b) { return MouseUp(b); }
Vec3 Input::mousePosition() { return {S().mousePos.x, S().mousePos.y, 0}; }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int i) {
  // An index out of range gives a default Touch, which reads as finger 0 in phase Began, so
  // callers should compare with touchCount first.
  if (i < 0 || i >= touchCount()) return Touch{};
  return S().touches[i].t;
}
bool Input::anyKey() {
  auto& s = S();
  return std::any_of(s.key.begin(), s.key.end(), [](bool b) { return b; }) ||
         std::any_of(s.mouse.begin(), s.mouse.end(), [](bool b) { return b; });
}
bool Input::anyKeyDown() {
  for (int k = 1; k < kKeys; ++k)
    if (Down(k)) return true;
  for (int b = 0; b < kMouseButtons; ++b)
    if (MouseDown(b)) return true;
  return false;
}
const std::string& Input::inputString() { return S().text; }
void Input::SetMouseAsTouch(bool on) { S().mouseAsTouch = on; }
bool Input::mouseAsTouch() { return S().mouseAsTouch; }
int Input::focusChange() { return S().focusChange; }
bool Input::focused() { return S().focused; }
long long Input::appliedFrame() { return S().appliedFrame; }
// Frame counts that start again could match the remembered one, and BeginFrameOnce would then skip
// a frame; -1 prevents that.
void Input::ForgetAppliedFrame() { S().appliedFrame = -1; }

// ------------------------------------------------------------------ feeding

void Input::FeedKey(KeyCode k, bool down) {
  // BeginFrame indexes its arrays with this code unchecked, so None and codes from Count upwards
  // are dropped here.
  if (k == KeyCode::None || static_cast<int>(k) >= kKeys) return;
  Ev e;
  e.kind = EvKind::Key;
  e.code = static_cast<int>(k);
  e.down = down;
  Push(std::move(e));
}

void Input::FeedMouseMove(float x, float yFromTop) {
  auto& s = S();
  s.feedX = x;
  s.feedYTop = yFromTop;
  Ev e;
  e.kind = EvKind::MouseMove;
  e.x = x;
  e.yTop = yFromTop;
  Push(std::move(e));
  if (s.mouseAsTouch && s.feedMouse0) FeedTouch(0, TouchPhase::Moved, x, yFromTop);
}

void Input::FeedMouseButton(int button, bool down) {
  if (button < 0 || button >= kMouseButtons) return;
  auto& s = S();
  Ev e;
  e.kind = EvKind::MouseButton;
  e.code = button;
  e.down = down;
  Push(std::move(e));
  if (button != 0) return;
  // Only a real change makes a touch, so a repeated press does not begin finger 0 again.
  // `feedMouse0` is updated after this test and also while the mode is off.
  if (s.mouseAsTouch && down != s.feedMouse0)
    FeedTouch(0, down ? TouchPhase::Began : TouchPhase::Ended, s.feedX, s.feedYTop);
  s.feedMouse0 = down;
}

void Input::FeedTouch(int fingerId, TouchPhase phase, float x, float yFromTop) {
  Ev e;
  e.kind = EvKind::Touch;
  e.code = fingerId;
  e.phase = phase;
  e.x = x;
  e.yTop = yFromTop;
  Push(std::move(e));
}

void Input::FeedText(const std::string& utf8) {
  if (utf8.empty()) return;
  Ev e;
  e.kind = EvKind::Text;
  e.text = utf8;
  Push(std::move(e));
}

void Input::FeedFocus(bool focused) {
  Ev e;
  e.kind = EvKind::Focus;
  e.down = focused;
  Push(std::move(e));
}

// ------------------------------------------------------------------ the frame

void Input::BeginFrame(int screenHeight) {
  auto& s = S();
  const float h = static_cast<float>(screenHeight);
  const float dt = Time::unscaledDeltaTime();
  s.appliedFrame = Time::frameCount();
  // Has to happen before the queue is applied: the copy is what makes a key pressed in this frame
  // differ from its previous state.
  s.keyPrev = s.key;
  s.mousePrev = s.mouse;
  s.text.clear();
  s.focusChange = -1;

  // Touches reported as ended last frame are gone; the others stand still until moved.
  s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(), [](const TouchRec& r) { return r.ended; }),
                  s.touches.end());
  for (auto& r : s.touches) {
    r.t.phase = TouchPhase::Stationary;
    r.t.deltaPosition = {0, 0};
    // Deltas are measured from here, so several moves in one frame add up: from x = 10, moves to
    // 14 and then 20 give a delta of 10.
    r.frameStart = r.t.position;
    r.beganThisFrame = false;
    r.sinceChange += dt;
    r.t.deltaTime = r.sinceChange;
  }

  std::array<bool, kKeys> keyChanged{};
  std::array<bool, kMouseButtons> mouseChanged{};
  bool focusChanged = false;

  // Apply in order; an event that would undo a change made in this same frame waits for the next
  // frame, so that every press and release is seen for at least one frame.
  while (!s.queue.empty()) {
    Ev& e = s.queue.front();
    // Flips y to count from the bottom: with a height of 720, a yTop of 100 becomes 620.
    const Vec2 pos{e.x, h - e.yTop};
    bool defer = false;
    switch (e.kind) {
      case EvKind::Key:
        // An event that repeats the current state, such as a key's auto-repeat, changes nothing
        // and is simply removed. Press, release and press fed together take three frames, one
        // change in each.
        if (s.key[e.code] != e.down) {
          if (keyChanged[e.code]) defer = true;
          else {
            s.key[e.code] = e.down;
            keyChanged[e.code] = true;
          }
        }
        break;
      case EvKind::MouseMove:
        s.mousePos = pos;
        break;
      case EvKind::MouseButton:
        if (s.mousePhysical[e.code] != e.down) {
          if (mouseChanged[e.code]) defer = true;
          else {
            s.mousePhysical[e.code] = e.down;
            mouseChanged[e.code] = true;
          }
        }
        break;
      case EvKind::Touch: {
        TouchRec* r = FindTouch(e.code);
        const bool ending = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
        if (r && r->ended) {
          // A new touch of the same finger starts next frame; stray moves after the end are dropped.
          if (e.phase == TouchPhase::Began) defer = true;
        } else if (ending) {
          if (!r) break;
          // A tap that begins and ends between two frames shows as Began now and as Ended next
          // frame.
          if (r->beganThisFrame) {
            defer = true;
            break;
          }
          r->t.phase = e.phase;
          r->t.deltaPosition = pos - r->frameStart;
          r->t.position = pos;
          // The record stays in the list so that queries can still see the end; the next
          // BeginFrame erases it.
          r->ended = true;
          r->sinceChange = 0;
        } else if (!r) {
          if (e.phase != TouchPhase::Began) break;  // a move of a finger never seen going down
          TouchRec n;
          n.t.fingerId = e.code;
          n.t.position = pos;
          n.t.phase = TouchPhase::Began;
          n.frameStart = pos;
          n.beganThisFrame = true;
          s.touches.push_back(n);
        } else {
          r->t.position = pos;
          r->t.deltaPosition = pos - r->frameStart;
          // A touch that moves in the frame it began keeps phase Began, while its position and
          // delta still follow. A second Began for a finger already down also lands in this branch
          // and acts as a move.
          if (!r->beganThisFrame) {
            const bool moved = r->t.deltaPosition != Vec2(0, 0);
            r->t.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
            if (moved) {
              r->t.deltaTime = r->sinceChange;
              r->sinceChange = 0;
            }
          }
        }
        break;
      }
      case EvKind::Text:
        s.text += e.text;
        break;
      case EvKind::Focus:
        if (e.down != s.focused) {
          if (focusChanged) defer = true;
          else {
            s.focused = e.down;
            s.focusChange = e.down ? 1 : 0;
            focusChanged = true;
          }
        }
        break;
    }
    // The waiting event stays at the front and holds back everything behind it, even other keys
    // and text, so the order of feeding is kept across frames.
    if (defer) break;
    s.queue.pop_front();
  }

  // Touches stand in for the left mouse button, and the first one is where the pointer is.
  bool touching = false;
  // An ended touch no longer holds the button, so button 0 goes up in the same frame that reports
  // the touch as Ended.
  for (auto& r : s.touches)
    if (!r.ended) touching = true;
  s.mouse = s.mousePhysical;
  s.mouse[0] = s.mousePhysical[0] || touching;
  // Ended touches count here, which leaves the pointer at the point of release for that frame.
  // While any touch is listed, it overrides the mouse's own position.
  if (!s.touches.empty()) s.mousePos = s.touches.front().t.position;
}

void Input::BeginFrameOnce(int screenHeight) {
  // A second BeginFrame in the same frame would copy the current state over the previous one, and
  // that frame's presses and releases would vanish from the queries.
  if (S().appliedFrame != Time::frameCount()) BeginFrame(screenHeight);
}

// Also drops queued events, turns mouse-as-touch off and sets focus back to true.
void Input::Reset() { S() = State{}; }

}  // namespace fw
