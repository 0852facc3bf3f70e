// The window's event pump: drains SDL's queue into Input and Screen each frame, and lets scripted
// pointer moves and taps travel the same queue as the real mouse.
#pragma once
#include <cstdint>
#include <functional>

struct SDL_Window;

namespace fw {

class SdlEventPump {
 public:
  // `toggleFullscreen` runs on F11 or Alt+Enter (the window's owner knows how to switch).
  SdlEventPump(SDL_Window* window, std::function<void()> toggleFullscreen);

  // Everything queued since the last call: keys, mouse, text and touches into Input, a new window
  // size into Screen. False once the window has been asked to close.
  bool Pump();

  // Queue a left-button pointer move, or a move then a press or release, at window pixels (from the
  // top-left); they arrive with the next Pump like the mouse's own events.
  void QueuePointerMove(float x, float y);
  void QueuePointerButton(float x, float y, bool down);

 private:
  std::uint32_t windowId_;
  std::function<void()> toggleFullscreen_;
};

}  // namespace fw
