/*
 * Walks the objects of the world, or of the given scene if there is no world, and turns their
 * solid, static colliders into navigation build input. Each collider is read as a world-space
 * shape: terrain and the tops of tagged boxes become ground, the rest become obstacle boxes. The
 * work runs as a callback that NavGeometry holds after registration.
 */
#include "engine/nav/ColliderGeometry.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"

namespace fw {

namespace {

// Looks at the object and its ancestors, since a child's collider is carried along by an agent
// above it.
bool MovesOnItsOwn(const GameObject& go) {
  for (const Transform* t = go.transform(); t; t = t->parent())
    if (t->gameObject()->GetComponent<NavMeshAgent>()) return true;
  return false;
}

// The axes become the matrix columns, so they must be perpendicular unit vectors in right-handed
// order.
Quat RotationOfAxes(const Vec3 axis[3]) { return glm::normalize(glm::quat_cast(glm::mat3(axis[0], axis[1], axis[2]))); }

void AddCollider(const Collider& c, bool isGround, NavBuildInput& in) {
  const physics::Shape s = c.worldShape();
  switch (s.type) {
    case physics::Shape::kTerrain: {
      const Aabb b = s.Bounds();
      in.AddGroundRect(b.min.x, b.min.z, b.max.x, b.max.z, s.top);
      break;
    }
    case physics::Shape::kBox: {
      // The tag matters for boxes only; a tagged sphere or capsule is still an obstacle.
      if (isGround) {
        // The face whose normal points most nearly up.
        int up = 0;
        // The sign is ignored here because either end of an axis may be the top; the next step
        // flips an axis that points down.
        for (int i = 1; i < 3; ++i)
          if (std::fabs(s.axis[i].y) > std::fabs(s.axis[up].y)) up = i;
        const Vec3 n = s.axis[up] * (s.axis[up].y < 0 ? -1.0f : 1.0f);
        const int a = (up + 1) % 3, b = (up + 2) % 3;
        const Vec3 top = s.c + n * s.half[up];
        const Vec3 ea = s.axis[a] * s.half[a], eb = s.axis[b] * s.half[b];
        // The corners go round the face, each sharing an edge with the next.
        in.AddQuad(top - ea - eb, top + ea - eb, top + ea + eb, top - ea + eb);
        break;
      }
      ObstacleBox box;
      box.center = s.c;
      box.halfExtents = s.half;
      box.rotation = RotationOfAxes(s.axis);
      in.AddBox(box);
      break;
    }
    case physics::Shape::kSphere: {
      ObstacleBox box;
      box.center = s.c;
      box.halfExtents = Vec3(s.r);
      in.AddBox(box);
      break;
    }
    case physics::Shape::kCapsule: {
      ObstacleBox box;
      box.center = (s.p0 + s.p1) * 0.5f;
      const Vec3 d = s.p1 - s.p0;
      const float len = glm::length(d);
      // The round caps add a radius at each end: with r = 0.5 and end points 2 apart, the half
      // height is 1.5.
      box.halfExtents = {s.r, len * 0.5f + s.r, s.r};
      // With the end points together there is no direction to divide out, so the rotation keeps
      // its default.
      if (len > 1e-6f) {
        // A frame whose y runs along the capsule.
        Vec3 axes[3];
        axes[1] = d / len;
        // The helper axis must not be nearly parallel to the capsule, or the cross product would
        // shrink towards zero and not normalize; a capsule lying along x takes the other one.
        axes[0] = glm::normalize(glm::cross(axes[1], std::fabs(axes[1].x) < 0.9f ? math::kRight : math::kForward));
        axes[2] = glm::cross(axes[0], axes[1]);
        box.rotation = RotationOfAxes(axes);
      }
      in.AddBox(box);
      break;
    }
  }
}

void CollectColliders(const NavCollectContext& ctx, NavBuildInput& in) {
  auto visit = [&](GameObject& go) {
    if (!ctx.Includes(go)) return;
    const bool isGround = go.CompareTag("Terrain");
    bool checkedMotion = false, moves = false;
    for (Collider* c : go.GetComponents<Collider>()) {
      if (!c->live() || c->isTrigger || c->attachedRigidbody()) continue;
      // The walk up the parents is put off until a collider qualifies, and done once per object.
      if (!checkedMotion) {
        moves = MovesOnItsOwn(go);
        checkedMotion = true;
      }
      if (moves) return;
      AddCollider(*c, isGround, in);
    }
  };
  if (World* w = World::TryGet()) {
    w->ForEachObject(visit);
  } else if (ctx.scene) {
    for (auto& o : ctx.scene->objects()) visit(*o);
  }
}

}  // namespace

void RegisterColliderGeometry() { NavGeometry::RegisterCollector("colliders", CollectColliders); }

}  // namespace fw
