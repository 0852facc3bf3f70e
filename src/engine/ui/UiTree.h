// Walking the shown UI: the widget objects of each shown canvas in drawing order. Shared by the
// pointer test, the press routing and the drawing; not for game code.
#pragma once
#include <vector>

#include "engine/ui/Widgets.h"

namespace fw::uitree {

// Shown canvases that are not inside another canvas, lowest first.
std::vector<Canvas*> RootCanvases();
// The canvas's object and everything active below it, parents before children, siblings in
// order (so later entries draw on top). Trees under a disabled nested canvas are left out.
void Collect(const Canvas* c, std::vector<GameObject*>& out);
// The nearest Selectable at or above the object (enabled, on an active object), or null.
Selectable* SelectableOf(GameObject* go);

}  // namespace fw::uitree
