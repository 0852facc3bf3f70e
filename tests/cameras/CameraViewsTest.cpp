// The main camera's preset views, the orthographic size fit and the frame-rate label.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/JsonStateWriter.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "game/cameras/FPCameraController.h"
#include "game/cameras/FPS.h"
#include "game/cameras/OrthoCamSizeController.h"

namespace fw::game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
using View = FPCameraController::View;

void ExpectVec(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// The controller's baseObject is left unset here, so the first Step starts the controller without
// moving the camera. A test then picks the view itself, or sets baseObject before stepping.
class Views : public ::testing::Test {
 protected:
  void SetUp() override {
    base = s.CreateObject("Base");
    passenger = s.CreateObject("Tamsel");
    passenger->transform()->SetPosition({10, 0, 20});
    passenger->transform()->SetEulerAngles({0, 90, 0});  // facing east
    camObj = s.CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camera = camObj->AddComponent<Camera>();
    listener = camObj->AddComponent<AudioListener>();
    ctl = camObj->AddComponent<FPCameraController>();
  }
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject *base = nullptr, *passenger = nullptr, *camObj = nullptr;
  Camera* camera = nullptr;
  AudioListener* listener = nullptr;
  FPCameraController* ctl = nullptr;
};

TEST_F(Views, StartHangsTheCameraUnderTheBaseObject) {
  base->transform()->SetPosition({5, 0, 5});
  ctl->baseObject = base;
  w.Step(kFrame);
  EXPECT_EQ(camObj->transform()->parent(), base->transform());
  EXPECT_EQ(ctl->GetCurrentView(), View::Base);
  EXPECT_TRUE(ctl->IsAnchoredAtBase());
  // The base is not rotated, so its view offset adds straight on: (5, 0, 5) + (100, 8, 100) =
  // (105, 8, 105).
  ExpectVec(camObj->transform()->position(), {105, 8, 105});
  EXPECT_FLOAT_EQ(camera->fieldOfView, 50);
  EXPECT_FLOAT_EQ(camera->depth, -1);
}

TEST_F(Views, WithoutABaseObjectTheSceneValuesStay) {
  camObj->transform()->SetPosition({1, 2, 3});
  // A value other than Base, set before the first frame, shows that the start does not force the
  // base view when there is no anchor.
  ctl->currentView = View::Front;
  w.Step(kFrame);
  EXPECT_EQ(camObj->transform()->parent(), nullptr);
  EXPECT_EQ(ctl->GetCurrentView(), View::Front);
  ExpectVec(camObj->transform()->position(), {1, 2, 3});
  // 60 is the field of view the camera came with; applying the base view would have made it 50, as
  // in the test above.
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
}

TEST_F(Views, TheFollowViewSitsBehindTheAnchorInItsOwnFrame) {
  w.Step(kFrame);
  ctl->FollowObject(passenger);
  // 15 behind an east-facing anchor is 15 to the west, looking east tilted 3 degrees down.
  ExpectVec(camObj->transform()->position(), {-5, 5, 20});
  // A 3 degree tilt gives a forward of (cos 3, -sin 3, 0), about (0.9986, -0.0523, 0). The zero z
  // shows that the anchor's 90 degree yaw is carried over to the camera.
  const Vec3 fwd = camObj->transform()->forward();
  EXPECT_NEAR(fwd.x, std::cos(3 * kDeg2Rad), 1e-4f);
  EXPECT_NEAR(fwd.y, -std::sin(3 * kDeg2Rad), 1e-4f);
  EXPECT_NEAR(fwd.z, 0, 1e-4f);
}

// Operations as plain functions: GCC 12 with -fsanitize=vptr miscompiles calls through member
// function pointers.
using ViewOp = void (*)(FPCameraController&, GameObject*);
using SettingsOf = const CameraViewSettings& (*)(const FPCameraController&);

// One row per operation. settings is a getter instead of a stored value, because the expected
// record must be read from the same controller the operation ran on, after the test has changed
// it.
struct OpCase {
  const char* name;
  ViewOp op;
  SettingsOf settings;
  View view;
  bool atBase;
};

class ViewOps : public Views, public ::testing::WithParamInterface<OpCase> {};

TEST_P(ViewOps, EachOperationAppliesItsSettingsOnTheAnchor) {
  const OpCase& p = GetParam();
  w.Step(kFrame);
  ctl->tpFollowView.FOV = 41;  // the scene may override; the current values apply
  p.op(*ctl, passenger);
  const CameraViewSettings& want = p.settings(*ctl);
  EXPECT_EQ(camObj->transform()->parent(), passenger->transform());
  ExpectVec(camObj->transform()->localPosition(), want.positionalOffset);
  const Quat q = camObj->transform()->localRotation();
  // A quaternion and its negative are the same turn, so the absolute dot product is compared with
  // 1.
  EXPECT_NEAR(std::abs(glm::dot(q, math::Euler(want.initialRotation))), 1, 1e-5f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, static_cast<float>(want.FOV));
  EXPECT_FLOAT_EQ(camera->depth, -1);
  EXPECT_EQ(ctl->GetCurrentView(), p.view);
  EXPECT_EQ(ctl->IsAnchoredAtBase(), p.atBase);
  nlohmann::json state;
  fw::JsonStateWriter(state).Write(*ctl);
  // The row's label doubles as the text the controller writes for its view, so renaming a row
  // changes what is expected here.
  EXPECT_EQ(state["cameraView"], p.name);
}

// method and field are pasted as member names into two lambdas. They capture nothing, which is
// what lets them convert to the plain function pointers ViewOp and SettingsOf.
#define FW_VIEW_CASE(label, method, field, view, atBase)                                              \
  OpCase {                                                                                            \
    label, [](FPCameraController& c, GameObject* o) { c.method(o); },                                 \
        [](const FPCameraController& c) -> const CameraViewSettings& { return c.field; }, view, atBase \
  }

// AnchorAtObject must give the same result as the eye view, so two rows carry the name Eye. The
// index appended by the name generator keeps them apart, as Eye5 and Eye8; gtest rejects duplicate
// test names.
INSTANTIATE_TEST_SUITE_P(
    Table, ViewOps,
    ::testing::Values(FW_VIEW_CASE("Base", BaseViewObject, baseView, View::Base, true),
                      FW_VIEW_CASE("Follow", FollowObject, tpFollowView, View::Follow, false),
                      FW_VIEW_CASE("LeftSide", LeftSideViewObject, tpLeftSideView, View::LeftSide, false),
                      FW_VIEW_CASE("RightSide", RightSideViewObject, tpRightSideView, View::RightSide, false),
                      FW_VIEW_CASE("Front", FrontViewObject, tpFrontView, View::Front, false),
                      FW_VIEW_CASE("Eye", EyeViewObject, fpEyeView, View::Eye, false),
                      FW_VIEW_CASE("Ground", GroundViewObject, fpGroundView, View::Ground, false),
                      FW_VIEW_CASE("TouristPhoto", TouristPhotoViewObject, tpTouristPhotoView, View::TouristPhoto, false),
                      FW_VIEW_CASE("Eye", AnchorAtObject, fpEyeView, View::Eye, false)),
    [](const auto& info) { return std::string(info.param.name) + std::to_string(info.index); });

TEST_F(Views, TheSideAndFrontViewsFaceTheAnchor) {
  w.Step(kFrame);
  const ViewOp ops[] = {[](FPCameraController& c, GameObject* o) { c.FollowObject(o); },
                        [](FPCameraController& c, GameObject* o) { c.LeftSideViewObject(o); },
                        [](FPCameraController& c, GameObject* o) { c.RightSideViewObject(o); },
                        [](FPCameraController& c, GameObject* o) { c.FrontViewObject(o); }};
  for (ViewOp op : ops) {
    op(*ctl, passenger);
    Vec3 toAnchor = passenger->transform()->position() - camObj->transform()->position();
    // Height is dropped from both vectors, because the follow camera sits 5 up and tilts 3 degrees
    // down. What is left is the heading and the ground distance of 15.
    toAnchor.y = 0;
    Vec3 fwd = camObj->transform()->forward();
    fwd.y = 0;
    EXPECT_NEAR(math::Angle(toAnchor, fwd), 0, 0.01f);
    EXPECT_NEAR(glm::length(toAnchor), 15, 1e-3f);
  }
}

TEST_F(Views, ShufflingSevenTimesVisitsEveryPassengerViewOnce) {
  w.Step(kFrame);
  ctl->FollowObject(passenger);
  // The cycle starts one past Follow and closes on it at the seventh call. Base is not part of it,
  // so these calls do not take the camera off the passenger.
  const View order[] = {View::LeftSide, View::RightSide, View::Front, View::Eye, View::Ground, View::TouristPhoto, View::Follow};
  for (View v : order) {
    ctl->ShuffleViews();
    EXPECT_EQ(ctl->GetCurrentView(), v);
    EXPECT_FALSE(ctl->IsAnchoredAtBase());
    EXPECT_EQ(camObj->transform()->parent(), passenger->transform());
  }
  ExpectVec(camObj->transform()->localPosition(), ctl->tpFollowView.positionalOffset);
}

TEST_F(Views, ShufflingAtTheBaseOrWithoutAParentChangesNothing) {
  w.Step(kFrame);
  ctl->ShuffleViews();  // no parent yet
  EXPECT_EQ(ctl->GetCurrentView(), View::Base);
  EXPECT_EQ(camObj->transform()->parent(), nullptr);

  ctl->BaseViewObject(base);
  // 33 acts as a marker value: reapplying the base view would put back 50.
  camera->fieldOfView = 33;
  ctl->ShuffleViews();
  EXPECT_EQ(ctl->GetCurrentView(), View::Base);
  EXPECT_TRUE(ctl->IsAnchoredAtBase());
  EXPECT_EQ(camObj->transform()->parent(), base->transform());
  EXPECT_FLOAT_EQ(camera->fieldOfView, 33);

  // Hung under an object by the scene but still at the base view: no successor either.
  ctl->FollowObject(passenger);
  // The two fields are set by hand to separate the conditions: the parent exists and the base flag
  // is off, so the current view being Base is all that is left to stop the shuffle.
  ctl->anchoredAtBase = false;
  ctl->currentView = View::Base;
  camera->fieldOfView = 33;
  ctl->ShuffleViews();
  EXPECT_EQ(ctl->GetCurrentView(), View::Base);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 33);
}

