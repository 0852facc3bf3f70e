/*
 * Compares the screen's aspect with the camera viewport's and enlarges the orthographic size when
 * the viewport is the taller shape.
 */
#include "game/cameras/OrthoCamSizeController.h"

#include <algorithm>

#include "engine/platform/Screen.h"

namespace fw::game {

void OrthoCamSizeController::Start() {
  cam = GetComponent<Camera>();
  AdjustOrthoCamSize(true);
}

void OrthoCamSizeController::Update() {
  if (continuousAdjustment) AdjustOrthoCamSize(true);
}

void OrthoCamSizeController::AdjustOrthoCamSize(bool isLandscape) {
  if (!cam) return;
  if (!cam->orthographic) {
    if (!forceOrthographic) return;
    cam->orthographic = true;
  }
  const int w = Screen::width();
  const int h = Screen::height();
  const int a = isLandscape ? std::max(w, h) : std::min(w, h);
  const int b = isLandscape ? std::min(w, h) : std::max(w, h);
  if (b <= 0) return;
  const float r = static_cast<float>(a) / static_cast<float>(b);
  const Rect& vp = cam->rect;
  const float v = vp.height / vp.width;
  // With a 1920x1080 screen, r is 1.78; a viewport of width 0.5 and height 1 has v = 2, so 265
  // grows to about 298.
  cam->orthographicSize = r < v ? targetedVerticalSize * v / r : targetedVerticalSize;
}

}  // namespace fw::game
