/*
 * Translates between the public Face values and the side numbers PosterBillboard works with:
 * SetPoster passes a new poster on to a side, PosterOfSide answers with the poster field of a
 * side.
 */
#include "game/props/BillboardFourSided.h"

namespace fw::game {

void BillboardFourSided::SetPoster(const TexturePtr& poster, Face face) {
  switch (face) {
    case Face::Front:
    case Face::All: SetSidePoster(poster, kFront); break;
    case Face::Back: SetSidePoster(poster, kBack); break;
    case Face::Left: SetSidePoster(poster, kLeft); break;
    case Face::Right: SetSidePoster(poster, kRight); break;
    default: break;
  }
}

TexturePtr BillboardFourSided::PosterOfSide(int side) const {
  switch (side) {
    case kFront: return frontPoster;
    case kBack: return backPoster;
    case kLeft: return leftPoster;
    case kRight: return rightPoster;
    // An unknown side has no poster.
    default: return nullptr;
  }
}

}  // namespace fw::game
