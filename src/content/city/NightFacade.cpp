/*
 * Swaps the renderer's shared material between the day and night looks, skipping an unset look or
 * one already in place.
 */
#include "content/city/NightFacade.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace fw::content {

void NightFacade::SwitchLights(bool tgtstatus) {
  lightsOn = tgtstatus;
  Renderer* r = GetComponent<Renderer>();
  const MaterialPtr& look = tgtstatus ? nightMaterial : dayMaterial;
  if (r && look && r->sharedMaterial() != look) r->SetSharedMaterial(look);
}

}  // namespace fw::content