// A view is also applied to cameras below the controller's object, children and grandchildren
// alike, and what counts is whether the object is active in the hierarchy.
TEST_F(Views, CamerasOnInactiveChildrenKeepTheirSettings) {
  GameObject* on = s.CreateObject("Overlay", camObj->transform());
  Camera* onCam = on->AddComponent<Camera>();
  GameObject* deep = s.CreateObject("Deep", on->transform());
  Camera* deepCam = deep->AddComponent<Camera>();
  GameObject* off = s.CreateObject("Off", camObj->transform());
  Camera* offCam = off->AddComponent<Camera>();
  GameObject* offParent = s.CreateObject("Off parent", camObj->transform());
  // This object is itself active; only its parent gets switched off, so a check of the object's
  // own flag would wrongly change this camera.
  Camera* underOff = s.CreateObject("Under off", offParent->transform())->AddComponent<Camera>();
  for (Camera* c : {offCam, underOff}) {
    c->depth = 3;
    c->fieldOfView = 70;
  }
  off->SetActive(false);
  offParent->SetActive(false);
  onCam->SetEnabled(false);  // a disabled camera on an active object still takes the view
  w.Step(kFrame);
  ctl->GroundViewObject(passenger);
  for (Camera* c : {camera, onCam, deepCam}) {
    EXPECT_FLOAT_EQ(c->depth, -1);
    EXPECT_FLOAT_EQ(c->fieldOfView, 45);
  }
  for (Camera* c : {offCam, underOff}) {
    EXPECT_FLOAT_EQ(c->depth, 3);
    EXPECT_FLOAT_EQ(c->fieldOfView, 70);
  }
}

