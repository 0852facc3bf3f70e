// The main camera of the city level: hangs the camera under an anchor (the passenger or a fixed
// base object) and applies one of eight preset views; the game menu cycles through them.
#pragma once
#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/cameras/CameraViewSettings.h"

namespace fw::game {

class FPCameraController : public Component {
  FW_COMPONENT(FPCameraController)
 public:
  enum class View : int32_t { Base = 0, Follow = 1, LeftSide = 2, RightSide = 3, Front = 4, Eye = 5, Ground = 6, TouristPhoto = 7 };
  static const char* ViewName(View v);

  FPCameraController();

  // --- Set by the scene ---
  Ref<GameObject> baseObject;
  CameraViewSettings baseView;
  CameraViewSettings tpLeftSideView;
  CameraViewSettings tpRightSideView;
  CameraViewSettings tpFollowView;
  CameraViewSettings tpFrontView;
  CameraViewSettings tpTouristPhotoView;
  CameraViewSettings fpEyeView;
  CameraViewSettings fpGroundView;
  bool anchoredAtBase = false;
  View currentView = View::Base;

  void BaseViewObject(GameObject* obj);
  void FollowObject(GameObject* obj);
  void LeftSideViewObject(GameObject* obj);
  void RightSideViewObject(GameObject* obj);
  void FrontViewObject(GameObject* obj);
  void EyeViewObject(GameObject* obj);
  void GroundViewObject(GameObject* obj);
  void TouristPhotoViewObject(GameObject* obj);
  void AnchorAtObject(GameObject* obj) { EyeViewObject(obj); }
  void ResetAnchor();
  // Switches the audio listener off (true) or on (false).
  void Mute(bool tgtstatus);
  // Steps to the next passenger-side view on the same anchor; nothing at the base.
  void ShuffleViews();

  View GetCurrentView() const { return currentView; }
  bool IsAnchoredAtBase() const { return anchoredAtBase; }

  void Start() override;
  void WriteState(StateWriter& state) const override;

 private:
  void ViewObject(GameObject* obj, const CameraViewSettings& settings, bool atBase, View view);
  void SetCameraView(const CameraViewSettings& settings);

  Ref<AudioListener> audlis;
};

}  // namespace fw::game
