#include "game/cameras/RadarItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace fw::game {

RadarItem* RadarItem::CreateFor(RadarItem* tmpl, Transform* owner, bool keepWorldPlacement) {
  if (!tmpl || !owner) return nullptr;
  Vec3 p = owner->position();
  GameObject* marker = World::Get().Instantiate(tmpl->gameObject(), Vec3{p.x, tmpl->GetDisplayHeight(), p.z}, Quat{1, 0, 0, 0});
  if (!marker) return nullptr;
  marker->transform()->SetParent(owner, keepWorldPlacement);
  return marker->GetComponent<RadarItem>();
}

void RadarItem::Start() { RenderMaterial(); }

void RadarItem::RenderMaterial() {
  Renderer* r = GetComponent<Renderer>();
  if (r && radarMaterial) r->SetMaterial(radarMaterial);
}

void RadarItem::SetMaterial(const MaterialPtr& val) {
  if (!val) return;
  radarMaterial = val;
  RenderMaterial();
}

void RadarItem::HoldFrames(int frames) {
  hold_.Set(frames);
  SleepFrames(frames);  // nothing to do in them
}

void RadarItem::Release() {
  // Left out in this frame: asleep or held when the loop passed its place.
  const bool leftOutNow = hold_.Holds(Time::frameCount()) && UpdatePassed();
  hold_.Clear();
  Wake();
  if (leftOutNow && live()) Update();
}

void RadarItem::Update() {
  if (hold_.Holds(Time::frameCount())) return;
  Transform* owner = transform()->parent();
  if (!owner) return;
  // A marker that gets its frame is active already: only hiding it changes anything.
  if (!enabledStatus) {
    gameObject()->SetActive(false);
    return;
  }
  // Nothing moved since the last placement (owner, marker, height): placing again would give
  // what is already there, so the marker keeps its pose and its world version.
  Transform* self = transform();
  if (owner == placedUnder_ && owner->worldVersion() == ownerVersion_ && self->worldVersion() == ownVersion_ &&
      displayHeight == placedHeight_)
    return;
  const Vec3 at = owner->position();
  self->SetPosition({at.x, displayHeight, at.z});
  self->SetRotation(math::LookRotation(owner->forward(), math::kUp));
  AfterPlacement();
  placedUnder_ = owner;
  ownerVersion_ = owner->worldVersion();
  ownVersion_ = self->worldVersion();
  placedHeight_ = displayHeight;
}

}  // namespace fw::game
