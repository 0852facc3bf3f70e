// A roadside fire hydrant that paints all its parts (base, body, ring, top, outlets and their
// covers) in one colour when it is created.
#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "game/props/RoadSideItem.h"

namespace fw::game {

class FireHydrant : public RoadSideItem {
  FW_COMPONENT(FireHydrant)
 public:
  Color color{0, 0, 0, 0};  // set by the scene

  // Gives every part's own material the colour.
  void SetColor();
  const std::vector<Ref<Renderer>>& GetRenderers() const { return renderers; }

  void Awake() override;

 private:
  std::vector<Ref<Renderer>> renderers;
};

}  // namespace fw::game
