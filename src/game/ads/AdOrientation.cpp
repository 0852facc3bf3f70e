#include "game/ads/AdOrientation.h"

#include "engine/platform/Screen.h"

namespace fw::game {

namespace {

// A desktop window keeps the shape the player gave it whatever orientation the game asks for:
// a setting the screen's shape contradicts counts as free rotation (the shape then decides).
ScreenOrientation EffectiveOrientation() {
  const ScreenOrientation set = Screen::orientation();
  const bool tall = Screen::height() > Screen::width(), wide = Screen::width() > Screen::height();
  const bool setPortrait = set == ScreenOrientation::Portrait || set == ScreenOrientation::PortraitUpsideDown;
  const bool setLandscape = set == ScreenOrientation::LandscapeLeft || set == ScreenOrientation::LandscapeRight;
  if ((setPortrait && wide) || (setLandscape && tall)) return ScreenOrientation::AutoRotation;
  return set;
}

}  // namespace

bool AdsInPortrait() {
  const ScreenOrientation screen = EffectiveOrientation();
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
