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
// Order: within a step, push-outs go in pair order (by the colliders' enable order), exits of
// changed and ended contacts come before enters, and enters are in pair order; ended contacts
// exit in the order they began. None of it depends on how the grid was built or updated.
// The per-step cost follows what has a body or moved: still colliders are only compared with
// what their shapes were built from, and the grid moves a collider only when its cells change.
//
// Ownership: the World's physics system (slot Physics, after navigation), made on first need by
// a collider, body or terrain being enabled. It also keeps the enabled terrains.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace fw {

class Collider;
class Rigidbody;
class Terrain;
struct RaycastHit;

class PhysicsWorld : public System {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  void Step(Phase phase) override;
  void OnSceneUnloading(Scene& s) override;

  // One step of dt seconds; Step runs it with the frame's scaled time.
  void Simulate(float dt);
  // Reads every collider's pose now and puts the grid in step with it.
  void SyncTransforms();

  float cellSize() const;
  void SetCellSize(float size);  // world units per grid cell (16 by default); rebuilds the grid

  int colliderCount() const;
  int bodyCount() const;
  int contactCount() const;
  // Wall time spent in Simulate since the world was made (benchmarks read its growth).
  double stepSeconds() const { return stepSeconds_; }

  // Queries (Physics forwards to these).
  void OverlapSphere(const Vec3& center, float radius, int layerMask, bool hitTriggers, std::vector<Collider*>& out);
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, bool hitTriggers,
               RaycastHit& hit);

  // Colliders and bodies enlist while enabled.
  void Add(Collider* c);
  void Remove(Collider* c, bool reportExits);
  void Add(Rigidbody* b);
  void Remove(Rigidbody* b);
  // A body became kinematic or dynamic; a kinematic one was given a force.
  void KindChanged(Rigidbody* b);
  void ForcedWhileKinematic(Rigidbody* b);
  // Delivers pending exits now (a collider being destroyed calls it).
  void Flush();

  // Enabled terrains, in the order enabled; the first is the active one.
  void AddTerrain(Terrain* t);
  void RemoveTerrain(Terrain* t);
  Terrain* activeTerrain() const { return terrains_.empty() ? nullptr : terrains_.front(); }

 private:
  std::vector<Terrain*> terrains_;
  double stepSeconds_ = 0;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fw
