// The program's icon, a yellow taxi on a night-blue tile, drawn in code at any size: the window's
// title bar uses it and fareway-icon writes the installed PNGs from it. assets/icons/fareway.svg
// is the same drawing for the scalable icon.
#pragma once
#include <cstdint>
#include <vector>

namespace fw::app {

// size x size pixels, RGBA rows from the top (straight alpha); empty for a size below 1.
std::vector<uint8_t> DrawAppIcon(int size);

}  // namespace fw::app
