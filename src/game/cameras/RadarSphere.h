// A flat round radar marker.
#pragma once
#include "game/cameras/RadarItem.h"

namespace fw::game {

class RadarSphere : public RadarItem {
  FW_COMPONENT(RadarSphere)
 public:
  void Awake() override;
};

}  // namespace fw::game
