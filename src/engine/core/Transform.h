// Position, rotation and scale of a scene object, and its place in the hierarchy.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace fw {

class GameObject;

enum class Space { Self, World };

class Transform : public Object {
 public:
  Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  ~Transform() override;

  GameObject* gameObject() const { return go_; }
  std::string TraceName() const override;

  Vec3 localPosition() const { return pos_; }
  void SetLocalPosition(const Vec3& p) {
    if (Same(pos_, p)) return;
    pos_ = p;
    MarkDirty();
  }
  Quat localRotation() const { return rot_; }
  void SetLocalRotation(const Quat& q) {
    if (Same(rot_, q)) return;
    rot_ = q;
    MarkDirty();
  }
  Vec3 localScale() const { return scale_; }
  void SetLocalScale(const Vec3& s) {
    if (Same(scale_, s)) return;
    scale_ = s;
    MarkDirty();
  }
  Vec3 localEulerAngles() const { return math::ToEuler(rot_); }
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(math::Euler(e)); }

  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
  void SetEulerAngles(const Vec3& e) { SetRotation(math::Euler(e)); }
  Vec3 worldScale() const;
  void SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
  }

  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;

  // Rotate by Euler angles about the object's own axes or the world's.
  void Rotate(const Vec3& euler, Space space = Space::Self);
  void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  void Translate(const Vec3& d, Space space = Space::Self);
  void LookAt(const Vec3& target, const Vec3& up = math::kUp);

  // Cached until this transform or one above it changes.
  const Mat4& localToWorldMatrix() const {
    if (!parent_) return dirty_ ? Recompute(nullptr) : world_;
    return FromParent();
  }
  // Changes whenever the world matrix is recomputed: lets others cache what they derive from it.
  uint64_t worldVersion() const {
    localToWorldMatrix();
    return worldVersion_;
  }
  // Kept, like the world matrix, until this transform or one above it changes.
  const Mat4& worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const;
  Vec3 InverseTransformDirection(const Vec3& d) const;

  Transform* parent() const { return parent_; }
  // Re-parent; with worldPositionStays the world pose is kept, otherwise the local one.
  void SetParent(Transform* p, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_[i]; }
  const std::vector<Transform*>& children() const { return children_; }
  // Descendant by slash-separated path of names ("Physical Structure/bulb"); null when absent.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform* t) const;
  Transform* root();
  const Transform* root() const { return const_cast<Transform*>(this)->root(); }

  // A stamp that changes whenever this transform or one anywhere below it changes its pose, its
  // parent, or loses a part to another tree. A system watching thousands of transforms keeps the
  // stamp of each one's root: while that holds, nothing in the tree moved, and the check reads one
  // number from a dense array instead of the transforms themselves. Slots are reused, stamps never.
  uint32_t treeSlot() const { return treeSlot_; }
  static uint64_t TreeStamp(uint32_t slot) { return trees_.stamps[slot]; }
  // For looking ahead in a loop over many slots.
  static const uint64_t* TreeStampAt(uint32_t slot) { return trees_.stamps.data() + slot; }
  // Changes whenever this transform's own pose or parent changes, not when a part below it moves:
  // together with the parent's world version it tells that the world matrix held (a taxi whose
  // marker or wheels move still stands where it stood).
  static uint64_t PoseStamp(uint32_t slot) { return trees_.poses[slot]; }
  static const uint64_t* PoseStampAt(uint32_t slot) { return trees_.poses.data() + slot; }

 private:
  friend class GameObject;
  friend class World;
  friend class Scene;
  const Mat4& Recompute(const Mat4* parentWorld) const;
  const Mat4& FromParent() const;
  // Setting what is already there keeps the cached matrix and its version (bit for bit, so -0 and
  // NaN still count as changes).
  template <class T>
  static bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }
  // Only this transform is marked: those below find out when read, as each keeps the version of
  // its parent's matrix (and rotation) it was worked out from. A taxi moving does not visit its
  // forty parts.
  void MarkDirty() {
    dirty_ = true;
    rotDirty_ = true;
    rotVersion_ = NextVersion();
    trees_.poses[treeSlot_] = rotVersion_;
    StampUp(rotVersion_);
  }
  void StampUp(uint64_t stamp) {
    for (Transform* t = this; t; t = t->parent_) trees_.stamps[t->treeSlot_] = stamp;
  }
  struct TreeStamps {
    std::vector<uint64_t> stamps;
    std::vector<uint64_t> poses;
    std::vector<uint32_t> free;
  };
  // Never destroyed: a transform may outlive the other statics at exit.
  static inline TreeStamps& trees_ = *new TreeStamps;
  static uint64_t NextVersion();
  // What is read most (is it dirty, which version, the local pose) comes first, together.
  GameObject* go_ = nullptr;
  Transform* parent_ = nullptr;
  mutable bool dirty_ = true;
  mutable bool rotDirty_ = true;
  mutable uint64_t worldVersion_ = 0;
  mutable uint64_t worldOf_ = 0;  // the parent's worldVersion that `world_` was worked out from
  // Changes whenever the world rotation may have: a root's with each change of its own, another's
  // when its `worldRot_` is worked out again (from the parent's `rotVersion_`, kept in `rotOf_`).
  mutable uint64_t rotVersion_ = 0, rotOf_ = 0;
  Vec3 pos_{0, 0, 0};
  Quat rot_{1, 0, 0, 0};
  Vec3 scale_{1, 1, 1};
  mutable Mat4 world_{1.0f};
  mutable Quat worldRot_{1, 0, 0, 0};
  std::vector<Transform*> children_;
  // The inverse of `world_` as of its version `inverseOf_` (the world rotation is `worldRot_`).
  mutable Mat4 inverse_{1.0f};
  mutable uint64_t inverseOf_ = 0;
  uint32_t treeSlot_ = 0;
};

}  // namespace fw
