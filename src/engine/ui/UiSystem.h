// Routes pointer presses to widgets (a press and release on a button clicks it; a press on an
// input field focuses it for typing), in the input phase of the frame.
#pragma once
#include "engine/core/World.h"

namespace fw {

class UiSystem : public System {
 public:
  explicit UiSystem(World& world);
  ~UiSystem() override;
  void Step(Phase phase) override;

 private:
  World& world_;
  GameObject* pressed_ = nullptr;
  RefBase pressedRef_;
};

}  // namespace fw
