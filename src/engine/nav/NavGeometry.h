// Where a surface's build input comes from: collectors registered by name with the live World's
// navigation (the collision layer's static colliders, a terrain, a test's own geometry) each add
// what they find to the input. Each World starts with none.
#pragma once
#include <functional>
#include <string>

#include "engine/nav/NavTypes.h"

namespace fw {

class GameObject;
class Scene;

// Which objects a surface gathers geometry from.
enum class CollectObjects { All = 0, Children = 2 };

struct NavCollectContext {
  Scene* scene = nullptr;                     // the scene being built (may be null)
  const GameObject* surfaceObject = nullptr;  // the surface's own object (may be null)
  CollectObjects collectObjects = CollectObjects::All;
  int layerMask = -1;
  // Whether an object's geometry belongs in the build: live, active, on a layer of the mask and,
  // for Children, at or below the surface's object.
  bool Includes(const GameObject& go) const;
};

using NavGeometryCollector = std::function<void(const NavCollectContext&, NavBuildInput&)>;

class NavGeometry {
 public:
  // With the live World's navigation. Registering a name again replaces that collector.
  static void RegisterCollector(const std::string& name, NavGeometryCollector fn);
  static void UnregisterCollector(const std::string& name);
  static bool HasCollector(const std::string& name);
  // Runs every collector in the order registered.
  static void Collect(const NavCollectContext& ctx, NavBuildInput& out);
};

}  // namespace fw
