#include "engine/nav/NavGeometry.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"

namespace fw {

namespace {
std::vector<std::pair<std::string, NavGeometryCollector>>& Collectors() {
  static std::vector<std::pair<std::string, NavGeometryCollector>> list;
  return list;
}
}  // namespace

bool NavCollectContext::Includes(const GameObject& go) const {
  if (go.isTemplate() || !go.activeInHierarchy()) return false;
  if (go.layer() >= 0 && go.layer() < 32 && !(layerMask & (1 << go.layer()))) return false;
  if (collectObjects == CollectObjects::Children) {
    if (!surfaceObject) return false;
    if (&go != surfaceObject && !go.transform()->IsChildOf(surfaceObject->transform())) return false;
  }
  return true;
}

void NavGeometry::RegisterCollector(const std::string& name, NavGeometryCollector fn) {
  auto& list = Collectors();
  for (auto& e : list)
    if (e.first == name) {
      e.second = std::move(fn);
      return;
    }
  list.emplace_back(name, std::move(fn));
}

void NavGeometry::UnregisterCollector(const std::string& name) {
  auto& list = Collectors();
  list.erase(std::remove_if(list.begin(), list.end(), [&](auto& e) { return e.first == name; }), list.end());
}

bool NavGeometry::HasCollector(const std::string& name) {
  auto& list = Collectors();
  return std::any_of(list.begin(), list.end(), [&](auto& e) { return e.first == name; });
}

void NavGeometry::Collect(const NavCollectContext& ctx, NavBuildInput& out) {
  // A copy: a collector may register another.
  auto list = Collectors();
  for (auto& e : list)
    if (e.second) e.second(ctx, out);
}

}  // namespace fw
