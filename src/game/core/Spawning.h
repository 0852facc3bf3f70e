// Putting spawned actors into the level: a free spot on the navigation mesh (bounded search),
// a random yaw, and the spawned-object names with the bracketed label that screens read back.
#pragma once
#include <string>

#include "engine/core/Math.h"

namespace fw {
class NavMeshAgent;
}

namespace fw::game {

class LevelManager;

// A scene without enough free ground would otherwise hang the level's start for good; this many
// misses in a row means the ground is too crowded for that gap.
inline constexpr int kMaxSpawnPointDraws = 2000;

// Draws free points until one is clear of every non-terrain collider within `gap`. On giving up
// it writes one line to stderr naming `who` and returns false; the caller leaves the actor out.
bool FindSpawnPoint(LevelManager& level, NavMeshAgent* agent, float gap, const std::string& who, Vec3& point,
                    int maxDraws = kMaxSpawnPointDraws);

// Yaw drawn in [0, 360] degrees, no pitch or roll.
Quat RandomYaw();

// letter, counter in four digits at least, then "[label]": "C0002[Taxi A]".
std::string SpawnedName(char letter, int counter, const std::string& label);
// The text between the first '[' and the next ']' (or the end); "" without a '['.
std::string BracketedLabel(const std::string& name);

}  // namespace fw::game
