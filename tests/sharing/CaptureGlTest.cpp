// Real frames offscreen (EGL / llvmpipe): the capture reads the frame Share was called in, once
// drawn completely, so the UI is in the picture, what was hidden is not, and the share dialog
// that opens later never is.
#include <cstdlib>
#include <cstring>

#include "SharingTestUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/ui/ShareDialog.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/imgui/ImGuiUi.h"
#include "game/sharing/ScreenShotSharing.h"

using namespace fw;
using namespace sharetest;

namespace {

struct Px {
  int r, g, b;
};
Px At(const FrameImage& img, int x, int y) {  // y from the top
  const uint8_t* p = &img.rgb[(size_t(y) * img.width + x) * 3];
  return {p[0], p[1], p[2]};
}
bool Red(Px p) { return p.r > 150 && p.g < 60 && p.b < 60; }
bool Green(Px p) { return p.g > 150 && p.r < 60 && p.b < 60; }

class CaptureGl : public ShareFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void SetUp() override {
    ShareFixture::SetUp();
    if (HasFatalFailure()) return;
    W = GetParam().first;
    H = GetParam().second;
    Screen::SetSize(W, H);
    RenderSettings::Reset();
    std::string error;
    auto b = GlRenderBackend::CreateOffscreen(W, H, &error);
    if (!b) {
      const char* ci = std::getenv("CI");
      if (ci && std::strcmp(ci, "true") == 0) FAIL() << "no offscreen GL under CI: " << error;
      GTEST_SKIP() << "no offscreen GL: " << error;
    }
    gl = b.get();
    render = &world->Ensure<RenderSystem>();
    render->SetBackend(std::move(b));
    gl->MakeCurrent();
    ASSERT_TRUE(ui.Init());
    gl->SetOverlay([this](int w, int h) { ui.Draw(w, h); });
    sheet = std::make_shared<DesktopShareSheet>();
    ShareSheet::Install(sheet);

    GameObject* camObj = scene->CreateObject("Main Camera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    RenderSettings::SetAmbientSkyColor({1, 1, 1, 1});
    box = scene->CreateObject("Passer-by");
    box->transform()->SetPosition({0, 0, 5});
    auto* r = box->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Box();
    r->SetSharedMaterial(Material::Create("Red", {1, 0, 0, 1}, ShaderKind::Unlit));

    // A band of UI across the top, as the photo frame draws.
    GameObject* canvas = scene->CreateObject("Photo Frame");
    canvas->AddComponent<RectTransform>()->Stretch();
    canvas->AddComponent<Canvas>();
    GameObject* band = scene->CreateObject("Band", canvas->transform());
    band->AddComponent<RectTransform>()->SetTopLeft(0, 0, static_cast<float>(W), 40);
    band->AddComponent<Image>()->color = Color(0, 1, 0, 1);

    share = scene->CreateObject("Level")->AddComponent<game::ScreenShotSharing>();
  }
  void TearDown() override {
    if (gl) {
      gl->MakeCurrent();
      ui.Shutdown();
    }
    ShareFixture::TearDown();
    RenderSettings::Reset();
  }
  FrameImage Frame() {
    FrameImage img;
    EXPECT_TRUE(render->CaptureFrame(img));
    return img;
  }

  int W = 0, H = 0;
  GlRenderBackend* gl = nullptr;
  ImGuiUi ui;
  std::shared_ptr<DesktopShareSheet> sheet;
  GameObject* box = nullptr;
  game::ScreenShotSharing* share = nullptr;
};

TEST_P(CaptureGl, ThePictureHasTheUiAndNotWhatWasHiddenNorTheDialog) {
  Step();
  FrameImage before = Frame();
  ASSERT_TRUE(Red(At(before, W / 2, H / 2))) << "the box is seen before it is hidden";

  // Hidden in the same frame as the request: the last finished frame still shows it, the
  // captured one must not.
  box->SetActive(false);
  share->Share("Tamsel at the tower", "乘出租车游城 · タクシーで行こう · A ride #fareway", "Share", 0.2f);
  Step();
  ASSERT_TRUE(share->IsWritten());
  FrameImage shot;
  ASSERT_TRUE(ReadPng(share->CapturePath(), shot));
  ASSERT_EQ(shot.width, W);
  ASSERT_EQ(shot.height, H);
  EXPECT_FALSE(Red(At(shot, W / 2, H / 2)));
  EXPECT_TRUE(Green(At(shot, W / 2, 10))) << "the UI is drawn into the captured frame";

  ASSERT_TRUE(StepUntil([&] { return sheet->dialog() != nullptr; }));
  Step();
  FrameImage withDialog = Frame();
  // The dialog dims the rest of the screen; the file is as it was.
  EXPECT_FALSE(Green(At(withDialog, W / 2, 10)));
  FrameImage again;
  ASSERT_TRUE(ReadPng(share->CapturePath(), again));
  EXPECT_EQ(again.rgb, shot.rgb);
  // The thumbnail shows the shot's band: some green inside the panel's left half.
  int green = 0;
  for (int y = H / 4; y < 3 * H / 4; ++y)
    for (int x = W / 8; x < W / 2; ++x) green += Green(At(withDialog, x, y));
  EXPECT_GT(green, 50);

  ASSERT_TRUE(ui::Click("ShareClose"));
  EXPECT_FALSE(share->IsProcessing());
}

INSTANTIATE_TEST_SUITE_P(Sizes, CaptureGl, ::testing::Values(std::make_pair(1280, 720), std::make_pair(854, 480)),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