// Choosing a view switches the listener on, whether Mute or a direct call turned it off. Code that
// wants silence across a view change has to mute again afterwards.
TEST_F(Views, AViewChangeLeavesTheListenerEnabled) {
  w.Step(kFrame);
  ctl->Mute(true);
  EXPECT_FALSE(listener->enabled());
  ctl->FollowObject(passenger);
  EXPECT_TRUE(listener->enabled());
  listener->SetEnabled(false);
  ctl->ShuffleViews();
  EXPECT_TRUE(listener->enabled());
  ctl->Mute(false);
  EXPECT_TRUE(listener->enabled());
}

TEST_F(Views, WithoutAListenerViewsStillApply) {
  Component::Destroy(listener);
  w.Step(kFrame);
  // This object has neither a listener nor a Camera, so muting has nothing to act on and the eye
  // view has only the transform left to change.
  GameObject* cam2 = s.CreateObject("Second");
  auto* c2 = cam2->AddComponent<FPCameraController>();
  w.Step(kFrame);
  c2->Mute(true);
  c2->EyeViewObject(passenger);
  EXPECT_EQ(c2->GetCurrentView(), View::Eye);
  ExpectVec(cam2->transform()->localPosition(), {0, 1.65f, 0});
}

TEST_F(Views, AnEmptyAnchorIsIgnored) {
  w.Step(kFrame);
  ctl->FollowObject(passenger);
  ctl->EyeViewObject(nullptr);
  EXPECT_EQ(ctl->GetCurrentView(), View::Follow);
  EXPECT_EQ(camObj->transform()->parent(), passenger->transform());
}

