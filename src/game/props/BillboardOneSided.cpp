/*
 * Passes Front and All on to the single side, kFront.
 */
#include "game/props/BillboardOneSided.h"

namespace fw::game {

void BillboardOneSided::SetPoster(const TexturePtr& poster, Face face) {
  if (face == Face::Front || face == Face::All) SetSidePoster(poster, kFront);
}

}  // namespace fw::game
