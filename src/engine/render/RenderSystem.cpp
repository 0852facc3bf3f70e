#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/core/PointerList.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"

namespace fw {

namespace {
void TellObject(GameObject* go, bool visible) {
  // A copy: a handler may add components (destruction waits for the end of the frame).
  for (Component* c : go->GetComponents<Component>()) {
    if (visible)
      c->OnBecameVisible();
    else
      c->OnBecameInvisible();
  }
}
}  // namespace

RenderSystem::RenderSystem(World& world, std::unique_ptr<RenderBackend> backend)
    : System(SystemSlot::Render), world_(world),
      backend_(backend ? std::move(backend) : std::make_unique<NullRenderBackend>()) {}

RenderSystem::~RenderSystem() {
  // Components that outlive the system (none in a World's teardown) must not point back at it.
  CloseHolesNow();
  for (Renderer* r : renderers_) {
    r->registered_ = false;
    r->slot_.index = -1;
  }
  for (Light* l : lights_) {
    l->registered_ = false;
    l->slot_.index = -1;
  }
  for (Camera* c : cameras_) c->registered_ = false;
}

void RenderSystem::CloseHolesNow() const {
  CloseHoles(renderers_, rendererHoles_, [](Renderer* r) -> ListSlot& { return r->slot_; });
  CloseHoles(lights_, lightHoles_, [](Light* l) -> ListSlot& { return l->slot_; });
}

void RenderSystem::Add(Renderer* r) {
  CloseHolesNow();
  if (InSlot(renderers_, r->slot_, r)) return;
  // Kept in creation order: a new renderer goes last, one enabled again back to its place.
  if (renderers_.empty() || renderers_.back()->serial_ < r->serial_) {
    r->slot_.index = static_cast<int>(renderers_.size());
    renderers_.push_back(r);
  } else {
    auto at = std::upper_bound(renderers_.begin(), renderers_.end(), r->serial_,
                               [](uint64_t s, const Renderer* x) { return s < x->serial_; });
    const size_t from = static_cast<size_t>(at - renderers_.begin());
    renderers_.insert(at, r);
    for (size_t i = from; i < renderers_.size(); ++i) renderers_[i]->slot_.index = static_cast<int>(i);
  }
  ++renderersVersion_;
  joined_.push_back(r);
}
void RenderSystem::Remove(Renderer* r) {
  LeaveSlot(renderers_, r->slot_, r, rendererHoles_);
  ++renderersVersion_;
  joined_.erase(std::remove(joined_.begin(), joined_.end(), r), joined_.end());
  left_.push_back(r);
}
void RenderSystem::Add(Light* l) {
  CloseHolesNow();
  if (InSlot(lights_, l->slot_, l)) return;
  l->slot_.index = static_cast<int>(lights_.size());
  lights_.push_back(l);
}
void RenderSystem::Remove(Light* l) { LeaveSlot(lights_, l->slot_, l, lightHoles_); }
void RenderSystem::Add(Camera* c) { AddOnce(cameras_, c); }
void RenderSystem::Remove(Camera* c) { EraseAll(cameras_, c); }

void RenderSystem::TellInvisibleLater(GameObject* go) {
  if (go) pendingInvisible_.push_back(go->handle());
}

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> b) {
  backend_ = b ? std::move(b) : std::make_unique<NullRenderBackend>();
}

void RenderSystem::Step(Phase phase) {
  if (phase != Phase::Render) return;
  UpdateVisibility();
  backend_->RenderFrame(Screen::width(), Screen::height());
}

