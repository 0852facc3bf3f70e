/*
 * Decides which objects belong in a build and forwards collector registration and collection to
 * the navigation system, doing nothing when there is no system to forward to.
 */
#include "engine/nav/NavGeometry.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/nav/NavSystem.h"

namespace fw {

bool NavCollectContext::Includes(const GameObject& go) const {
  if (go.isTemplate() || !go.activeInHierarchy()) return false;
  // A layer outside 0 to 31 has no bit in the mask, so it passes untested.
  if (go.layer() >= 0 && go.layer() < 32 && !(layerMask & (1 << go.layer()))) return false;
  if (collectObjects == CollectObjects::Children) {
    // Without a surface object nothing can be its child, so Children gathers nothing.
    if (!surfaceObject) return false;
    if (&go != surfaceObject && !go.transform()->IsChildOf(surfaceObject->transform())) return false;
  }
  return true;
}

void NavGeometry::RegisterCollector(const std::string& name, NavGeometryCollector fn) {
  if (NavSystem* sys = NavSystem::Ensure()) sys->SetCollector(name, std::move(fn));
}

void NavGeometry::UnregisterCollector(const std::string& name) {
  if (NavSystem* sys = NavSystem::Current()) sys->RemoveCollector(name);
}

bool NavGeometry::HasCollector(const std::string& name) {
  NavSystem* sys = NavSystem::Current();
  return sys && sys->HasCollector(name);
}

void NavGeometry::Collect(const NavCollectContext& ctx, NavBuildInput& out) {
  if (NavSystem* sys = NavSystem::Current()) sys->Collect(ctx, out);
}

}  // namespace fw
