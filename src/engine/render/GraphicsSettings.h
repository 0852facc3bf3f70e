// The graphics options kept in the stored settings: read at start (a bad stored value is
// clamped or ignored with one line on stderr), and written field by field as the player changes them.
#pragma once
#include "engine/render/GraphicsOptions.h"

namespace fw {

// Keys of the stored settings: the render scale in percent (50..100), the preset's name
// ("low", "medium", "high"), and vsync and fullscreen as 1 or 0.
inline constexpr const char* kRenderScaleKey = "Graphics Render Scale";
inline constexpr const char* kQualityKey = "Graphics Quality";
inline constexpr const char* kVsyncKey = "Graphics Vsync";
inline constexpr const char* kFullscreenKey = "Graphics Fullscreen";

// The stored options over the defaults.
GraphicsOptions LoadGraphicsSettings();
// Makes `g` the options in force and stores the fields that differ from those in force before,
// so that a choice made on the command line for one run is stored only when the player changes it.
void ChangeGraphics(const GraphicsOptions& g);

}  // namespace fw
