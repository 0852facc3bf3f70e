#include "game/lighting/LampPostOneSided.h"

#include "engine/core/Transform.h"

namespace fw::game {

void LampPostOneSided::Start() {
  TakeBulb(transform()->Find("Physical Structure/bulb"));
  // The post's own settings, given as they are.
  if (Light* l = bulb.get()) {
    l->intensity = intensity;
    l->range = range;
  }
}

}  // namespace fw::game
