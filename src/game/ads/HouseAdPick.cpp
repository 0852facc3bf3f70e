#include "game/ads/HouseAdPick.h"

#include "engine/core/Random.h"

namespace fw::game {

int NextAdIndex(int current, int count, bool randomized) {
  // A random pick may land on the same entry twice in a row.
  return randomized ? Random::Range(0, count) : (current + 1) % count;
}

}  // namespace fw::game
