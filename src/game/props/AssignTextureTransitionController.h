// A texture controller with two faces: each new texture goes onto the hidden face, which slides
// in (by texture offset) while the visible face slides out and is then hidden.
#pragma once
#include <cstdint>
#include <string>

#include "game/props/AssignTextureController.h"

namespace fw::game {

class AssignTextureTransitionController : public AssignTextureController {
  FW_COMPONENT(AssignTextureTransitionController)
 public:
  enum class TransitionStyle : int32_t { None = 0, LeftToRight = 1, RightToLeft = 2, TopToBottom = 3, BottomToTop = 4 };

  // --- Set by the scene ---
  Ref<GameObject> altTextureObject;
  std::string altTextureObjectPath;
  TransitionStyle assignedStyle = TransitionStyle::LeftToRight;
  float transitDuration = 1;  // seconds

  TransitionStyle GetCurrentStyle() const { return currentStyle; }
  bool IsTransiting() const { return IsWipe(currentStyle); }

  void Awake() override;
  void Start() override;
  void Update() override;

 protected:
  void ApplyCurrentTexture() override;
  static bool IsWipe(TransitionStyle s) { return static_cast<int>(s) >= 1 && static_cast<int>(s) <= 4; }

  Ref<Transform> altTextureObjectXform;
  Ref<Renderer> altObjRenderer;
  TransitionStyle currentStyle = TransitionStyle::None;
  bool transitToAlt = false;
  float transitCountdownTimer = 0;
};

}  // namespace fw::game
