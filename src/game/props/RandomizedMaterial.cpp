#include "game/props/RandomizedMaterial.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"

namespace fw::game {

void RandomizedMaterial::Start() {
  if (!subject) subject = gameObject();
  if (materialList.empty()) return;
  currentIndex = static_cast<int32_t>(materialList.size()) - 1;  // the first sequential pick is 0
  if (applyOnStart) ChooseAndApplyMaterial();
  timer = std::fabs(period);
}

void RandomizedMaterial::Update() {
  if (!subject || period <= 0 || materialList.empty()) return;
  // Unscaled, so that the props keep changing while the game is frozen.
  if (timer > 0) {
    timer -= Time::unscaledDeltaTime();
  } else {
    timer = std::fabs(period);
    ChooseAndApplyMaterial();
  }
}

void RandomizedMaterial::ChooseAndApplyMaterial() {
  const int32_t n = static_cast<int32_t>(materialList.size());
  if (n == 0) return;
  int32_t idx = sequential ? (currentIndex + 1) % n : Random::Range(0, n);
  currentIndex = idx;
  SetMaterial(subject.get(), materialList[static_cast<size_t>(idx)]);
}

void RandomizedMaterial::SetMaterial(GameObject* go, const MaterialPtr& mt) {
  if (!go || !mt) return;
  // Shared: the listed material serves every object that picks it; a later change on one
  // renderer copies it first.
  if (Renderer* r = go->GetComponent<Renderer>()) r->SetSharedMaterial(mt);
}

}  // namespace fw::game
