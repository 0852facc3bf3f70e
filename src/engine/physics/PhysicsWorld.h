// The physics step of the frame: reads every collider's pose, finds touching pairs through a
// uniform grid, moves dynamic bodies (gravity, velocity, push-out), and reports trigger and
// collision enter/exit by the usual rules (see below). It also answers the Physics queries.
//
// Contact rules: a pair needs a rigid body on at least one side (the body on the collider's
// object or a parent), and colliders of one body never touch each other. With a trigger on either
// side the pair reports OnTriggerEnter/Exit; otherwise OnCollisionEnter/Exit, except for a kinematic
// body against a static collider or another kinematic body, which reports nothing. Both sides'
// objects get the calls, and so does a body's object for a collider on one of its children.
// Enter comes once when a contact starts; Exit when it ends, or when a collider is disabled (at the
// next step) or destroyed (at once, while it still exists). At time scale 0 nothing moves and no
// new contact is reported.
//
// Joining the World: the first collider or body enabled (or the first query) in a World adds the
// one PhysicsWorld to its systems, so a World made after the last one is gone gets it again.
// Install() adds it at once, which fixes its place after systems added earlier (navigation).
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace fw {

class Collider;
class Rigidbody;
struct RaycastHit;

class PhysicsWorld : public System {
 public:
  static PhysicsWorld& Instance();
  static void Install(World& world);
  // The instance if it has been made, without joining any World.
  static PhysicsWorld* Existing();

  void Step(Phase phase) override;
  void OnSceneUnloading(Scene& s) override;

  // One step of dt seconds; Step runs it with the frame's scaled time.
  void Simulate(float dt);
  // Reads every collider's pose and rebuilds the grid now.
  void SyncTransforms();

  float cellSize() const;
  void SetCellSize(float size);  // world units per grid cell (16 by default)

  int colliderCount() const;
  int bodyCount() const;
  int contactCount() const;

  // Queries (Physics forwards to these).
  void OverlapSphere(const Vec3& center, float radius, int layerMask, bool hitTriggers, std::vector<Collider*>& out);
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, bool hitTriggers,
               RaycastHit& hit);

  // Colliders and bodies enlist while enabled.
  void Add(Collider* c);
  void Remove(Collider* c, bool reportExits);
  void Add(Rigidbody* b);
  void Remove(Rigidbody* b);
  // Delivers pending exits now (a collider being destroyed calls it).
  void Flush();

 private:
  PhysicsWorld();
  ~PhysicsWorld() override;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fw
