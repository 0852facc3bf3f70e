// Which way the house ads are laid out: portrait or landscape, from the screen's set
// orientation and, when it rotates freely, from how the device is held.
#pragma once
#include <string>

#include "engine/render/Texture.h"

namespace fw::game {

// The layout each house ad was last fitted for.
enum class HouseAdOrientation { Undefined = 0, Portrait = 1, Landscape = 2 };

// One full-screen house ad: its picture for each layout and the link a tap opens.
struct FullScreenAdImage {
  TexturePtr spritePortrait;
  TexturePtr spriteLandscape;  // may be empty
  std::string URL;
};

// Portrait when the screen is set to portrait (either way up) or rotates freely while the device
// is held upright; landscape when set to landscape-left or rotating with the device on its side;
// otherwise portrait unless the screen is set to landscape-right. A setting that the screen's
// shape contradicts (a desktop window does not turn) counts as free rotation.
bool AdsInPortrait();

}  // namespace fw::game
