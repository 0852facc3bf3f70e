// Announces the destruction of its object, for whatever the scene wires to it.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace fw::game {

class ItemController : public Component {
  FW_COMPONENT(ItemController)
 public:
  Event ItemDestroyed{"ItemDestroyed", this};

  void OnDestroy() override { ItemDestroyed.Invoke(); }
};

}  // namespace fw::game
