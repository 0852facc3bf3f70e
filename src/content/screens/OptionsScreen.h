// The graphics options screen as scene content: a canvas over the screen it is opened from,
// with the widgets named after the fields of the options menu (scripts click them by name).
#pragma once

namespace fw {
class Scene;
}

namespace fw::game {
class OptionsMenu;
}

namespace fw::content {

// Builds the canvas (hidden) with its menu component wired to its widgets; `order` puts it
// above the screen that opens it.
game::OptionsMenu* BuildOptionsScreen(Scene& s, int order);

}  // namespace fw::content
