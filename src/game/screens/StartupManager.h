// For a start-up scene: waits until the localisation manager is ready, then loads "Root".
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace fw::game {

class StartupManager : public Component {
  FW_COMPONENT(StartupManager)
 public:
  void Start() override;

 private:
  Routine LoadRootWhenReady();
};

}  // namespace fw::game
