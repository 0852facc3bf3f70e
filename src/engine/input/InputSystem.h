// Runs Input::BeginFrame at the start of every frame and tells components about focus changes.
#pragma once
#include "engine/core/World.h"

namespace fw {

class InputSystem : public System {
 public:
  explicit InputSystem(World& world);
  ~InputSystem() override;
  void Step(Phase phase) override;

 private:
  World& world_;
};

}  // namespace fw
