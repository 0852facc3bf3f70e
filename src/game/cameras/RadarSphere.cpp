/*
 * Flattens the marker to a thirtieth of its width.
 */
#include "game/cameras/RadarSphere.h"

#include "engine/core/Transform.h"

namespace fw::game {

void RadarSphere::Awake() { transform()->SetLocalScale({30, 1, 30}); }

}  // namespace fw::game
