/*
 * Settles at start which transform to turn, then rotates it frame by frame by an angle scaled to
 * the frame time.
 */
#include "game/props/SpinController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace fw::game {

void SpinController::Awake() {
  audsrc = GetComponent<AudioSource>();
  dummyRenderer = GetComponent<Renderer>();
}

void SpinController::Start() {
  // A set object wins over the path, and with neither the component turns its own transform.
  if (spinningItemObject) spinningItemXform = spinningItemObject->transform();
  else if (!spinningItemPath.empty()) spinningItemXform = transform()->Find(spinningItemPath);
  else spinningItemXform = transform();
  stopped = false;
  if (audsrc && spinningSound) {
    audsrc->clip = spinningSound;
    audsrc->loop = true;
    audsrc->Play();
  }
}

bool SpinController::IsVisible() const {
  // Without a renderer there is nothing to cull, so the item always counts as seen.
  if (!dummyRenderer) return true;
  return dummyRenderer->isVisible();
}

void SpinController::Update() {
  if (stopped || !spinningItemXform || !IsVisible() || !(Time::timeScale() > 0)) return;
  Vec3 dir;
  switch (axis) {
    case Axis::X: dir = {1, 0, 0}; break;
    case Axis::Y: dir = {0, 1, 0}; break;
    case Axis::Z: dir = {0, 0, 1}; break;
    default: return;
  }
  // One revolution per minute is 360 / 60 = 6 degrees per second: 20 rpm over a 0.02 s frame turns
  // 20 * 6 * 0.02 = 2.4 degrees.
  const float degrees = rpm * 6.0f * Time::deltaTime();
  spinningItemXform->Rotate(dir, degrees, relativeToLocalSpace ? Space::Self : Space::World);
}

}  // namespace fw::game
