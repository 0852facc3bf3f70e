/*
 * Start launches a routine that looks the manager up afresh each frame, so the manager may come
 * into being later than this object.
 */
#include "game/screens/StartupManager.h"

#include "engine/core/World.h"
#include "game/screens/LocalizationManager.h"

namespace fw::game {

void StartupManager::Start() { StartRoutine(LoadRootWhenReady()); }

Routine StartupManager::LoadRootWhenReady() {
  for (;;) {
    LocalizationManager* m = LocalizationManager::instance.get();
    if (m && m->isReady) break;
    co_await NextFrame();
  }
  World::Get().LoadScene("Root");
}

}  // namespace fw::game
