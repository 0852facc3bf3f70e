/*
 * True exactly when the application reports the desktop player platform.
 */
#include "game/ads/AdPlatform.h"

#include "engine/platform/Application.h"

namespace fw::game {

bool AdTriggersSkipAds() { return Application::platform() == PlatformKind::DesktopPlayer; }

}  // namespace fw::game
