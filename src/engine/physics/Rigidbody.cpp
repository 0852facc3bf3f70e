#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace fw {

Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass(o.mass),
      drag(o.drag),
      angularDrag(o.angularDrag),
      useGravity(o.useGravity),
      isKinematic(o.isKinematic),
      velocity(o.velocity),
      angularVelocity(o.angularVelocity),
      constraints(o.constraints) {}

Rigidbody::~Rigidbody() {
  if (index_ >= 0)
    if (PhysicsWorld* pw = World::FindInLive<PhysicsWorld>()) pw->Remove(this);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  const float m = std::max(mass, 1e-4f);
  switch (mode) {
    case ForceMode::Force: accel_ += force / m; break;
    case ForceMode::Acceleration: accel_ += force; break;
    case ForceMode::Impulse: deltaV_ += force / m; break;
    case ForceMode::VelocityChange: deltaV_ += force; break;
  }
}

Vec3 Rigidbody::position() const { return transform()->position(); }
Quat Rigidbody::rotation() const { return transform()->rotation(); }
void Rigidbody::MovePosition(const Vec3& p) { transform()->SetPosition(p); }
void Rigidbody::MoveRotation(const Quat& q) { transform()->SetRotation(q); }

void Rigidbody::OnEnable() { World::Get().Ensure<PhysicsWorld>().Add(this); }

void Rigidbody::OnDisable() {
  if (PhysicsWorld* pw = World::FindInLive<PhysicsWorld>()) pw->Remove(this);
}

}  // namespace fw
