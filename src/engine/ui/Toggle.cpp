/*
 * Keeps two optional graphics showing opposite sides of one on/off value, and switches them before
 * listeners hear of the change.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"

namespace fw {

void Toggle::Awake() { ShowGraphics(); }
void Toggle::Start() { ShowGraphics(); }

void Toggle::ShowGraphics() {
  if (onGraphic) onGraphic->SetActive(isOn_);
  if (offGraphic) offGraphic->SetActive(!isOn_);
}

void Toggle::SetIsOn(bool v) {
  if (v == isOn_) return;
  isOn_ = v;
  ShowGraphics();
  onValueChanged.Invoke();
}

void Toggle::SetIsOnWithoutNotify(bool v) {
  isOn_ = v;
  ShowGraphics();
}

}  // namespace fw
