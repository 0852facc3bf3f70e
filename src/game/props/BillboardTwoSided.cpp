/*
 * Maps faces to the sides kFront and kBack for SetSidePoster, and gives back each side's poster
 * field, or null for another side.
 */
#include "game/props/BillboardTwoSided.h"

namespace fw::game {

void BillboardTwoSided::SetPoster(const TexturePtr& poster, Face face) {
  switch (face) {
    case Face::Front:
    case Face::All: SetSidePoster(poster, kFront); break;
    case Face::Back: SetSidePoster(poster, kBack); break;
    default: break;
  }
}

TexturePtr BillboardTwoSided::PosterOfSide(int side) const {
  return side == kFront ? frontPoster : side == kBack ? backPoster : nullptr;
}

}  // namespace fw::game
