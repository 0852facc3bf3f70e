// The base of the widgets a pointer or a script operates (buttons, toggles, drop-downs,
// input fields): interactable while live and not switched off.
#pragma once
#include "engine/ui/Graphic.h"

namespace fw {

class Selectable : public Graphic {
 public:
  bool interactable = true;
  // Whether a pointer press or a script may operate it now.
  bool IsInteractable() const { return interactable && live(); }
};

}  // namespace fw
