// The build input from the collision layer: terrains as walkable ground and the solid colliders of
// static objects (no rigid body, no path agent) as obstacles. Register it once per process.
#pragma once

namespace fw {

// Registers the collector "colliders" with NavGeometry (registering again is harmless).
//  - TerrainCollider: its rectangle is ground.
//  - Objects tagged "Terrain": the top face of a BoxCollider is ground.
//  - Other BoxColliders: oriented obstacle boxes; spheres and capsules: boxes around them.
//  - Skipped: triggers, disabled colliders, colliders with an attached rigid body and colliders
//    of a path agent's object or its children (everything that moves).
void RegisterColliderGeometry();

}  // namespace fw
