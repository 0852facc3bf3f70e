// Fits an orthographic camera's size to the screen's aspect so that a viewport taller than the
// screen's shape still shows the wanted vertical size.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace fw::game {

class OrthoCamSizeController : public Component {
  FW_COMPONENT(OrthoCamSizeController)
 public:
  // --- Set by the scene ---
  float targetedVerticalSize = 265;  // half the visible height, world units
  bool continuousAdjustment = false;
  bool forceOrthographic = false;

  void Start() override;
  void Update() override;

 private:
  void AdjustOrthoCamSize(bool isLandscape);

  Ref<Camera> cam;
};

}  // namespace fw::game
