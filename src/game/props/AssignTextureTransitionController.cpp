/*
 * Wipes between two faces by shifting their texture offsets. ApplyCurrentTexture picks the
 * incoming face, shows it and starts the countdown; Update then moves both faces each frame and
 * hides the outgoing one at the end. The active state of the main face carries over from one wipe
 * to the next and decides which face comes in.
 */
#include "game/props/AssignTextureTransitionController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace fw::game {

void AssignTextureTransitionController::Awake() {
  AssignTextureController::Awake();
  if (!altTextureObject && !altTextureObjectPath.empty())
    if (Transform* t = transform()->Find(altTextureObjectPath)) altTextureObject = t->gameObject();
}

void AssignTextureTransitionController::Start() {
  // The first texture goes straight onto the main face: a wipe now would slide it onto the
  // alternate face, which is about to be hidden.
  const TransitionStyle style = assignedStyle;
  // The base start assigns texture 0 through the virtual ApplyCurrentTexture, so the style must be
  // None during that call and restored after it.
  assignedStyle = TransitionStyle::None;
  AssignTextureController::Start();
  assignedStyle = style;
  if (altTextureObject) {
    altTextureObjectXform = altTextureObject->transform();
    altObjRenderer = altTextureObject->GetComponent<Renderer>();
    altTextureObject->SetActive(false);
  }
}

void AssignTextureTransitionController::ApplyCurrentTexture() {
  if (!IsValidIndex(currentIndex)) return;
  const TexturePtr& tex = textureImages[static_cast<size_t>(currentIndex)];
  if (assignedStyle == TransitionStyle::None) {
    SetRendererTexture(objRenderer.get(), tex);
    // Also ends a wipe still under way, since Update acts only on a wipe style.
    currentStyle = TransitionStyle::None;
    return;
  }
  if (!IsWipe(assignedStyle)) return;
  // A visible main face means the alternate one comes in; otherwise the main face returns.
  if (textureObject && textureObject->activeSelf()) {
    SetRendererTexture(altObjRenderer.get(), tex);
    if (altTextureObject) altTextureObject->SetActive(true);
    transitToAlt = true;
  } else {
    SetRendererTexture(objRenderer.get(), tex);
    if (textureObject) textureObject->SetActive(true);
    transitToAlt = false;
  }
  currentStyle = assignedStyle;
  transitCountdownTimer = transitDuration;
}

void AssignTextureTransitionController::Update() {
  if (!IsWipe(currentStyle)) return;
  transitCountdownTimer = std::max(transitCountdownTimer - Time::deltaTime(), 0.0f);
  // Falls from 1 to 0 over the wipe. A duration of zero or less gives 0, so the wipe completes in
  // its first update.
  const float r = transitDuration > 0 ? transitCountdownTimer / transitDuration : 0.0f;

  Renderer* incoming = transitToAlt ? altObjRenderer.get() : objRenderer.get();
  Renderer* outgoing = transitToAlt ? objRenderer.get() : altObjRenderer.get();
  Vec2 in{0, 0}, out{0, 0};
  switch (currentStyle) {
    // The two offsets stay one full texture apart. A quarter of the way through, r is 0.75, so the
    // incoming face is at 0.75 and the outgoing at -0.25; they end at 0 and -1.
    case TransitionStyle::LeftToRight: in = {r, 0}; out = {r - 1, 0}; break;
    case TransitionStyle::RightToLeft: in = {-r, 0}; out = {1 - r, 0}; break;
    case TransitionStyle::TopToBottom: in = {0, -r}; out = {0, 1 - r}; break;
    case TransitionStyle::BottomToTop: in = {0, r}; out = {0, r - 1}; break;
    default: break;
  }
  if (incoming)
    if (Material* m = incoming->material()) m->SetTextureOffset("_MainTex", in);
  if (outgoing)
    if (Material* m = outgoing->material()) m->SetTextureOffset("_MainTex", out);

  if (transitCountdownTimer <= 0) {
    currentStyle = TransitionStyle::None;
    const Ref<GameObject>& outgoingObject = transitToAlt ? textureObject : altTextureObject;
    if (outgoingObject) outgoingObject->SetActive(false);
  }
}

}  // namespace fw::game
