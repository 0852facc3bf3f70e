// Pointer questions about the shown UI (is the pointer over a widget, which widget is at a point),
// and operating widgets by object name as scripts and tests do.
#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Dropdown.h"

namespace fw {

class EventSystem {
 public:
  // Whether the mouse pointer (or the given finger) is over a widget that takes the pointer.
  static bool PointerOverWidget();
  static bool PointerOverWidget(int fingerId);
  // The top-most pointer-taking widget at a screen point (pixels, bottom-left), or null. An open
  // drop-down list takes the whole screen (a press beside it closes it).
  static GameObject* WidgetAt(const Vec2& screenPoint);
  // The open drop-down on a shown canvas, if any.
  static Dropdown* ExpandedDropdown();
};

namespace ui {
// Operate widgets by object name, as scripts and tests do; false when no such widget, or when
// it cannot be operated (inactive, not interactable, out-of-range index). Click presses a button
// (or flips a toggle); Type replaces a field's text and ends the edit.
bool Click(const std::string& name);
bool Type(const std::string& name, const std::string& text);
bool Select(const std::string& name, int index);
bool SetToggle(const std::string& name, bool on);
}  // namespace ui

}  // namespace fw
