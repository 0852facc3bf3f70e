#include "engine/physics/Collider.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace fw {

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

Collider::Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center) {}

Collider::~Collider() {
  if (slot_ >= 0)
    if (PhysicsWorld* pw = World::FindInLive<PhysicsWorld>()) pw->Remove(this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
  // Walked without a list of the object's bodies: contact reports ask this for every call.
  for (const Transform* t = transform(); t; t = t->parent()) {
    const auto& components = t->gameObject()->components();
    // Each look is a miss of its own: asked for all at once first.
    for (const auto& c : components) __builtin_prefetch(c.get());
    for (const auto& c : components)
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->live()) return rb;
  }
  return nullptr;
}

physics::Shape Collider::worldShape() const { return BuildShape(transform()->localToWorldMatrix()); }

Aabb Collider::bounds() const { return worldShape().Bounds(); }

bool Collider::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance) const {
  float len = glm::length(direction);
  if (!(len > 0) || !(maxDistance >= 0)) return false;
  Vec3 dir = direction / len;
  float d;
  Vec3 n;
  if (!physics::RaycastShape(worldShape(), origin, dir, maxDistance, d, n)) return false;
  hit.collider = const_cast<Collider*>(this);
  hit.distance = d;
  hit.normal = n;
  hit.point = origin + dir * d;
  return true;
}

void Collider::OnEnable() { World::Get().Ensure<PhysicsWorld>().Add(this); }

void Collider::OnDisable() {
  if (PhysicsWorld* pw = World::FindInLive<PhysicsWorld>()) pw->Remove(this, true);
}

void Collider::OnDestroy() {
  // Exits of a collider that is going away are delivered while it still exists.
  if (PhysicsWorld* pw = World::FindInLive<PhysicsWorld>()) pw->Flush();
}

}  // namespace fw
