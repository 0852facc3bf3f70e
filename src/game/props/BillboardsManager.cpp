/*
 * Hands its own object's LevelManager to each billboard that still exists.
 */
#include "game/props/BillboardsManager.h"

namespace fw::game {

void BillboardsManager::Start() {
  gameManager = GetComponent<LevelManager>();
  for (auto& ref : billboards)
    if (Billboard* b = ref.get()) b->SetGameManager(gameManager.get());
}

}  // namespace fw::game
