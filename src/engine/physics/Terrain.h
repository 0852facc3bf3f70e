// A terrain: the ground of a level, flat at its object's height, reaching `size.x` along +x and
// `size.z` along +z from its object's position. Its TerrainCollider sits on the same object.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fw {

class Terrain : public Component {
  FW_COMPONENT(Terrain)
 public:
  Vec3 size{1000, 600, 1000};

  Terrain() = default;
  Terrain(const Terrain& o) : Component(o), size(o.size) {}
  ~Terrain() override;

  // The first enabled terrain of the loaded scenes; null without one.
  static Terrain* activeTerrain();
  Vec3 GetPosition() const;
  // Height of the ground above the terrain's position at a world point: the city is flat.
  float SampleHeight(const Vec3& worldPosition) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool listed_ = false;
};

}  // namespace fw
