#include "game/cameras/RadarItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace fw::game {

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

void RadarItem::Update() {
  Transform* owner = transform()->parent();
  if (!owner) return;
  gameObject()->SetActive(enabledStatus);
  if (!enabledStatus) return;
  const Vec3 at = owner->position();
  transform()->SetPosition({at.x, displayHeight, at.z});
  transform()->SetRotation(math::LookRotation(owner->forward(), math::kUp));
  AfterPlacement();
}

}  // namespace fw::game
