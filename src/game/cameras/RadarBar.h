// A bar-shaped radar marker: a small cylinder laid flat and turned across its owner's heading.
#pragma once
#include "game/cameras/RadarItem.h"

namespace fw::game {

class RadarBar : public RadarItem {
  FW_COMPONENT(RadarBar)
 public:
  void Awake() override;

 protected:
  void AfterPlacement() override;
};

}  // namespace fw::game
