#include "game/ads/AdOrientation.h"

#include "engine/platform/Screen.h"

namespace fw::game {

bool AdsInPortrait() {
  const ScreenOrientation screen = Screen::orientation();
  const bool rotating = screen == ScreenOrientation::AutoRotation;
  const DeviceOrientation held = Screen::deviceOrientation();
  if (screen == ScreenOrientation::Portrait || screen == ScreenOrientation::PortraitUpsideDown) return true;
  if (rotating && (held == DeviceOrientation::Portrait || held == DeviceOrientation::PortraitUpsideDown)) return true;
  if (screen == ScreenOrientation::LandscapeLeft) return false;
  if (rotating && (held == DeviceOrientation::LandscapeLeft || held == DeviceOrientation::LandscapeRight))
    return false;
  // Lying flat, or an orientation the device does not report, counts as portrait.
  return screen != ScreenOrientation::LandscapeRight;
}

}  // namespace fw::game
