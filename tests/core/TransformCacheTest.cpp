// The world rotation and the inverse world matrix a transform keeps: after every change anywhere
// above or at it they read, bit for bit, what working them out afresh gives.
#include <gtest/gtest.h>

#include <algorithm>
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

// The world matrix worked out from the local poses, as nothing kept.
Mat4 MatrixAfresh(const Transform* t) {
  Mat4 local = glm::mat4_cast(t->localRotation());
  local[0] *= t->localScale().x;
  local[1] *= t->localScale().y;
  local[2] *= t->localScale().z;
  local[3] = Vec4(t->localPosition(), 1.0f);
  return t->parent() ? MatrixAfresh(t->parent()) * local : local;
}

// Marking a change reaches only the transform itself; those below find out when they are read.
// Whatever was read or left unread in between, each reads what working it out afresh gives, and
// its version moves exactly when something at or above it changed.
TEST(TransformCache, PartsReadLateOrOutOfOrderStillSeeEveryChangeAbove) {
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* root = s.CreateObject("root");
  GameObject* mid = s.CreateObject("mid", root->transform());
  GameObject* leaf = s.CreateObject("leaf", mid->transform());
  GameObject* side = s.CreateObject("side", root->transform());
  Transform *r = root->transform(), *m = mid->transform(), *l = leaf->transform(), *sd = side->transform();
  m->SetLocalPosition({0, 1, 2});
  l->SetLocalPosition({1, 0, 0});
  sd->SetLocalEulerAngles({0, 45, 0});
  const std::vector<Transform*> all = {r, m, l, sd};

  struct Row {
    const char* what;
    std::function<void()> change;
    std::vector<Transform*> readBetween;  // read after the change, before the check
    std::vector<Transform*> moved;        // whose world matrix the change moves
  };
  const std::vector<Row> rows = {
      {"the root moves, nothing read", [&] { r->SetPosition({5, 0, 0}); }, {}, {r, m, l, sd}},
      {"the root turns, the leaf read first", [&] { r->SetEulerAngles({0, 30, 0}); }, {l}, {r, m, l, sd}},
      {"the mid moves, the root read first", [&] { m->SetLocalPosition({0, 2, 2}); }, {r}, {m, l}},
      {"the root moves twice, the mid read between",
       [&] {
         r->SetPosition({6, 0, 0});
         (void)m->localToWorldMatrix();
         r->SetPosition({7, 0, 1});
       },
       {}, {r, m, l, sd}},
      {"the leaf turns, the side read", [&] { l->SetLocalEulerAngles({0, 0, 20}); }, {sd}, {l}},
      {"the mid is set to what it has", [&] { m->SetLocalPosition(m->localPosition()); }, {}, {}},
      {"the root grows", [&] { r->SetLocalScale({2, 2, 2}); }, {}, {r, m, l, sd}},
      {"the leaf goes under the side", [&] { l->SetParent(sd, false); }, {}, {l}},
      {"the side turns with the leaf below it", [&] { sd->SetLocalEulerAngles({0, -60, 0}); }, {r}, {sd, l}},
      {"the mid turns: the leaf is no longer below it", [&] { m->SetLocalEulerAngles({0, 90, 0}); }, {l}, {m}},
  };
  std::vector<uint64_t> versions;
  for (Transform* t : all) versions.push_back(t->worldVersion());
  for (const Row& row : rows) {
    row.change();
    for (Transform* t : row.readBetween) (void)t->rotation(), (void)t->localToWorldMatrix();
    for (size_t i = 0; i < all.size(); ++i) {
      Transform* t = all[i];
      const std::string who = std::string(row.what) + ", " + t->gameObject()->name();
      EXPECT_TRUE(Bits(t->localToWorldMatrix(), MatrixAfresh(t))) << who;
      EXPECT_TRUE(Bits(t->rotation(), Afresh(t))) << who;
      const bool moved = std::find(row.moved.begin(), row.moved.end(), t) != row.moved.end();
      EXPECT_EQ(t->worldVersion() != versions[i], moved) << who;
      versions[i] = t->worldVersion();
    }
  }
}

