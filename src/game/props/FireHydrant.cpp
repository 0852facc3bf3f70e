/*
 * Collects the renderers of the hydrant's named parts on waking and paints them all in one colour.
 * SetColor works from that collected list, so it has to be filled first.
 */
#include "game/props/FireHydrant.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace fw::game {

namespace {
const char* const kPartPaths[] = {"Physical Structure/Base",
                                  "Physical Structure/Body",
                                  "Physical Structure/Ring",
                                  "Physical Structure/Top",
                                  "Physical Structure/Faucets/Outlet A",
                                  "Physical Structure/Faucets/Outlet A/Cover",
                                  "Physical Structure/Faucets/Outlet B",
                                  "Physical Structure/Faucets/Outlet B/Cover"};
}  // namespace

void FireHydrant::Awake() {
  RoadSideItem::Awake();
  // Emptied first so that waking again would not list a part twice.
  renderers.clear();
  for (const char* path : kPartPaths) {
    Transform* x = transform()->Find(path);
    // A part that is absent, or has no renderer, is left out and the others are still painted.
    if (!x) continue;
    if (Renderer* r = x->gameObject()->GetComponent<Renderer>()) renderers.emplace_back(r);
  }
  SetColor();
}

void FireHydrant::SetColor() {
  for (auto& ref : renderers)
    if (Renderer* r = ref.get()) r->material()->color = color;
}

}  // namespace fw::game
