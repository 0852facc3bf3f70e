// Walking the shown UI: the widget objects of each shown canvas in drawing order. Shared by the
// pointer test, the press routing and the drawing; not for game code.
#pragma once
#include <vector>

#include "engine/ui/Widgets.h"

namespace fw::uitree {

// The screen as a rectangle, in pixels from the bottom-left.
Rect ScreenRect();
// Whether a canvas sits on an object above this one.
bool HasCanvasAbove(const GameObject* go);
// Shown canvases that are not inside another canvas, lowest first.
std::vector<Canvas*> RootCanvases();
struct Node {
  GameObject* go;
  const RectTransform* rt;  // null: the object has no rectangle of its own
  Rect rect;                // its screen rectangle (the nearest one above when it has none)
};
// The canvas's object and everything active below it, parents before children, siblings in
// order (so later entries draw on top), with their rectangles worked out on the way down.
// Trees under a disabled nested canvas are left out.
void Collect(const Canvas* c, std::vector<Node>& out);
// Enabled drop-downs and input fields on active objects (shown or not), in the order enabled.
const std::vector<Dropdown*>& LiveDropdowns();
const std::vector<InputField*>& LiveInputFields();
// Whether the object is under a shown canvas (and no disabled canvas between).
bool OnShownCanvas(const GameObject* go);
// The nearest Selectable at or above the object (enabled, on an active object), or null.
Selectable* SelectableOf(GameObject* go);

}  // namespace fw::uitree
