// What the player does this frame: named buttons ("Fire1" primary press, "Cancel" Escape),
// mouse, keys, touches. Fed by SDL in the window, or by the runner's script; positions are in
// pixels from the bottom-left of the screen.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fw {

enum class KeyCode {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Escape, Space, Return, Backspace, Tab, Delete,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};
// "a", "escape", "space", "f11", "up", ... (case-insensitive); None when unknown.
KeyCode KeyFromName(const std::string& name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0, 0};
  Vec2 deltaPosition{0, 0};  // movement since the last frame
  float deltaTime = 0;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static bool GetButton(const std::string& name);
  static bool GetButtonDown(const std::string& name);
  static bool GetButtonUp(const std::string& name);
  static bool GetKey(KeyCode k);
  static bool GetKeyDown(KeyCode k);
  static bool GetKeyUp(KeyCode k);
  static bool GetMouseButton(int b);
  static bool GetMouseButtonDown(int b);
  static bool GetMouseButtonUp(int b);
  static Vec3 mousePosition();
  static int touchCount();
  static Touch GetTouch(int i);
  static bool anyKey();
  static bool anyKeyDown();
  // Text typed this frame (UTF-8).
  static const std::string& inputString();
  // With it on, the mouse acts as one finger (touch-device runs on a desktop).
  static void SetMouseAsTouch(bool on);
  static bool mouseAsTouch();

  // --- Feeding (SDL or the script), between frames; applied at the next frame's input phase ---
  static void FeedKey(KeyCode k, bool down);
  // Pixels from the top-left, as windows and scripts give them.
  static void FeedMouseMove(float x, float yFromTop);
  static void FeedMouseButton(int button, bool down);
  static void FeedTouch(int fingerId, TouchPhase phase, float x, float yFromTop);
  static void FeedText(const std::string& utf8);
  static void FeedFocus(bool focused);

  // --- Frame loop ---
  // Applies what was fed since the last frame; screen height turns top-left y into bottom-left.
  static void BeginFrame(int screenHeight);
  static void Reset();
  // A focus change seen by BeginFrame this frame: 1 gained, 0 lost, -1 none.
  static int focusChange();
  static bool focused();
  // Applies the frame once whichever of the input-phase systems comes first (frame = Time's count).
  static void BeginFrameOnce(int screenHeight);
  // Time's frame count at the last BeginFrame (-1 after Reset or ForgetAppliedFrame).
  static long long appliedFrame();
  // A new World restarts the frame count: systems call this when they are made.
  static void ForgetAppliedFrame();
};

}  // namespace fw