void RenderSystem::UpdateVisibility() {
  int sw = Screen::width(), sh = Screen::height();
  // Renderers disabled while seen since the last pass.
  std::vector<std::shared_ptr<ObjectHandle>> gone;
  gone.swap(pendingInvisible_);
  for (auto& h : gone)
    if (auto* go = static_cast<GameObject*>(h->ptr)) TellObject(go, false);

  std::vector<Camera*> cams = Camera::allCameras();
  std::vector<std::array<Vec4, 6>>& planes = passPlanes_;
  // The last pass's frustums, to tell whether any camera moved or changed what it draws.
  lastPlanes_.swap(planes);
  lastMasks_.swap(passMasks_);
  planes.resize(cams.size());
  passMasks_.resize(cams.size());
  passed_ = true;
  unsigned anyMask = 0;
  for (size_t i = 0; i < cams.size(); ++i) {
    Camera::FrustumPlanes(cams[i]->projectionMatrix(cams[i]->aspect(sw, sh)) * cams[i]->viewMatrix(), planes[i].data());
    passMasks_[i] = cams[i]->cullingMask;
    anyMask |= cams[i]->cullingMask;
  }
  const bool samePlanes = lastPlanes_.size() == planes.size() &&
                          (planes.empty() || std::memcmp(lastPlanes_.data(), planes.data(), planes.size() * sizeof(planes[0])) == 0);
  const bool sameMasks = lastMasks_ == passMasks_;
  if (!samePlanes || !sameMasks) ++camerasVersion_;

  // The parts of a model (a wheel, a window) are renderers alone on their objects: no one hears
  // of them, and going through them all would cost a matrix each for every moving model. They are
  // sorted out again whenever components come or go; renderers that come or go (a lamp switched
  // on) only join or leave the list, in creation order.
  // The list changes seldom: the holds go back into it first and come out again after.
  auto holdsIn = [&] {
    for (size_t i = 0; i < holds_.size(); ++i) watched_[i].hold = holds_[i];
  };
  auto holdsOut = [&] {
    holds_.resize(watched_.size());
    for (size_t i = 0; i < watched_.size(); ++i) holds_[i] = watched_[i].hold;
  };
  if (watchedComponents_ != world_.componentsAddedVersion()) {
    holdsIn();
    CloseHolesNow();
    // Those that stayed keep their last look (both lists are in creation order); those that came
    // or came back since the last pass get a first one.
    std::vector<Watched> was;
    was.swap(watched_);
    std::sort(joined_.begin(), joined_.end());
    size_t o = 0;
    for (Renderer* r : renderers_) {
      GameObject* go = r->gameObject();
      r->tracked_ = go && go->components().size() > 1;
      if (!r->tracked_) continue;
      while (o < was.size() && was[o].serial < r->serial_) ++o;
      if (o < was.size() && was[o].serial == r->serial_ && !std::binary_search(joined_.begin(), joined_.end(), r))
        watched_.push_back(was[o]);
      else
        watched_.push_back(Watched{r, go, r->serial_});
    }
    joined_.clear();
    left_.clear();
    watchedRenderers_ = renderersVersion_;
    watchedComponents_ = world_.componentsAddedVersion();
    holdsOut();
  } else if (watchedRenderers_ != renderersVersion_) {
    holdsIn();
    if (!left_.empty()) {
      // By address alone: a renderer that left may be gone already.
      std::sort(left_.begin(), left_.end());
      auto gone = [&](const Watched& w) { return std::binary_search(left_.begin(), left_.end(), w.renderer); };
      watched_.erase(std::remove_if(watched_.begin(), watched_.end(), gone), watched_.end());
      left_.clear();
    }
    const size_t kept = watched_.size();
    for (Renderer* r : joined_) {
      GameObject* go = r->gameObject();
      r->tracked_ = go && go->components().size() > 1;
      if (r->tracked_) watched_.push_back(Watched{r, go, r->serial_});
    }
    joined_.clear();
    auto bySerial = [](const Watched& a, const Watched& b) { return a.serial < b.serial; };
    std::sort(watched_.begin() + static_cast<std::ptrdiff_t>(kept), watched_.end(), bySerial);
    std::inplace_merge(watched_.begin(), watched_.begin() + static_cast<std::ptrdiff_t>(kept), watched_.end(), bySerial);
    watchedRenderers_ = renderersVersion_;
    holdsOut();
  }
  // Decide every renderer first, then call out: handlers may change the registry.
  std::vector<std::pair<std::shared_ptr<ObjectHandle>, bool>> changes;
  // Most renderers neither moved nor changed since the last pass, and no camera moved either:
  // their last look holds, which dense data tells (stamps of the tree, the mesh shared by many).
  // The others are looked at again, in order; what that reads lies in a few places per renderer,
  // all over the heap: those a few entries ahead are asked for early so that the loads overlap.
  const size_t n = watched_.size();
  // Every hold was taken under the cameras of the pass that took it, and every one that does
  // not hold is taken again below: so all were taken under `heldCameras_`.
  const bool camerasHeld = heldCameras_ == camerasVersion_;
  toLook_.clear();
  constexpr size_t kStampAhead = 16;
  for (size_t i = 0; i < n; ++i) {
    if (i + kStampAhead < n) {
      __builtin_prefetch(Transform::TreeStampAt(holds_[i + kStampAhead].slot));
      __builtin_prefetch(Transform::TreeStampAt(holds_[i + kStampAhead].partSlot));
    }
    const Watched::Hold& h = holds_[i];
    if (camerasHeld && h.stamp &&
        (Transform::TreeStamp(h.slot) == h.stamp ||
         (h.root && Transform::TreeStamp(h.partSlot) == h.partStamp && h.root->worldVersion() == h.rootVersion)) &&
        (!h.mesh || h.mesh->version == h.meshVersion))
      continue;
    toLook_.push_back(static_cast<uint32_t>(i));
  }
  heldCameras_ = camerasVersion_;
  constexpr size_t kAhead = 8;
  const size_t m = toLook_.size();
  size_t untracked = 0;
  for (size_t k = 0; k < m; ++k) {
    if (k + 2 * kAhead < m) {
      const char* e = reinterpret_cast<const char*>(&watched_[toLook_[k + 2 * kAhead]]);
      __builtin_prefetch(e);
      __builtin_prefetch(e + sizeof(Watched) - 1);
    }
    if (k + kAhead < m) {
      const Watched& a = watched_[toLook_[k + kAhead]];
      const char* r = reinterpret_cast<const char*>(a.renderer);
      const char* go = reinterpret_cast<const char*>(a.go);
      __builtin_prefetch(r);
      __builtin_prefetch(r + 64);
      __builtin_prefetch(r + 128);
      __builtin_prefetch(go + 64);
      __builtin_prefetch(go + 128);
      __builtin_prefetch(go + 192);
      if (a.go) __builtin_prefetch(&a.go->components());
    }
    Watched& w = watched_[toLook_[k]];
    Watched::Hold& h = holds_[toLook_[k]];
    Renderer* r = w.renderer;
    GameObject* go = w.go;
    if (go && go->components().size() <= 1) {
      // Its object lost its other components (destroyed): nobody is left to hear of it.
      r->tracked_ = false;
      w.renderer = nullptr;
      ++untracked;
      continue;
    }
    if (!go) continue;
    // What this look is worked out from, taken before: nothing changes it during the pass.
    const Transform* part = go->transform();
    while (part->parent() && part->parent()->parent()) part = part->parent();
    h.root = part->parent();
    h.slot = (h.root ? h.root : part)->treeSlot();
    h.stamp = Transform::TreeStamp(h.slot);
    h.partSlot = part->treeSlot();
    h.partStamp = Transform::TreeStamp(h.partSlot);
    h.rootVersion = h.root ? h.root->worldVersion() : 0;
    h.mesh = r->boundsMesh();
    h.meshVersion = h.mesh ? h.mesh->version : 0;
    if (!r->enabled() || !go->activeInHierarchy()) continue;
    bool seen = false;
    const unsigned bit = go->layer() >= 0 && go->layer() < 32 ? (1u << go->layer()) : 0u;
    // Bounds only for what some camera draws: they cost a matrix for every moving object.
    if (anyMask & bit) {
      const Bounds b = r->worldBounds();
      if (w.known && w.bit == bit && w.cameras == camerasVersion_ && std::memcmp(&w.bounds, &b, sizeof(b)) == 0) {
        seen = w.seen;
      } else {
        for (size_t c = 0; c < cams.size() && !seen; ++c)
          seen = (passMasks_[c] & bit) && Camera::PlanesSee(planes[c].data(), b);
        w.known = true;
        w.bit = bit;
        w.cameras = camerasVersion_;
        w.bounds = b;
        w.seen = seen;
      }
    }
    if (seen != r->visible_) {
      r->visible_ = seen;
      changes.emplace_back(go->handle(), seen);
    }
  }
  if (untracked) {
    holdsIn();
    watched_.erase(std::remove_if(watched_.begin(), watched_.end(), [](const Watched& w) { return !w.renderer; }),
                   watched_.end());
    holdsOut();
  }
  for (auto& [h, seen] : changes)
    if (auto* go = static_cast<GameObject*>(h->ptr)) TellObject(go, seen);
}

bool RenderSystem::SeenInLastPass(const Renderer& r) const {
  GameObject* go = r.gameObject();
  if (!passed_ || !go || !r.enabled() || !go->activeInHierarchy()) return false;
  const unsigned bit = go->layer() >= 0 && go->layer() < 32 ? (1u << go->layer()) : 0u;
  bool any = false;
  for (unsigned m : passMasks_) any = any || (m & bit);
  if (!any) return false;
  const Bounds b = r.worldBounds();
  for (size_t i = 0; i < passPlanes_.size(); ++i)
    if ((passMasks_[i] & bit) && Camera::PlanesSee(passPlanes_[i].data(), b)) return true;
  return false;
}

}  // namespace fw
