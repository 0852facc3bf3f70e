// A small rigid body: a dynamic body falls with gravity, moves by its velocity, rests on terrains
// and is pushed out of other colliders; a kinematic one is moved by others (path agents, code).
// The colliders on its object and below it belong to it. No contact torque: bodies do not tip.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fw {

enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezePosition = 14,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
  FW_COMPONENT(Rigidbody)
 public:
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  Vec3 velocity{0, 0, 0};
  Vec3 angularVelocity{0, 0, 0};  // degrees per second about the world axes
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  Rigidbody() = default;
  Rigidbody(const Rigidbody& o);
  ~Rigidbody() override;

  // A kinematic body is moved by others only; the physics step hears of a change at once, so that
  // it never reads a still kinematic body.
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  Vec3 position() const;
  Quat rotation() const;
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);
  // How fast the body moved in the last step (a kinematic body's velocity stays as set).
  Vec3 stepVelocity() const { return stepVelocity_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  bool isKinematic_ = false;
  int index_ = -1;          // place in the physics world while enabled
  int solveIndex_ = -1;     // place among the step's dynamic bodies
  Vec3 accel_{0, 0, 0};     // pending forces / mass, for the next step
  Vec3 deltaV_{0, 0, 0};    // pending impulses / mass
  Vec3 lastPosition_{0, 0, 0};
  Vec3 stepVelocity_{0, 0, 0};
  bool hasLast_ = false;
  bool forcedWhileKinematic_ = false;  // listed for the next step to drop its forces
  int proxies_ = 0;  // colliders in the physics world that count this as their body
};

}  // namespace fw
