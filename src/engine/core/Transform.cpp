#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace fw {

std::string Transform::TraceName() const { return go_ ? go_->name() : std::string(); }

namespace {
// Global: a transform destroyed and another made at its address never share a version.
uint64_t g_versions = 0;
}  // namespace

uint64_t Transform::NextVersion() { return ++g_versions; }

Transform::Transform() {
  if (!trees_.free.empty()) {
    treeSlot_ = trees_.free.back();
    trees_.free.pop_back();
  } else {
    treeSlot_ = static_cast<uint32_t>(trees_.stamps.size());
    trees_.stamps.push_back(0);
    trees_.poses.push_back(0);
  }
  // A fresh stamp: whoever kept the stamp of a transform that had this slot before sees a change.
  trees_.stamps[treeSlot_] = trees_.poses[treeSlot_] = NextVersion();
}

Transform::~Transform() {
  // The slot's next owner gets a fresh stamp; until then the old tree's watchers see one too.
  trees_.stamps[treeSlot_] = trees_.poses[treeSlot_] = NextVersion();
  trees_.free.push_back(treeSlot_);
}

const Mat4& Transform::Recompute(const Mat4* parentWorld) const {
  Mat4 local = glm::mat4_cast(rot_);
  local[0] *= scale_.x;
  local[1] *= scale_.y;
  local[2] *= scale_.z;
  local[3] = Vec4(pos_, 1.0f);
  world_ = parentWorld ? *parentWorld * local : local;
  dirty_ = false;
  worldVersion_ = NextVersion();
  return world_;
}

const Mat4& Transform::FromParent() const {
  // The parent is brought up to date first: its version then says whether ours still holds.
  const Mat4& pm = parent_->localToWorldMatrix();
  if (dirty_ || worldOf_ != parent_->worldVersion_) {
    Recompute(&pm);
    worldOf_ = parent_->worldVersion_;
  }
  return world_;
}

const Mat4& Transform::worldToLocalMatrix() const {
  const Mat4& m = localToWorldMatrix();
  if (inverseOf_ != worldVersion_) {
    inverse_ = glm::inverse(m);
    inverseOf_ = worldVersion_;
  }
  return inverse_;
}

Vec3 Transform::position() const { return parent_ ? Vec3(parent_->localToWorldMatrix() * Vec4(pos_, 1)) : pos_; }

void Transform::SetPosition(const Vec3& p) {
  const Vec3 local = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1)) : p;
  if (Same(local, pos_)) return;
  pos_ = local;
  MarkDirty();
}

Quat Transform::rotation() const {
  if (!parent_) return rot_;
  const Quat above = parent_->rotation();
  if (rotDirty_ || rotOf_ != parent_->rotVersion_) {
    worldRot_ = glm::normalize(above * rot_);
    rotDirty_ = false;
    rotOf_ = parent_->rotVersion_;
    rotVersion_ = NextVersion();
  }
  return worldRot_;
}

void Transform::SetRotation(const Quat& q) {
  const Quat local = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
  if (Same(local, rot_)) return;
  rot_ = local;
  MarkDirty();
}

Vec3 Transform::worldScale() const { return parent_ ? parent_->worldScale() * scale_ : scale_; }

Vec3 Transform::forward() const { return rotation() * Vec3(0, 0, 1); }
Vec3 Transform::right() const { return rotation() * Vec3(1, 0, 0); }
Vec3 Transform::up() const { return rotation() * Vec3(0, 1, 0); }

void Transform::Rotate(const Vec3& euler, Space space) {
  Quat q = math::Euler(euler);
  if (space == Space::Self) SetLocalRotation(glm::normalize(rot_ * q));
  else SetRotation(q * rotation());
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
  Quat q = math::AngleAxis(degrees, axis);
  if (space == Space::Self) SetLocalRotation(glm::normalize(rot_ * q));
  else SetRotation(q * rotation());
}

void Transform::Translate(const Vec3& d, Space space) {
  if (space == Space::Self) SetPosition(position() + rotation() * d);
  else SetPosition(position() + d);
}

void Transform::LookAt(const Vec3& target, const Vec3& up) { SetRotation(math::LookRotation(target - position(), up)); }

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }
Vec3 Transform::TransformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_ || p == this) return;
  if (p && p->IsChildOf(this)) return;  // would make a cycle
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = worldScale();
  // Moving under an inactive parent (or out from under one) turns the tree off (or on): its
  // components hear it as they would from SetActive, so that systems drop (or take) them.
  World* w = go_ ? World::TryGet() : nullptr;
  const bool wasActive = go_ && go_->activeInHierarchy();
  const bool willBeActive = go_ && !go_->isTemplate() && go_->activeSelf() && (!p || p->gameObject()->activeInHierarchy());
  if (w && wasActive && !willBeActive) w->Deactivate(go_);  // while the tree still reads as active
  if (parent_) {
    // The tree it leaves changed too: those watching its old root must look again.
    parent_->StampUp(NextVersion());
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = p;
  if (p) p->children_.push_back(this);
  MarkDirty();
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = p ? p->worldScale() : Vec3(1);
    SetLocalScale(Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z));
  }
  if (go_) go_->UpdateActiveInHierarchy(p ? p->gameObject()->activeInHierarchy() : true);
  if (w && !wasActive && go_->activeInHierarchy()) w->Activate(go_);
}

Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) {
      const Transform* next = nullptr;
      for (Transform* c : cur->children_)
        if (c->go_ && c->go_->name() == part) {
          next = c;
          break;
        }
      if (!next) return nullptr;
      cur = next;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* t) const {
  for (const Transform* c = this; c; c = c->parent_)
    if (c == t) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

}  // namespace fw
