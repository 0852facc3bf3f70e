/*
 * Forwards each static query to the live PhysicsWorld, turning the trigger option into a plain
 * bool on the way; without a world, queries find nothing and syncing does nothing.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace fw {

namespace {
bool SeesTriggers(QueryTriggerInteraction q) {
  // Ignore falls through to false; the global flag is read on each call, so changing it affects
  // the next query.
  return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}
}  // namespace

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  if (PhysicsWorld* pw = World::FindInLive<PhysicsWorld>()) pw->OverlapSphere(center, radius, layerMask, SeesTriggers(q), out);
  return out;
}

bool Physics::CheckSphere(const Vec3& center, float radius, int layerMask, QueryTriggerInteraction q) {
  // Costs as much as the full overlap query, since the whole list is gathered first.
  return !OverlapSphere(center, radius, layerMask, q).empty();
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
  PhysicsWorld* pw = World::FindInLive<PhysicsWorld>();
  // With no world, hit is left unwritten.
  return pw && pw->Raycast(origin, direction, maxDistance, layerMask, SeesTriggers(q), hit);
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* pw = World::FindInLive<PhysicsWorld>()) pw->SyncTransforms();
}

}  // namespace fw
