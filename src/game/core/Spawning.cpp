/*
 * Finds free ground for actors, draws their yaw and builds their names. FindSpawnPoint leaves each
 * draw to the level, and BracketedLabel reads back the label that SpawnedName wrote.
 */
#include "game/core/Spawning.h"

#include <cstdio>

#include "engine/core/Random.h"
#include "game/core/LevelManager.h"

namespace fw::game {

bool FindSpawnPoint(LevelManager& level, NavMeshAgent* agent, float gap, const std::string& who, Vec3& point,
                    int maxDraws) {
  // With maxDraws at zero or below, no point is drawn and the search fails.
  for (int i = 0; i < maxDraws; ++i)
    if (level.RandomPointOnNavMesh(agent, point, true, gap)) return true;
  std::fprintf(stderr, "fareway: no free spot of radius %g for %s after %d draws; left out\n", gap, who.c_str(),
               maxDraws);
  return false;
}

Quat RandomYaw() { return math::Euler(0, Random::Range(0.0f, 360.0f), 0); }

std::string SpawnedName(char letter, int counter, const std::string& label) {
  return std::string(1, letter) + math::FormatDigits(counter, 4) + "[" + label + "]";
}

std::string BracketedLabel(const std::string& name) {
  size_t open = name.find('[');
  if (open == std::string::npos) return {};
  // A second '[' ends the label just as ']' does: "C0002[a[b]" gives "a".
  size_t close = name.find_first_of("[]", open + 1);
  return name.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

}  // namespace fw::game
