/*
 * Looks up the bulb on Awake; until then the setters reach no light.
 */
#include "game/lighting/Beamlight.h"

#include "engine/core/Transform.h"

namespace fw::game {

void Beamlight::Awake() { TakeBulb(transform()->Find("bulb")); }

}  // namespace fw::game
