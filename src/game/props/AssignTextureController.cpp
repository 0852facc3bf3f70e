/*
 * Keeps an index into the texture list and puts that texture on the renderer found at start.
 * AssignTexture, GoNext and GoPrevious only choose the index, then call the virtual
 * ApplyCurrentTexture, where a derived class can change how the texture appears.
 */
#include "game/props/AssignTextureController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace fw::game {

void AssignTextureController::Awake() {
  // An object set by the scene wins over the path.
  if (!textureObject && !textureObjectPath.empty())
    if (Transform* t = transform()->Find(textureObjectPath)) textureObject = t->gameObject();
}

void AssignTextureController::Start() {
  if (!textureObject) return;
  textureObjectXform = textureObject->transform();
  objRenderer = textureObject->GetComponent<Renderer>();
  textureObject->SetActive(true);
  if (!textureImages.empty()) AssignTexture(0);
}

void AssignTextureController::AssignTexture(int idx) {
  // A bad index leaves both the current index and the shown texture as they were.
  if (!IsValidIndex(idx)) return;
  currentIndex = idx;
  ApplyCurrentTexture();
}

void AssignTextureController::ApplyCurrentTexture() {
  if (!IsValidIndex(currentIndex)) return;
  SetRendererTexture(objRenderer.get(), textureImages[static_cast<size_t>(currentIndex)]);
}

void AssignTextureController::SetRendererTexture(Renderer* rndr, const TexturePtr& poster) {
  if (!rndr || !poster) return;
  if (Material* m = rndr->material()) m->mainTexture = poster;
}

void AssignTextureController::GoNext(bool randomized) {
  const int len = GetTextureListLength();
  if (len == 0) return;
  if (randomized) {
    currentIndex = Random::Range(0, len);
  } else {
    ++currentIndex;
    // With three textures, a step from index 2 goes to 0 when looping and otherwise stays at 2.
    // From the initial -1 the first step lands on 0.
    if (currentIndex >= len) currentIndex = loopAround ? 0 : len - 1;
  }
  ApplyCurrentTexture();
}

void AssignTextureController::GoPrevious(bool randomized) {
  const int len = GetTextureListLength();
  if (len == 0) return;
  if (randomized) {
    currentIndex = Random::Range(0, len);
  } else {
    --currentIndex;
    if (currentIndex < 0) currentIndex = loopAround ? len - 1 : 0;
  }
  ApplyCurrentTexture();
}

}  // namespace fw::game
