// Lights: the sun (directional), point and spot lights. The render mode decides who gets the
// per-pixel slots first (forced per-pixel, then automatic by importance; forced per-vertex never).
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/PointerList.h"
#include "engine/core/Math.h"

namespace fw {

enum class LightType { Directional, Point, Spot };
enum class LightRenderMode { Auto, ForcePixel, ForceVertex };

class Light : public Component {
  FW_COMPONENT(Light)
 public:
  LightType type = LightType::Point;
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;  // full cone angle, degrees
  Color color{1, 1, 1, 1};
  LightRenderMode renderMode = LightRenderMode::Auto;

  ~Light() override;
  void OnEnable() override;
  void OnDisable() override;
  // The live World's enabled lights on active objects.
  static const std::vector<Light*>& all();

 private:
  friend class RenderSystem;
  bool registered_ = false;
  ListSlot slot_;  // place in the system's list
};

}  // namespace fw
