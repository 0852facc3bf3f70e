// A billboard with four poster faces, each with its beam light. Face: Front and All set the
// front poster, Back, Left and Right their own; values above All are ignored.
#pragma once
#include "game/props/PosterBillboard.h"

namespace fw::game {

class BillboardFourSided : public PosterBillboard {
  FW_COMPONENT(BillboardFourSided)
 public:
  enum class Face : int { Front = 0, Back = 1, Left = 2, Right = 3, All = 4 };
  TexturePtr frontPoster;
  TexturePtr backPoster;
  TexturePtr leftPoster;
  TexturePtr rightPoster;

  BillboardFourSided() : PosterBillboard(4) {}
  void SetPoster(const TexturePtr& poster, Face face);

 protected:
  TexturePtr PosterOfSide(int side) const override;
};

}  // namespace fw::game
