// The base of what a widget draws: a colour, and whether it takes the pointer.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fw {

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
};

}  // namespace fw
