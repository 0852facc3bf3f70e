/*
 * Shapes the bar and turns it again after each placement, which resets its rotation.
 */
#include "game/cameras/RadarBar.h"

#include "engine/core/Transform.h"

namespace fw::game {

void RadarBar::Awake() {
  transform()->SetEulerAngles({90, 0, 0});
  transform()->SetLocalScale({5, 5, 5});
}

void RadarBar::AfterPlacement() { transform()->Rotate(Vec3{0, 90, 90}, Space::Self); }

}  // namespace fw::game
