/*
 * Raises onClick for a click, but only while the button is interactable.
 */
#include "engine/ui/Button.h"


namespace fw {

void Button::Click() {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace fw
