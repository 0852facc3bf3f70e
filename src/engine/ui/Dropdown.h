// A choice among options: a press opens the list, a press on a row chooses it.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/Camera.h"
#include "engine/ui/Selectable.h"

namespace fw {

class Dropdown : public Selectable {
  FW_COMPONENT(Dropdown)
 public:
  std::vector<std::string> options;
  int value() const { return value_; }
  // Out-of-range indexes are ignored; raises onValueChanged when it changes.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  Event onValueChanged{"onValueChanged", this};
  bool expanded = false;  // the option list is open (window only)
  int fontSize = 18;
  Color textColor{0.1f, 0.1f, 0.1f, 1};
  void Show() { expanded = !options.empty(); }
  void Hide() { expanded = false; }
  Dropdown() = default;
  Dropdown(const Dropdown&) = default;
  ~Dropdown() override;
  void OnEnable() override;
  void OnDisable() override;
  // The open list: one row per option, below the drop-down (above it when there is no room).
  Rect optionRect(int index) const;
  Rect listRect() const;
  // The option row at a screen point, or -1.
  int OptionAt(const Vec2& screenPoint) const;

 private:
  int value_ = 0;
};

}  // namespace fw
