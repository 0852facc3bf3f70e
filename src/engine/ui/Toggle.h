// An on/off switch that shows one of two graphics and raises onValueChanged when flipped.
#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace fw {

class Toggle : public Selectable {
  FW_COMPONENT(Toggle)
 public:
  // Shown when on / off (either may be empty).
  Ref<GameObject> onGraphic;
  Ref<GameObject> offGraphic;
  bool isOn() const { return isOn_; }
  // Sets the value; raises onValueChanged when it changes.
  void SetIsOn(bool v);
  void SetIsOnWithoutNotify(bool v);
  Event onValueChanged{"onValueChanged", this};
  // Both show the graphics for the value (the graphics may be set after the toggle is added).
  void Awake() override;
  void Start() override;

 private:
  void ShowGraphics();
  bool isOn_ = true;
};

}  // namespace fw
