// Base of every collider: a volume that follows its object's transform, takes part in trigger and
// collision contacts, and answers overlap and ray queries. The concrete shapes derive from it.
#pragma once
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Shape.h"

namespace fw {

class Rigidbody;
class Collider;

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  float distance = 0;
  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

// Anything with `origin` and `direction` members (the camera's Ray) can be cast.
template <class R>
concept RayLike = requires(const R& r) {
  Vec3(r.origin);
  Vec3(r.direction);
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0, 0, 0};  // in the object's local space

  Collider() = default;
  Collider(const Collider& o);
  ~Collider() override;

  // The rigid body on this object or the nearest parent that has one; null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // World-space bounds at the transform's current pose.
  Aabb bounds() const;
  // The shape at the current pose.
  physics::Shape worldShape() const;

  // Ray against this collider alone (its layer and trigger flag do not matter).
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity()) const;
  template <RayLike R>
  bool Raycast(const R& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity()) const {
    return Raycast(Vec3(ray.origin), Vec3(ray.direction), hit, maxDistance);
  }

  // The shape for an object-to-world matrix; each collider kind builds its own.
  virtual physics::Shape BuildShape(const Mat4& localToWorld) const = 0;
  // The kind's own measures that BuildShape reads besides `center` and the matrix: the physics
  // step rebuilds a shape only when these, `center` or the transform changed.
  virtual Vec4 shapeMeasures() const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  int slot_ = -1;  // place in the physics world while enabled
};

}  // namespace fw
