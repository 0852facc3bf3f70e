/*
 * On waking, looks up the child "bulb" and hands it to BulbLight.
 */
#include "game/passengers/Torch.h"

#include "engine/core/Transform.h"

namespace fw::game {

void Torch::Awake() { TakeBulb(transform()->Find("bulb")); }

}  // namespace fw::game
