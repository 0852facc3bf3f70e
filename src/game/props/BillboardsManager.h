// Connects the scene's billboards to the level manager on its own object when the level starts.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "game/props/Billboard.h"

namespace fw::game {

class BillboardsManager : public Component {
  FW_COMPONENT(BillboardsManager)
 public:
  std::vector<Ref<Billboard>> billboards;  // set by the scene; empty entries are skipped

  void Start() override;

 private:
  Ref<LevelManager> gameManager;
};

}  // namespace fw::game