TEST(ViewSettings, DefaultRecord) {
  CameraViewSettings v;
  EXPECT_EQ(v.FOV, 35);
  ExpectVec(v.positionalOffset, {0, 0, 0});
  ExpectVec(v.initialRotation, {0, 0, 0});
}

// ------------------------------------------------------------------ orthographic size

struct OrthoCase {
  int w, h;
  Rect rect;
  bool ortho, force;
  float size;       // expected orthographic size
  bool orthoAfter;  // expected projection afterwards
};

class Ortho : public ::testing::Test {
 protected:
  // Screen's size is shared by the whole process, so it is reset on both sides of a test;
  // otherwise a size set here would leak into the tests that follow.
  void SetUp() override { Screen::ResetForTesting(); }
  void TearDown() override { Screen::ResetForTesting(); }
  World w;
  Scene& s = w.CreateEmptyScene();
};

class OrthoFit : public Ortho, public ::testing::WithParamInterface<OrthoCase> {};

// The rows fit one rule: r is the longer screen side over the shorter, v the viewport's height
// over its width, and the size is 265 * v / r but not below 265. On a square screen at half width,
// r = 1 and v = 2, which gives 530. A perspective camera keeps its size of 5 unless it is forced
// to orthographic.
TEST_P(OrthoFit, FitsTheViewportToTheScreen) {
  const OrthoCase& p = GetParam();
  Screen::SetSize(p.w, p.h);
  GameObject* go = s.CreateObject("Radar Camera");
  Camera* cam = go->AddComponent<Camera>();
  cam->orthographic = p.ortho;
  cam->rect = p.rect;
  auto* f = go->AddComponent<OrthoCamSizeController>();
  f->forceOrthographic = p.force;
  w.Step(kFrame);
  EXPECT_NEAR(cam->orthographicSize, p.size, 1e-2f);
  EXPECT_EQ(cam->orthographic, p.orthoAfter);
}

