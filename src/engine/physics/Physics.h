// Scene-wide physics settings and queries: gravity, overlap spheres and ray casts against every
// enabled collider. Layer masks have one bit per object layer.
#pragma once
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace fw {

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
 public:
  static constexpr int AllLayers = ~0;
  static constexpr int RaycastLayers = ~(1 << kLayerNoRaycast);

  static inline Vec3 gravity{0, -9.81f, 0};
  // Whether queries with UseGlobal see trigger colliders.
  static inline bool queriesHitTriggers = true;
  // Queries see the poses read by the last physics step (and colliders enabled since, as they are
  // now); with this set every query first reads all transforms again.
  static inline bool autoSyncTransforms = false;
  // Colliders closer than this are in contact (keeps resting contacts steady).
  static inline float defaultContactOffset = 0.01f;

  // Every collider whose volume meets the sphere, in the order they were enabled.
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask = AllLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(const Vec3& center, float radius, int layerMask = AllLayers,
                          QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // The nearest collider the ray enters within maxDistance.
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = RaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  template <RayLike R>
  static bool Raycast(const R& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                      int layerMask = RaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
    return Raycast(Vec3(ray.origin), Vec3(ray.direction), hit, maxDistance, layerMask, q);
  }
  // Reads every collider's transform now.
  static void SyncTransforms();
};

}  // namespace fw
