// A billboard with one poster face and its beam light. Face: Front and All set the front
// poster; any other face is ignored.
#pragma once
#include "game/props/PosterBillboard.h"

namespace fw::game {

class BillboardOneSided : public PosterBillboard {
  FW_COMPONENT(BillboardOneSided)
 public:
  enum class Face : int { Front = 0, Back = 1, All = 2 };
  TexturePtr frontPoster;

  BillboardOneSided() : PosterBillboard(1) {}
  void SetPoster(const TexturePtr& poster, Face face);

 protected:
  TexturePtr PosterOfSide(int side) const override { return side == kFront ? frontPoster : nullptr; }
};

}  // namespace fw::game
