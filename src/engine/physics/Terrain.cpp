/*
 * Registers enabled terrains with the PhysicsWorld and answers height queries. `listed_` keeps
 * adding and removing paired when callbacks repeat.
 */
#include "engine/physics/Terrain.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace fw {

// Covers destruction while still listed, which would leave the world a dangling pointer.
Terrain::~Terrain() {
  if (listed_)
    if (PhysicsWorld* pw = World::FindInLive<PhysicsWorld>()) pw->RemoveTerrain(this);
}

Terrain* Terrain::activeTerrain() {
  PhysicsWorld* pw = World::FindInLive<PhysicsWorld>();
  return pw ? pw->activeTerrain() : nullptr;
}

Vec3 Terrain::GetPosition() const { return transform()->position(); }

// Relative to the terrain's position, so callers add its y for a world height.
float Terrain::SampleHeight(const Vec3& /*worldPosition*/) const { return 0; }

void Terrain::OnEnable() {
  if (listed_) return;
  World::Get().Ensure<PhysicsWorld>().AddTerrain(this);
  listed_ = true;
}

void Terrain::OnDisable() {
  if (!listed_) return;
  if (PhysicsWorld* pw = World::FindInLive<PhysicsWorld>()) pw->RemoveTerrain(this);
  listed_ = false;
}

}  // namespace fw
