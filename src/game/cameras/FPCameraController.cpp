/*
 * Moves the camera among preset poses by parenting its transform to an anchor object and then
 * setting local position, angles and field of view. The view methods pair a preset with its View
 * value and go through ViewObject, which also records whether the anchor is the base. ShuffleViews
 * relies on that record to choose the next view, so the pose and the record have to change
 * together.
 */
#include "game/cameras/FPCameraController.h"

#include "engine/core/StateWriter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace fw::game {

const char* FPCameraController::ViewName(View v) {
  switch (v) {
    case View::Base: return "Base";
    case View::Follow: return "Follow";
    case View::LeftSide: return "LeftSide";
    case View::RightSide: return "RightSide";
    case View::Front: return "Front";
    case View::Eye: return "Eye";
    case View::Ground: return "Ground";
    case View::TouristPhoto: return "TouristPhoto";
  }
  return "Unknown";
}

// Offset and yaw belong together: the left preset stands 15 units to the anchor's left and turns
// 90 degrees towards +x, so it looks back at the anchor, and the front preset stands at z 15 and
// turns 180.
FPCameraController::FPCameraController()
    : baseView({100, 8, 100}, {7, 45, 0}, 50),
      tpLeftSideView({-15, 5, 0}, {3, 90, 0}, 40),
      tpRightSideView({15, 5, 0}, {3, -90, 0}, 40),
      tpFollowView({0, 5, -15}, {3, 0, 0}, 40),
      tpFrontView({0, 5, 15}, {3, 180, 0}, 40),
      tpTouristPhotoView({0, 0.1f, 5}, {-40, 180, 0}, 60),
      fpEyeView({0, 1.65f, 0}, {4, 0, 0}, 45),
      fpGroundView({0, 0.05f, 2.5f}, {-20, 0, 0}, 45) {}

void FPCameraController::Start() {
  // Taken before ResetAnchor, whose SetCameraView mutes and unmutes through this listener.
  audlis = GetComponent<AudioListener>();
  ResetAnchor();
}

// A null object leaves anchor, pose and record as they were. Parenting comes before the preset,
// because the preset's values are local to the new parent.
void FPCameraController::ViewObject(GameObject* obj, const CameraViewSettings& settings, bool atBase, View view) {
  if (!obj) return;
  transform()->SetParent(obj->transform(), true);
  SetCameraView(settings);
  anchoredAtBase = atBase;
  currentView = view;
}

void FPCameraController::BaseViewObject(GameObject* obj) { ViewObject(obj, baseView, true, View::Base); }
void FPCameraController::FollowObject(GameObject* obj) { ViewObject(obj, tpFollowView, false, View::Follow); }
void FPCameraController::LeftSideViewObject(GameObject* obj) { ViewObject(obj, tpLeftSideView, false, View::LeftSide); }
void FPCameraController::RightSideViewObject(GameObject* obj) { ViewObject(obj, tpRightSideView, false, View::RightSide); }
void FPCameraController::FrontViewObject(GameObject* obj) { ViewObject(obj, tpFrontView, false, View::Front); }
void FPCameraController::EyeViewObject(GameObject* obj) { ViewObject(obj, fpEyeView, false, View::Eye); }
void FPCameraController::GroundViewObject(GameObject* obj) { ViewObject(obj, fpGroundView, false, View::Ground); }
void FPCameraController::TouristPhotoViewObject(GameObject* obj) {
  ViewObject(obj, tpTouristPhotoView, false, View::TouristPhoto);
}

void FPCameraController::ResetAnchor() {
  if (baseObject) BaseViewObject(baseObject.get());
}

void FPCameraController::Mute(bool tgtstatus) {
  if (audlis) audlis->SetEnabled(!tgtstatus);
}

void FPCameraController::SetCameraView(const CameraViewSettings& settings) {
  // The listener is off while the camera jumps, and always on again afterwards.
  Mute(true);
  transform()->SetLocalPosition(settings.positionalOffset);
  transform()->SetLocalEulerAngles(settings.initialRotation);
  for (Camera* cam : gameObject()->GetComponentsInChildren<Camera>(false)) {
    cam->depth = -1;
    cam->fieldOfView = static_cast<float>(settings.FOV);
  }
  Mute(false);
}

void FPCameraController::ShuffleViews() {
  Transform* parent = transform()->parent();
  // At the base there is no next view. Elsewhere the parent serves as the anchor again, and the
  // views run in a ring from Follow to TouristPhoto and back to Follow, without entering Base.
  if (!parent || anchoredAtBase) return;
  GameObject* anchor = parent->gameObject();
  switch (currentView) {
    case View::Follow: LeftSideViewObject(anchor); break;
    case View::LeftSide: RightSideViewObject(anchor); break;
    case View::RightSide: FrontViewObject(anchor); break;
    case View::Front: EyeViewObject(anchor); break;
    case View::Eye: GroundViewObject(anchor); break;
    case View::Ground: TouristPhotoViewObject(anchor); break;
    case View::TouristPhoto: FollowObject(anchor); break;
    case View::Base: break;
  }
}

void FPCameraController::WriteState(StateWriter& state) const { state.Set("cameraView", ViewName(currentView)); }

}  // namespace fw::game
