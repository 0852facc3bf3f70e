/*
 * Shared ground for the physics tests: a fixture that owns a World with one empty scene, and a
 * component that records the contact calls its object receives. A test builds objects through Make
 * or MakeTerrain, adds a Recorder where it wants to listen, advances time with Steps and then
 * compares counts, logs or names.
 */
#pragma once
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/Terrain.h"
#include "engine/physics/TerrainCollider.h"

namespace fwtest {

// Counts the contact calls its object gets and remembers the others' names and the last collision.
class Recorder : public fw::Component {
  FW_COMPONENT(Recorder)
 public:
  int triggerEnter = 0, triggerExit = 0, collisionEnter = 0, collisionExit = 0;
  std::vector<std::string> log;
  // Overwritten by each collision enter; an exit leaves it alone.
  fw::Collision lastCollision;
  // Optional hooks, empty unless a test sets them. They run after the count and the log entry, so
  // a hook may disable or destroy things and the call is still on record.
  std::function<void(fw::Collider&)> onTriggerEnter;
  std::function<void(fw::Collider&)> onTriggerExit;

  void OnTriggerEnter(fw::Collider& o) override {
    ++triggerEnter;
    log.push_back("TriggerEnter " + o.gameObject()->name());
    if (onTriggerEnter) onTriggerEnter(o);
  }
  void OnTriggerExit(fw::Collider& o) override {
    ++triggerExit;
    log.push_back("TriggerExit " + o.gameObject()->name());
    if (onTriggerExit) onTriggerExit(o);
  }
  void OnCollisionEnter(const fw::Collision& c) override {
    ++collisionEnter;
    lastCollision = c;
    log.push_back("CollisionEnter " + c.collider->gameObject()->name());
  }
  void OnCollisionExit(const fw::Collision& c) override {
    ++collisionExit;
    log.push_back("CollisionExit " + c.collider->gameObject()->name());
  }
  int calls() const { return triggerEnter + triggerExit + collisionEnter + collisionExit; }
};

// A gtest case name from a description ("box face reaches" -> "box_face_reaches").
inline std::string CaseName(const std::string& text) {
  std::string out;
  // isalnum is undefined for negative values, hence the cast. Each other character becomes its own
  // underscore, so "edge: in" gives "edge__in".
  for (char ch : text) out += (std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_');
  return out;
}

// A World with an empty scene, physics settings restored afterwards.
class PhysicsTest : public ::testing::Test {
 protected:
  // These settings are static and would carry over into the next test. The contact offset is not
  // among them, so a test that changes it must put it back itself.
  void TearDown() override {
    fw::Physics::gravity = {0, -9.81f, 0};
    fw::Physics::queriesHitTriggers = true;
    fw::Physics::autoSyncTransforms = false;
  }
  // The place is set through SetPosition after parenting, so pos is a world position, not one
  // relative to the parent.
  fw::GameObject* Make(const std::string& name, const fw::Vec3& pos, fw::Transform* parent = nullptr) {
    fw::GameObject* g = scene.CreateObject(name, parent);
    g->transform()->SetPosition(pos);
    return g;
  }
  // A 600 x 600 terrain from (x0, z0), tagged "Terrain".
  fw::GameObject* MakeTerrain(float x0 = -300, float z0 = -300, float size = 600) {
    fw::GameObject* g = Make("Terrain", {x0, 0, z0});
    g->SetTag("Terrain");
    g->AddComponent<fw::Terrain>()->size = {size, 100, size};
    g->AddComponent<fw::TerrainCollider>();
    return g;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) w.Step(1.0f / 60.0f);
  }
  // Keeps the order of the hits, so tests can check the order as well as the set.
  static std::vector<std::string> Names(const std::vector<fw::Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->gameObject()->name());
    return out;
  }

  // Must be declared before scene, whose initialiser calls into it.
  fw::World w;
  fw::Scene& scene = w.CreateEmptyScene();
};

}  // namespace fwtest
