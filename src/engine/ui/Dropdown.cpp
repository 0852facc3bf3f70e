/*
 * Keeps the chosen index within the options and works out where the open list and its rows lie on
 * screen. Rows are derived from listRect on each call, so they follow the box and the option
 * count.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace fw {

Dropdown::~Dropdown() { UiSystem::Leave(this); }
void Dropdown::OnEnable() { UiSystem::Join(this); }
void Dropdown::OnDisable() {
  expanded = false;
  UiSystem::Leave(this);
}

void Dropdown::SetValue(int v) {
  if (v < 0 || v >= static_cast<int>(options.size()) || v == value_) return;
  value_ = v;
  onValueChanged.Invoke();
}

void Dropdown::SetValueWithoutNotify(int v) {
  if (v < 0 || v >= static_cast<int>(options.size())) return;
  value_ = v;
}

// With a box at y 100, height 30 and 4 options, h is 120: below would start at -20, so the list
// starts at 130, above the box. When neither side has room it stays below.
Rect Dropdown::listRect() const {
  const auto* rt = GetComponent<RectTransform>();
  const Rect r = rt ? rt->screenRect() : Rect{};
  const float h = r.height * static_cast<float>(options.size());
  // Below the box; above it when the screen's bottom would cut the list.
  const float y = (r.y - h >= 0 || r.y + r.height + h > Screen::height()) ? r.y - h : r.y + r.height;
  return {r.x, y, r.width, h};
}

Rect Dropdown::optionRect(int index) const {
  const Rect l = listRect();
  const float rowH = options.empty() ? 0 : l.height / static_cast<float>(options.size());
  // Row 0 is the top one, while y grows upwards, hence the subtraction from the list's top edge.
  return {l.x, l.y + l.height - rowH * static_cast<float>(index + 1), l.width, rowH};
}

int Dropdown::OptionAt(const Vec2& p) const {
  for (int i = 0; i < static_cast<int>(options.size()); ++i)
    if (optionRect(i).Contains(p)) return i;
  return -1;
}

}  // namespace fw
