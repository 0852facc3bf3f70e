/*
 * Awake finds the two picture children and Start subscribes to the toggle's value change. Start
 * also updates the pictures once itself, so they match the initial value before any change
 * arrives.
 */
#include "game/screens/ToggleImage.h"

#include "engine/core/GameObject.h"

namespace fw::game {

namespace {
// Searches direct children only and returns the first match; null is fine, since UpdateImages
// skips a missing picture.
Transform* DirectChild(Transform* parent, const std::string& name) {
  for (Transform* ch : parent->children())
    if (ch->gameObject()->name() == name) return ch;
  return nullptr;
}
}  // namespace

void ToggleImage::Awake() {
  Toggle::Awake();
  imageOnXform = DirectChild(transform(), "ImageOn");
  imageOffXform = DirectChild(transform(), "ImageOff");
}

void ToggleImage::Start() {
  Toggle::Start();
  onValueChanged.AddListener(this, &ToggleImage::UpdateImages);
  UpdateImages();
}

void ToggleImage::UpdateImages() {
  if (Transform* on = imageOnXform.get()) on->gameObject()->SetActive(isOn());
  if (Transform* off = imageOffXform.get()) off->gameObject()->SetActive(!isOn());
}

}  // namespace fw::game
