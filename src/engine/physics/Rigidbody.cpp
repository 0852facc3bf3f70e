/*
 * Gathers forces on a body for the physics step and keeps its enlistment with PhysicsWorld in line
 * with being enabled. Enabling creates the physics system if needed; the other paths only look for
 * a live one and skip the call without it. They treat index_ of zero or more as enlisted.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace fw {

// Leaves out index_, accel_ and deltaV_, so a copy takes over neither the enlistment nor pending
// forces.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass(o.mass),
      drag(o.drag),
      angularDrag(o.angularDrag),
      useGravity(o.useGravity),
      velocity(o.velocity),
      angularVelocity(o.angularVelocity),
      constraints(o.constraints),
      isKinematic_(o.isKinematic_) {}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  // Set before KindChanged, so the world sees the new kind when called.
  isKinematic_ = kinematic;
  if (index_ >= 0)
    if (PhysicsWorld* pw = World::FindInLive<PhysicsWorld>()) pw->KindChanged(this);
}

Rigidbody::~Rigidbody() {
  if (index_ >= 0)
    if (PhysicsWorld* pw = World::FindInLive<PhysicsWorld>()) pw->Remove(this);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  // The next step drops what a kinematic body was given, unless it is dynamic by then.
  if (isKinematic_ && index_ >= 0)
    if (PhysicsWorld* pw = World::FindInLive<PhysicsWorld>()) pw->ForcedWhileKinematic(this);
  // The floor keeps a zero or negative mass from dividing by zero or flipping the force. With mass
  // 2, a Force of 10 adds 5 to accel_.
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
// Writes the transform at once, not at the next step.
void Rigidbody::MovePosition(const Vec3& p) { transform()->SetPosition(p); }
void Rigidbody::MoveRotation(const Quat& q) { transform()->SetRotation(q); }

void Rigidbody::OnEnable() { World::Get().Ensure<PhysicsWorld>().Add(this); }

void Rigidbody::OnDisable() {
  if (PhysicsWorld* pw = World::FindInLive<PhysicsWorld>()) pw->Remove(this);
}

}  // namespace fw
