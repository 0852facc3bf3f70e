// A billboard with a front and a back poster face, each with its beam light. Face: Front and
// All set the front poster, Back the back one.
#pragma once
#include "game/props/PosterBillboard.h"

namespace fw::game {

class BillboardTwoSided : public PosterBillboard {
  FW_COMPONENT(BillboardTwoSided)
 public:
  enum class Face : int { Front = 0, Back = 1, All = 2 };
  TexturePtr frontPoster;
  TexturePtr backPoster;

  BillboardTwoSided() : PosterBillboard(2) {}
  void SetPoster(const TexturePtr& poster, Face face);

 protected:
  TexturePtr PosterOfSide(int side) const override;
};

}  // namespace fw::game
