// A button: a press and release on it (or a script's click) raises onClick.
#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace fw {

class Button : public Selectable {
  FW_COMPONENT(Button)
 public:
  Event onClick{"onClick", this};
  // A press and release on the button (or a script's click).
  void Click();
};

}  // namespace fw
