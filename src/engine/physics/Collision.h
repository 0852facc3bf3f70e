// What OnCollisionEnter/OnCollisionExit report to each side of a contact.
#pragma once
#include "engine/core/Math.h"

namespace fw {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Collision {
  Collider* collider = nullptr;      // the other collider
  Collider* thisCollider = nullptr;  // ours
  GameObject* gameObject = nullptr;  // the other's rigid body object, or its collider's object
  Rigidbody* rigidbody = nullptr;    // the other's rigid body, if any
  Vec3 relativeVelocity{0, 0, 0};    // the other's velocity minus ours
  Vec3 point{0, 0, 0};               // contact point in world space
  Vec3 normal{0, 1, 0};              // points from the other towards us
  Transform* transform() const;
};

}  // namespace fw