// A watcher keeps, for each transform, the stamp of its root as it last looked. Whenever that stamp
// held, the transform's world matrix must be what it was; and a change that moves it, or takes it
// to another tree, must change the stamp kept for it.
TEST(TransformCache, ATreeStampHoldsOnlyWhileNothingInTheTreeMoved) {
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* a = s.CreateObject("a");
  GameObject* a1 = s.CreateObject("a1", a->transform());
  GameObject* a2 = s.CreateObject("a2", a1->transform());
  GameObject* b = s.CreateObject("b");
  GameObject* b1 = s.CreateObject("b1", b->transform());
  Transform *ta = a->transform(), *ta1 = a1->transform(), *ta2 = a2->transform(), *tb = b->transform(),
            *tb1 = b1->transform();
  const std::vector<Transform*> all = {ta, ta1, ta2, tb, tb1};
  // Beside the root's tree stamp, the transform's own pose stamp and its parent's world version:
  // while both of those hold, its matrix held too, whatever moved below it.
  struct Look {
    uint32_t slot;
    uint64_t stamp;
    Mat4 matrix;
    uint64_t pose;
    const Transform* parent;
    uint64_t parentVersion;
  };
  std::vector<Look> looks;
  auto lookAll = [&] {
    looks.clear();
    for (Transform* t : all) {
      const Transform* r = t->root();
      looks.push_back({r->treeSlot(), Transform::TreeStamp(r->treeSlot()), t->localToWorldMatrix(),
                       Transform::PoseStamp(t->treeSlot()), t->parent(), t->parent() ? t->parent()->worldVersion() : 0});
    }
  };
  auto poseHeld = [&](size_t i) {
    const Look& k = looks[i];
    return Transform::PoseStamp(all[i]->treeSlot()) == k.pose && all[i]->parent() == k.parent &&
           (!k.parent || k.parent->worldVersion() == k.parentVersion);
  };
  struct Row {
    const char* what;
    std::function<void()> change;
    std::vector<Transform*> moved;  // whose world matrix the change moves
    std::vector<Transform*> left = {};  // taken to another tree, their pose kept (near enough)
  };
  const std::vector<Row> rows = {
      {"nothing", [] {}, {}},
      {"a leaf far down turns", [&] { ta2->SetLocalEulerAngles({0, 20, 0}); }, {ta2}},
      {"the root of a moves", [&] { ta->SetPosition({3, 0, 1}); }, {ta, ta1, ta2}},
      {"b's part is set to what it has", [&] { tb1->SetLocalPosition(tb1->localPosition()); }, {}},
      {"the middle of a grows", [&] { ta1->SetLocalScale({1, 2, 1}); }, {ta1, ta2}},
      {"a's leaf goes to b, keeping its world pose", [&] { ta2->SetParent(tb1, true); }, {}, {ta2}},
      {"b turns with the leaf", [&] { tb->SetEulerAngles({0, 45, 0}); }, {tb, tb1, ta2}},
      {"a turns without the leaf", [&] { ta->SetEulerAngles({0, -30, 0}); }, {ta, ta1}},
      {"b's part becomes a root of its own", [&] { tb1->SetParent(nullptr, false); }, {tb1, ta2}},
      {"the old root b moves: nothing of it is below now", [&] { tb->SetPosition({0, 5, 0}); }, {tb}},
      {"the new root moves its leaf along", [&] { tb1->SetPosition({9, 9, 9}); }, {tb1, ta2}},
  };
  lookAll();
  for (const Row& row : rows) {
    row.change();
    for (size_t i = 0; i < all.size(); ++i) {
      const std::string who = std::string(row.what) + ", " + all[i]->gameObject()->name();
      const bool held = Transform::TreeStamp(looks[i].slot) == looks[i].stamp;
      const bool poseHolds = poseHeld(i);
      if (poseHolds) {
        EXPECT_TRUE(Bits(all[i]->localToWorldMatrix(), looks[i].matrix)) << who << ": the pose stamp held";
      }
      const bool same = Bits(all[i]->localToWorldMatrix(), looks[i].matrix);
      const bool moved = std::find(row.moved.begin(), row.moved.end(), all[i]) != row.moved.end();
      const bool left = std::find(row.left.begin(), row.left.end(), all[i]) != row.left.end();
      if (left) {
        EXPECT_FALSE(held) << who;
        EXPECT_FALSE(poseHolds) << who;
        continue;
      }
      EXPECT_EQ(same, !moved) << who;
      if (held) {
        EXPECT_TRUE(same) << who << ": the stamp held but the matrix changed";
      }
      if (moved) {
        EXPECT_FALSE(held) << who;
        EXPECT_FALSE(poseHolds) << who;
      }
      // Only what moved at or above a transform touches its pose stamp: a part below may move.
      if (!moved && !held) {
        EXPECT_TRUE(poseHolds) << who;
      }
    }
    lookAll();
  }
  // A slot freed and taken by a new transform never brings back a stamp someone kept.
  GameObject* gone = s.CreateObject("gone");
  const uint32_t slot = gone->transform()->treeSlot();
  const uint64_t kept = Transform::TreeStamp(slot);
  w.Destroy(gone);
  w.Step(1.0f / 60.0f);
  GameObject* next = s.CreateObject("next");
  EXPECT_EQ(next->transform()->treeSlot(), slot);  // the freed slot is the first taken again
  EXPECT_NE(Transform::TreeStamp(slot), kept);
}

}  // namespace
}  // namespace fw
