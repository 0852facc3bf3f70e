/*
 * Holds the screen's size, orientations and display sleep setting in one global that the static
 * accessors read and write. The setters only store values here; they call nothing that would
 * change a window or the display.
 */
#include "engine/platform/Screen.h"

namespace fw {

namespace {
struct ScreenState {
  int width = 1280;
  int height = 720;
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  DeviceOrientation device = DeviceOrientation::Unknown;
  int displaySleep = DisplaySleep::System;
};
ScreenState g_screen;
}  // namespace

int Screen::width() { return g_screen.width; }
int Screen::height() { return g_screen.height; }

void Screen::SetSize(int w, int h) {
  // A size is taken whole or not at all, so both sides stay positive.
  if (w <= 0 || h <= 0) return;
  g_screen.width = w;
  g_screen.height = h;
}

ScreenOrientation Screen::orientation() { return g_screen.orientation; }
void Screen::SetOrientation(ScreenOrientation o) { g_screen.orientation = o; }

DeviceOrientation Screen::deviceOrientation() {
  // A reported orientation wins; until then the shape decides: 1280x720 or a square gives
  // LandscapeLeft, 720x1280 gives Portrait.
  if (g_screen.device != DeviceOrientation::Unknown) return g_screen.device;
  return g_screen.width >= g_screen.height ? DeviceOrientation::LandscapeLeft
                                           : DeviceOrientation::Portrait;
}
void Screen::SetDeviceOrientation(DeviceOrientation o) { g_screen.device = o; }

int Screen::displaySleep() { return g_screen.displaySleep; }
void Screen::SetDisplaySleep(int t) {
  if (t < DisplaySleep::System) return;
  g_screen.displaySleep = t;
}

void Screen::ResetForTesting() { g_screen = ScreenState{}; }

}  // namespace fw