// 1280x720: r = 16/9. A viewport 0.25 wide and 1 high has v = 4 > r: 265 * 4 * 9 / 16 = 596.25.
INSTANTIATE_TEST_SUITE_P(
    Table, OrthoFit,
    ::testing::Values(OrthoCase{1280, 720, {0, 0, 1, 1}, true, false, 265, true},
                      OrthoCase{720, 1280, {0, 0, 1, 1}, true, false, 265, true},
                      OrthoCase{1280, 720, {0.75f, 0, 0.25f, 1}, true, false, 596.25f, true},
                      OrthoCase{720, 1280, {0.75f, 0, 0.25f, 1}, true, false, 596.25f, true},
                      OrthoCase{1280, 720, {0, 0, 0.5f, 0.5f}, true, false, 265, true},
                      OrthoCase{1280, 720, {0, 0, 0.3f, 0.5f}, true, false, 265, true},  // v = 1.67 < r
                      OrthoCase{1000, 1000, {0, 0, 0.5f, 1}, true, false, 530, true},
                      OrthoCase{1280, 720, {0.75f, 0, 0.25f, 1}, false, false, 5, false},
                      OrthoCase{1280, 720, {0.75f, 0, 0.25f, 1}, false, true, 596.25f, true}));

TEST_F(Ortho, RefitsEveryFrameOnlyWhenAskedTo) {
  for (bool continuous : {false, true}) {
    Screen::SetSize(1280, 720);
    GameObject* go = s.CreateObject("Radar Camera");
    Camera* cam = go->AddComponent<Camera>();
    cam->orthographic = true;
    cam->rect = {0, 0, 0.25f, 1};
    auto* f = go->AddComponent<OrthoCamSizeController>();
    f->continuousAdjustment = continuous;
    w.Step(kFrame);
    EXPECT_NEAR(cam->orthographicSize, 596.25f, 1e-2f);
    Screen::SetSize(1000, 1000);
    w.Step(kFrame);
    // After the change r = 1 and v = 4, so a refit gives 265 * 4 = 1060; without continuous
    // adjustment the first fit of 596.25 has to stay.
    EXPECT_NEAR(cam->orthographicSize, continuous ? 1060 : 596.25f, 1e-2f) << continuous;
    Component::Destroy(go);
    w.Step(kFrame);
  }
}

TEST_F(Ortho, WithoutACameraNothingHappens) {
  GameObject* go = s.CreateObject("Nothing");
  go->AddComponent<OrthoCamSizeController>()->continuousAdjustment = true;
  w.Step(kFrame);
  w.Step(kFrame);
  EXPECT_EQ(go->GetComponent<Camera>(), nullptr);
}

// ------------------------------------------------------------------ frame rate

TEST(FrameRate, ShowsTheRateWithTwoDecimalsAndInfinityWhenPaused) {
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* label = s.CreateObject("FPS");
  Text* text = label->AddComponent<Text>();
  label->AddComponent<FPS>()->displayText = text;
  w.Step(0.02f);
  EXPECT_EQ(text->text, "50.00");
  w.Step(1.0f / 30.0f);
  EXPECT_EQ(text->text, "30.00");
  // The label uses scaled time: half speed turns 0.02 into 0.01, which reads as 100.
  Time::SetTimeScale(0.5f);
  w.Step(0.02f);
  EXPECT_EQ(text->text, "100.00");
  // A scale of 0 gives a delta of 0, and one over that is infinity, which the formatter writes as
  // a word.
  Time::SetTimeScale(0);
  w.Step(0.02f);
  EXPECT_EQ(text->text, math::FormatFixed(std::numeric_limits<double>::infinity(), 2));
  EXPECT_EQ(text->text, "Infinity");
  // The time scale is global, so it goes back to 1; left at 0 it would freeze later tests in this
  // process.
  Time::SetTimeScale(1);
}

TEST(FrameRate, WithoutALabelNothingIsShown) {
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* label = s.CreateObject("FPS");
  Text* text = label->AddComponent<Text>();
  text->text = "keep";
  // displayText stays unset although a Text sits on the same object: FPS must not pick it up by
  // itself.
  label->AddComponent<FPS>();
  w.Step(kFrame);
  EXPECT_EQ(text->text, "keep");
}

}  // namespace
}  // namespace fw::game
