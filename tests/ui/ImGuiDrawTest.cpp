// Draws widgets through the GL backend offscreen (EGL / llvmpipe) and reads the pixels back.
#include <gtest/gtest.h>

#include "UiGlScene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/ui/imgui/ImGuiUi.h"
#include "engine/ui/imgui/UiFonts.h"
#include "support/Need.h"

using namespace fw;

namespace {

constexpr int kW = 480, kH = 240;

struct Pixel {
  int r, g, b;
};
Pixel At(const FrameImage& img, int x, int y) {
  const uint8_t* p = &img.rgb[(size_t(y) * img.width + x) * 3];
  return {p[0], p[1], p[2]};
}
// Bright pixels (text ink on the black panel) of a box, as a mask.
std::vector<bool> Ink(const FrameImage& img, const uigl::Box& b) {
  std::vector<bool> m;
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x) {
      Pixel p = At(img, x, y);
      m.push_back(p.r + p.g + p.b > 3 * 128);
    }
  return m;
}
int Count(const std::vector<bool>& m) { return static_cast<int>(std::count(m.begin(), m.end(), true)); }
int Differences(const std::vector<bool>& a, const std::vector<bool>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

class ImGuiDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    Screen::SetSize(kW, kH);
    std::string err;
    gl = GlRenderBackend::CreateOffscreen(kW, kH, &err);
    FW_NEED(gl, "no offscreen GL: " << err);
    gl->MakeCurrent();
    ASSERT_TRUE(ui.Init());
    gl->SetOverlay([this](int w, int h) { ui.Draw(w, h); });
  }
  void TearDown() override {
    if (gl) {
      gl->MakeCurrent();
      ui.Shutdown();
    }
    gl.reset();
    Screen::ResetForTesting();
  }
  FrameImage Frame() {
    FrameImage img;
    gl->RenderFrame(kW, kH);
    EXPECT_TRUE(gl->CaptureFrame(img));
    EXPECT_EQ(img.width, kW);
    EXPECT_EQ(img.height, kH);
    return img;
  }
  std::unique_ptr<GlRenderBackend> gl;
  ImGuiUi ui;
};

TEST_F(ImGuiDrawTest, ChineseAndJapaneseLabelsShowTheirGlyphs) {
  FW_NEED(!UiFonts::DefaultFontPath().empty(), "fonts-wqy-microhei is not installed");
  World w;
  Scene& s = w.CreateEmptyScene();
  const uigl::LabelScene L = uigl::BuildLabelScene(s);
  FrameImage img = Frame();

  for (uint32_t cp : {0x4E2Du, 0x6587u, 0x5B57u, 0x65E5u, 0x672Cu, 0x8A9Eu, 0x540Du, 0x524Du})
    EXPECT_TRUE(ui.fonts().Baked(cp)) << std::hex << cp;
  const auto zh = Ink(img, L.chinese), jp = Ink(img, L.japanese), q = Ink(img, L.question);
  EXPECT_GT(Count(zh), 150) << "Chinese label has ink";
  EXPECT_GT(Count(jp), 150) << "Japanese label has ink";
  EXPECT_GT(Count(q), 30);
  // Missing glyphs would draw as "?": the CJK labels must look different from the "???" one.
  EXPECT_GT(Differences(zh, q), 100);
  EXPECT_GT(Differences(jp, q), 100);
  EXPECT_GT(Differences(zh, jp), 100);
  // Centred: the ink stays inside its box and both halves get some.
  std::vector<bool> left(zh.begin(), zh.begin() + zh.size() / 2);
  EXPECT_GT(Count(left), 50);

  // The picture: rows of the texture run from the bottom, so red is on top on screen.
  const Pixel top = At(img, L.picture.x + 40, L.picture.y + 10);
  const Pixel bottom = At(img, L.picture.x + 40, L.picture.y + 70);
  EXPECT_GT(top.r, 200);
  EXPECT_LT(top.b, 60);
  EXPECT_GT(bottom.b, 200);
  EXPECT_LT(bottom.r, 60);

  // A changed texture is uploaded again.
  uigl::RepaintPicture(s);
  img = Frame();
  const Pixel green = At(img, L.picture.x + 40, L.picture.y + 10);
  EXPECT_GT(green.g, 200);
  EXPECT_LT(green.r, 60);

  // The field's placeholder is drawn (grey on white).
  int dark = 0;
  for (int x = L.field.x; x < L.field.x + L.field.w; ++x) {
    Pixel p = At(img, x, L.field.y + L.field.h / 2);
    if (p.r < 200) ++dark;
  }
  EXPECT_GT(dark, 5);
}

TEST_F(ImGuiDrawTest, NewCharactersRebuildTheAtlasOnce) {
  FW_NEED(!UiFonts::DefaultFontPath().empty(), "fonts-wqy-microhei is not installed");
  World w;
  Scene& s = w.CreateEmptyScene();
  uigl::BuildLabelScene(s);
  Frame();
  const int builds = ui.fonts().builds();
  Frame();
  EXPECT_EQ(ui.fonts().builds(), builds) << "no rebuild without new characters";
  EXPECT_FALSE(ui.fonts().Baked(0x8F66));  // 车
  uigl::SetLabel(s, "Question", "出租车");  // new characters at run time
  Frame();
  EXPECT_EQ(ui.fonts().builds(), builds + 1);
  EXPECT_TRUE(ui.fonts().Baked(0x8F66));
}

TEST_F(ImGuiDrawTest, BadBytesDrawAsTheReplacementCharacterTheReaderSees) {
  if (UiFonts::DefaultFontPath().empty()) GTEST_SKIP() << "fonts-wqy-microhei is not installed";
  World w;
  Scene& s = w.CreateEmptyScene();
  const uigl::LabelScene L = uigl::BuildLabelScene(s);
  // A piece cut short before "B": one U+FFFD, and the "B" is still drawn.
  uigl::SetLabel(s, "Question", "A\xE6\x97" "B");
  const auto broken = Ink(Frame(), L.question);
  EXPECT_TRUE(ui.fonts().Baked(0xFFFD));
  uigl::SetLabel(s, "Question", "A\xEF\xBF\xBD" "B");
  const auto clean = Ink(Frame(), L.question);
  EXPECT_GT(Count(clean), 30);
  EXPECT_EQ(Differences(broken, clean), 0);
  uigl::SetLabel(s, "Question", "A\xEF\xBF\xBD");
  EXPECT_GT(Differences(Ink(Frame(), L.question), clean), 10) << "the B shows";
}

}  // namespace
