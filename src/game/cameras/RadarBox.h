// A flat square radar marker.
#pragma once
#include "game/cameras/RadarItem.h"

namespace fw::game {

class RadarBox : public RadarItem {
  FW_COMPONENT(RadarBox)
 public:
  void Awake() override;
};

}  // namespace fw::game
