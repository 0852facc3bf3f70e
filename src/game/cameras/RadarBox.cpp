/*
 * Sets the square marker's starting rotation and thin, wide scale.
 */
#include "game/cameras/RadarBox.h"

#include "engine/core/Transform.h"

namespace fw::game {

void RadarBox::Awake() {
  transform()->SetEulerAngles({0, 0, 0});
  transform()->SetLocalScale({30, 1, 30});
}

}  // namespace fw::game
