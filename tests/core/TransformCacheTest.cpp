// The world rotation and the inverse world matrix a transform keeps: after every change anywhere
// above or at it they read, bit for bit, what working them out afresh gives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace fw {
namespace {

// The world rotation worked out from the local ones, as nothing kept.
Quat Afresh(const Transform* t) {
  return t->parent() ? glm::normalize(Afresh(t->parent()) * t->localRotation()) : t->localRotation();
}

template <class T>
bool Bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

struct Chain {
  Transform *grand, *parent, *child;
};

void ExpectKeptValuesAreFresh(const std::vector<Transform*>& all, const std::string& what) {
  for (Transform* t : all) {
    const std::string who = what + ", " + t->gameObject()->name();
    EXPECT_TRUE(Bits(t->rotation(), Afresh(t))) << who;
    const Mat4 fresh = glm::inverse(t->localToWorldMatrix());
    EXPECT_TRUE(Bits(t->worldToLocalMatrix(), fresh)) << who;
    // What the kept values feed: a world point set and read back stays where it was put.
    const Vec3 p(3, -2, 7);
    t->SetPosition(p);
    const Vec3 back = t->position();
    EXPECT_NEAR(back.x, p.x, 1e-3f) << who;
    EXPECT_NEAR(back.y, p.y, 1e-3f) << who;
    EXPECT_NEAR(back.z, p.z, 1e-3f) << who;
  }
}

TEST(TransformCache, EveryChangeAboveOrAtATransformIsSeen) {
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* g = s.CreateObject("grand");
  GameObject* p = s.CreateObject("parent", g->transform());
  GameObject* c = s.CreateObject("child", p->transform());
  GameObject* other = s.CreateObject("other");
  Chain ch{g->transform(), p->transform(), c->transform()};
  ch.parent->SetLocalPosition({1, 2, 3});
  ch.child->SetLocalPosition({0, 1, 4});
  const std::vector<Transform*> all = {ch.grand, ch.parent, ch.child, other->transform()};

  const struct {
    const char* what;
    std::function<void(Chain&)> change;
  } table[] = {
      {"nothing yet", [](Chain&) {}},
      {"the grandparent turns", [](Chain& k) { k.grand->SetEulerAngles({0, 30, 0}); }},
      {"the parent moves", [](Chain& k) { k.parent->SetLocalPosition({4, 0, -2}); }},
      {"the child turns on itself", [](Chain& k) { k.child->SetLocalEulerAngles({10, 0, 5}); }},
      {"the grandparent grows", [](Chain& k) { k.grand->SetLocalScale({2, 1, 0.5f}); }},
      {"the parent turns in the world", [](Chain& k) { k.parent->SetRotation(math::Euler(0, -70, 15)); }},
      {"the grandparent turns again", [](Chain& k) { k.grand->Rotate(math::kUp, 45, Space::World); }},
      {"the child moves to the grandparent", [](Chain& k) { k.child->SetParent(k.grand, true); }},
      {"the child goes back, keeping its local pose", [](Chain& k) { k.child->SetParent(k.parent, false); }},
      {"the parent becomes a root", [](Chain& k) { k.parent->SetParent(nullptr, true); }},
      {"the old grandparent turns (no longer above)", [](Chain& k) { k.grand->SetEulerAngles({0, 90, 0}); }},
      {"the parent goes under the grandparent again", [](Chain& k) { k.parent->SetParent(k.grand, false); }},
      {"the grandparent turns once more", [](Chain& k) { k.grand->SetEulerAngles({20, 10, 0}); }},
  };
  for (const auto& row : table) {
    row.change(ch);
    ExpectKeptValuesAreFresh(all, row.what);
  }

  // A copy of the tree keeps nothing of the original's: turning it leaves the original as it was.
  const Quat before = ch.child->rotation();
  GameObject* copy = w.Instantiate(g, Vec3(5, 0, 5), math::Euler(0, 120, 0));
  Transform* copyChild = copy->transform()->Find("parent/child");
  ASSERT_NE(copyChild, nullptr);
  ExpectKeptValuesAreFresh({copy->transform(), copyChild}, "the copy");
  copy->transform()->SetEulerAngles({0, -40, 0});
  ExpectKeptValuesAreFresh({copy->transform(), copyChild}, "the copy turned");
  EXPECT_TRUE(Bits(ch.child->rotation(), before));
}

}  // namespace
}  // namespace fw
