// Real frames through the GL backend offscreen (Mesa llvmpipe here), checked pixel by pixel.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <stb_image.h>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsOptions.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlHandOvers.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "support/Need.h"

namespace fw {
namespace {

constexpr int W = 160, H = 120;

struct Px {
  int r, g, b;
  int sum() const { return r + g + b; }
};

Px At(const FrameImage& img, int x, int y) {  // y from the top
  const uint8_t* p = &img.rgb[(size_t(y) * img.width + x) * 3];
  return {p[0], p[1], p[2]};
}

class GlFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::ResetForTesting();
    Screen::SetSize(W, H);
    RenderSettings::Reset();
    std::string error;
    auto b = GlRenderBackend::CreateOffscreen(W, H, &error);
    FW_NEED(b, "no offscreen GL: " << error);
    gl = b.get();
    rs = &w.Ensure<RenderSystem>();
    rs->SetBackend(std::move(b));
    camObj = s.CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    cam = camObj->AddComponent<Camera>();
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
  }
  void TearDown() override { RenderSettings::Reset(); }

  GameObject* Object(const char* name, MeshPtr mesh, MaterialPtr mat, const Vec3& at) {
    GameObject* go = s.CreateObject(name);
    go->transform()->SetPosition(at);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetSharedMaterial(std::move(mat));
    return go;
  }
  Light* PointLamp(const Vec3& at, float range, float intensity, LightRenderMode mode, const Color& color = {1, 1, 1, 1}) {
    GameObject* g = s.CreateObject("Lamp");
    g->transform()->SetPosition(at);
    Light* l = g->AddComponent<Light>();
    l->type = LightType::Point;
    l->range = range;
    l->intensity = intensity;
    l->color = color;
    l->renderMode = mode;
    return l;
  }
  FrameImage Frame() {
    w.Step(1.0f / 60.0f);
    FrameImage img;
    EXPECT_TRUE(rs->CaptureFrame(img));
    EXPECT_EQ(img.width, W);
    EXPECT_EQ(img.height, H);
    return img;
  }

  World w;
  Scene& s = w.CreateEmptyScene();
  RenderSystem* rs = nullptr;
  GlRenderBackend* gl = nullptr;
  GameObject* camObj = nullptr;
  Camera* cam = nullptr;
};

TEST_F(GlFrame, RedBoxInFrontAppearsRedInTheMiddle) {
  RenderSettings::SetAmbientSkyColor({1, 1, 1, 1});
  Object("Box", Mesh::Box(), Material::Create("Red", {1, 0, 0, 1}), {0, 0, 5});
  FrameImage img = Frame();
  Px mid = At(img, W / 2, H / 2);
  EXPECT_GT(mid.r, 150);
  EXPECT_LT(mid.g, 40);
  EXPECT_LT(mid.b, 40);
  Px corner = At(img, 2, 2);
  EXPECT_LT(corner.sum(), 10) << "background stays black";
  EXPECT_EQ(gl->lastFrameStats().cameras, 1);
}

TEST_F(GlFrame, BoxBehindTheCameraOrOfAnotherLayerIsNotDrawn) {
  RenderSettings::SetAmbientSkyColor({1, 1, 1, 1});
  Object("Behind", Mesh::Box(), Material::Create("Red", {1, 0, 0, 1}), {0, 0, -5});
  GameObject* radar = Object("Radar", Mesh::Box(), Material::Create("Green", {0, 1, 0, 1}, ShaderKind::Unlit), {0, 0, 5});
  radar->SetLayer(kLayerRadar);
  FrameImage img = Frame();
  EXPECT_LT(At(img, W / 2, H / 2).sum(), 10);
  // The same box on the camera's layer is drawn: the black above is the culling, not a frame
  // that draws nothing.
  radar->SetLayer(kLayerDefault);
  Px shown = At(Frame(), W / 2, H / 2);
  EXPECT_GT(shown.g, 200);
  EXPECT_LT(shown.r, 40);
}

TEST_F(GlFrame, FacesTowardsTheCameraAreTheOnesDrawn) {
  // Inside a big box every face is seen from behind and culled; outside, the near face shows.
  RenderSettings::SetAmbientSkyColor({1, 1, 1, 1});
  GameObject* box = Object("Room", Mesh::Box({10, 10, 10}), Material::Create("White", {1, 1, 1, 1}, ShaderKind::Unlit), {0, 0, 0});
  EXPECT_LT(At(Frame(), W / 2, H / 2).sum(), 10);
  box->transform()->SetPosition({0, 0, 20});
  EXPECT_GT(At(Frame(), W / 2, H / 2).sum(), 700);
}

TEST_F(GlFrame, HiddenObjectIsAbsentFromTheCapture) {
  RenderSettings::SetAmbientSkyColor({1, 1, 1, 1});
  GameObject* box = Object("Box", Mesh::Box(), Material::Create("Red", {1, 0, 0, 1}), {0, 0, 5});
  EXPECT_GT(At(Frame(), W / 2, H / 2).r, 150);
  box->SetActive(false);
  EXPECT_LT(At(Frame(), W / 2, H / 2).sum(), 10);
  box->SetActive(true);
  box->GetComponent<MeshRenderer>()->SetEnabled(false);
  EXPECT_LT(At(Frame(), W / 2, H / 2).sum(), 10);
}

TEST_F(GlFrame, SpotLightPointingDownBrightensTheGroundUnderIt) {
  RenderSettings::SetAmbientSkyColor({0.05f, 0.05f, 0.05f, 1});
  camObj->transform()->SetPosition({0, 6, -8});
  camObj->transform()->SetRotation(math::LookRotation(Vec3(0, 0, 0) - Vec3(0, 6, -8)));
  Object("Ground", Mesh::Plane(40, 40, 4), Material::Create("Grey", {0.8f, 0.8f, 0.8f, 1}), {0, 0, 0});
  FrameImage dark = Frame();
  GameObject* lamp = s.CreateObject("Lamp");
  lamp->transform()->SetPosition({0, 4, 0});
  lamp->transform()->SetEulerAngles({90, 0, 0});  // positive pitch looks down
  Light* spot = lamp->AddComponent<Light>();
  spot->type = LightType::Spot;
  spot->range = 10;
  spot->spotAngle = 60;
  spot->intensity = 2;
  FrameImage lit = Frame();
  Vec3 under = cam->WorldToScreenPoint({0, 0, 0}, W, H);
  int ux = int(under.x), uy = H - 1 - int(under.y);
  EXPECT_GT(At(lit, ux, uy).sum(), At(dark, ux, uy).sum() + 150);
  // Far outside the cone the ground stays as dark as before.
  Vec3 aside = cam->WorldToScreenPoint({12, 0, 8}, W, H);
  ASSERT_GT(aside.x, 0);
  ASSERT_LT(aside.x, W);
  int ax = int(aside.x), ay = H - 1 - int(aside.y);
  EXPECT_NEAR(At(lit, ax, ay).sum(), At(dark, ax, ay).sum(), 6);
  // Switched off, it stops lighting.
  spot->SetEnabled(false);
  EXPECT_NEAR(At(Frame(), ux, uy).sum(), At(dark, ux, uy).sum(), 6);
}

// One long floor under six forced lamps: each lamp lights its own pool, the two past the four
// slots of one object included, as the floor is drawn in pieces of the screen by which lamps
// reach there; between the pools the floor stays dark.
TEST_F(GlFrame, EveryForcedLampOverALongFloorLightsItsPool) {
  RenderSettings::SetAmbientSkyColor({0.05f, 0.05f, 0.05f, 1});
  camObj->transform()->SetPosition({0, 40, 0});
  camObj->transform()->SetEulerAngles({90, 0, 0});
  Object("Floor", Mesh::Box({52, 0.2f, 8}), Material::Create("Grey", {0.8f, 0.8f, 0.8f, 1}), {0, -0.1f, 0});
  FrameImage dark = Frame();
  const float xs[] = {-20, -12, -4, 4, 12, 20};
  for (float x : xs) PointLamp({x, 1, 0}, 3.5f, 2, LightRenderMode::ForcePixel);
  FrameImage lit = Frame();
  auto pixel = [&](float x, const FrameImage& img) {
    Vec3 p = cam->WorldToScreenPoint({x, 0, 0}, W, H);
    EXPECT_TRUE(p.x >= 0 && p.x < W && p.y >= 0 && p.y < H) << x;
    return At(img, std::clamp(int(p.x), 0, W - 1), std::clamp(H - 1 - int(p.y), 0, H - 1)).sum();
  };
  for (float x : xs) EXPECT_GT(pixel(x, lit), pixel(x, dark) + 150) << "the lamp at x = " << x;
  for (float x : {-16.0f, -8.0f, 0.0f, 8.0f, 16.0f}) EXPECT_NEAR(pixel(x, lit), pixel(x, dark), 6) << "between at " << x;
  const auto& st = gl->lastFrameStats();
  EXPECT_GT(st.litPieces, 1);
  EXPECT_EQ(st.objectsDrawn, 1);
}

// The frame's census: draws by pass, lit objects by their number of per-pixel lights, and the
// shader variants used.
TEST_F(GlFrame, FrameStatsCountDrawsByPassLightsPerObjectAndVariants) {
  RenderSettings::SetAmbientSkyColor({0.2f, 0.2f, 0.2f, 1});
  auto dim = Material::Create("Dim", {0.3f, 0.3f, 0.3f, 1});
  Object("Lit By Two", Mesh::Box(), dim, {-2, 0, 8});
  Object("Lit By None", Mesh::Box(), dim, {2, 0, 8});
  Object("Unlit", Mesh::Box(), Material::Create("Flat", {0, 1, 0, 1}, ShaderKind::Unlit), {0, 2, 8});
  Object("Glass", Mesh::Box(), Material::Create("Glass", {0, 0, 1, 0.5f}, ShaderKind::Unlit), {0, -2, 12});
  for (float y : {2.0f, -2.0f}) {  // both reach the left box only
    GameObject* g = s.CreateObject("Lamp");
    g->transform()->SetPosition({-2, y, 8});
    Light* l = g->AddComponent<Light>();
    l->type = LightType::Point;
    l->range = 3;
    l->renderMode = LightRenderMode::ForcePixel;
  }
  Frame();
  const auto& st = gl->lastFrameStats();
  EXPECT_EQ(st.objectsDrawn, 4);
  EXPECT_EQ(st.litByPixelLights[0], 1);
  EXPECT_EQ(st.litByPixelLights[2], 1);
  EXPECT_EQ(st.litByPixelLights[1] + st.litByPixelLights[3] + st.litByPixelLights[4], 0);
  EXPECT_EQ(st.opaqueDraws, 3) << "two lit with different lights and one unlit";
  EXPECT_EQ(st.blendedDraws, 1);
  EXPECT_GE(st.depthDraws, 1);
  EXPECT_EQ(st.drawCalls, st.depthDraws + st.opaqueDraws + st.blendedDraws) << "no sky here";
  EXPECT_EQ(st.variantsUsed, 3) << "lit with per-pixel lights, lit without, unlit";
}

// Boxes of one mesh and material, each with its own per-vertex lamp in front: one draw covers
// them all, and each is lit by its own lamp only.
TEST_F(GlFrame, BoxesLitByDifferentVertexLampsShareOneDrawAndKeepTheirOwnColour) {
  RenderSettings::SetAmbientSkyColor({0.05f, 0.05f, 0.05f, 1});
  auto white = Material::Create("White", {1, 1, 1, 1});
  MeshPtr box = Mesh::Box();
  const struct {
    float x;
    Color lamp;
    int channel;
  } boxes[] = {{-3, {1, 0, 0, 1}, 0}, {0, {0, 1, 0, 1}, 1}, {3, {0, 0, 1, 1}, 2}};
  for (const auto& b : boxes) {
    Object("Box", box, white, {b.x, 0, 8});
    PointLamp({b.x, 0, 6.5f}, 2.2f, 2, LightRenderMode::ForceVertex, b.lamp);
  }
  FrameImage img = Frame();
  for (const auto& b : boxes) {
    Vec3 p = cam->WorldToScreenPoint({b.x, 0, 7.5f}, W, H);
    Px px = At(img, int(p.x), H - 1 - int(p.y));
    const int c[3] = {px.r, px.g, px.b};
    for (int k = 0; k < 3; ++k) {
      if (k == b.channel)
        EXPECT_GT(c[k], 80) << "box at x = " << b.x << " lit by its lamp";
      else
        EXPECT_LT(c[k], 20) << "box at x = " << b.x << ", channel " << k << ": no other lamp reaches it";
    }
  }
  const auto& st = gl->lastFrameStats();
  EXPECT_EQ(st.litByPixelLights[0], 3);
  EXPECT_EQ(st.opaqueDraws, 1);
}

// A finely divided ground plane is drawn in its two coarse triangles until a per-vertex lamp
// falls on it; then in all its cells, which show the lamp's pool between the plane's corners.
TEST_F(GlFrame, AFinePlaneIsDrawnCoarseUntilAPerVertexLampFallsOnIt) {
  RenderSettings::SetAmbientSkyColor({0.05f, 0.05f, 0.05f, 1});
  camObj->transform()->SetPosition({0, 20, 0});
  camObj->transform()->SetEulerAngles({90, 0, 0});
  MeshPtr fine = Mesh::Plane(20, 20, 8);
  ASSERT_TRUE(fine->CoarseOrNull());
  Object("Ground", fine, Material::Create("Grey", {0.8f, 0.8f, 0.8f, 1}), {0, 0, 0});
  FrameImage dark = Frame();
  EXPECT_EQ(gl->lastFrameStats().triangles, 2);
  Light* lamp = PointLamp({0, 1, 0}, 4, 2, LightRenderMode::ForceVertex);
  FrameImage lit = Frame();
  EXPECT_EQ(gl->lastFrameStats().triangles, 8 * 8 * 2);
  EXPECT_GT(At(lit, W / 2, H / 2).sum(), At(dark, W / 2, H / 2).sum() + 100) << "the pool under the lamp";
  // Once the mesh is edited its coarse stand-in no longer matches it, and is left alone.
  lamp->SetEnabled(false);
  ++fine->version;
  Frame();
  EXPECT_EQ(gl->lastFrameStats().triangles, 8 * 8 * 2);
}

// Far off, a plane with a coarse copy keeps its per-pixel lamp on two triangles, where a finely
// divided mesh without one has the lamp worked out per vertex.
// A frame of many draws is handed to the driver in batches, no more than a few of them waiting
// to be drawn at a time (the driver keeps each waiting batch's triangles), and nothing is lost.
TEST_F(GlFrame, ManyDrawsGoToTheDriverInBatchesWithFewWaitingAndAllAreDrawn) {
  RenderSettings::SetAmbientSkyColor({1, 1, 1, 1});
  constexpr int kCols = 10, kRows = 8;
  auto red = Material::Create("Red", {1, 0, 0, 1});
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)  // a mesh each: one draw each
      Object("Tile", Mesh::Plane(0.9f, 0.9f, 24), red, {c - kCols / 2 + 0.5f, r - kRows / 2 + 0.5f, 8})
          ->transform()
          ->SetEulerAngles({-90, 0, 0});  // facing the camera
  FrameImage img = Frame();
  const auto& st = gl->lastFrameStats();
  EXPECT_GE(st.handOvers, kCols * kRows / 10);
  EXPECT_LE(st.mostUndrawn, GlHandOvers::kInFlight);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      Vec3 p = cam->WorldToScreenPoint({c - kCols / 2 + 0.5f, r - kRows / 2 + 0.5f, 8}, W, H);
      EXPECT_GT(At(img, int(p.x), H - 1 - int(p.y)).r, 150) << "tile " << c << ", " << r;
    }
}

TEST_F(GlFrame, AFarPlaneKeepsItsPixelLampOnItsCoarseCopy) {
  RenderSettings::SetAmbientSkyColor({0.05f, 0.05f, 0.05f, 1});
  camObj->transform()->SetPosition({0, 120, 0});
  camObj->transform()->SetEulerAngles({90, 0, 0});
  GameObject* ground = Object("Ground", Mesh::Plane(40, 40, 8), Material::Create("Grey", {0.8f, 0.8f, 0.8f, 1}), {0, 0, 0});
  PointLamp({0, 1, 0}, 6, 2, LightRenderMode::ForcePixel);
  FrameImage lit = Frame();
  const auto& st = gl->lastFrameStats();
  EXPECT_EQ(st.litByPixelLights[1], 1);
  EXPECT_EQ(st.triangles, 2);
  EXPECT_GT(At(lit, W / 2, H / 2).sum(), 100) << "the pool under the lamp";
  // The same cells without a coarse copy: the lamp goes per vertex, on every cell.
  MeshPtr plain = Mesh::Plane(40, 40, 8);
  plain->coarse.reset();
  ground->GetComponent<MeshRenderer>()->mesh = plain;
  Frame();
  EXPECT_EQ(st.litByPixelLights[0], 1);
  EXPECT_EQ(st.triangles, 8 * 8 * 2);
}

TEST_F(GlFrame, SecondCameraViewportDrawsOnlyInItsCorner) {
  RenderSettings::SetAmbientSkyColor({1, 1, 1, 1});
  Object("Box", Mesh::Box({20, 20, 1}), Material::Create("Red", {1, 0, 0, 1}, ShaderKind::Unlit), {0, 0, 5});
  camObj->transform()->SetPosition({0, 0, -100});  // looks past the box's side: nothing seen
  camObj->transform()->SetEulerAngles({0, 90, 0});
  FrameImage before = Frame();
  GameObject* second = s.CreateObject("Corner camera");
  Camera* c2 = second->AddComponent<Camera>();
  c2->depth = 1;
  c2->rect = {0, 0, 0.25f, 0.25f};
  c2->clearFlags = CameraClear::SolidColor;
  c2->backgroundColor = {0, 0, 1, 1};
  FrameImage after = Frame();
  int inside = 0, outsideChanged = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      bool in = x < W / 4 && y >= H - H / 4;  // lower left, rows from the top
      bool differs = At(after, x, y).sum() != At(before, x, y).sum();
      if (in && differs) ++inside;
      if (!in && differs) ++outsideChanged;
    }
  EXPECT_EQ(inside, (W / 4) * (H / 4));
  EXPECT_EQ(outsideChanged, 0);
  // The box fills the middle of the corner view.
  Px p = At(after, W / 8, H - H / 8);
  EXPECT_GT(p.r, 200);
  EXPECT_LT(p.b, 30);
  EXPECT_EQ(gl->lastFrameStats().cameras, 2);
}

TEST_F(GlFrame, DepthOnlyCameraDrawsOverThePreviousOne) {
  Object("Near", Mesh::Box({0.5f, 0.5f, 0.5f}), Material::Create("Green", {0, 1, 0, 1}, ShaderKind::Unlit), {0, 0, 5});
  GameObject* farBox = Object("Far", Mesh::Box({4, 4, 1}), Material::Create("Blue", {0, 0, 1, 1}, ShaderKind::Unlit), {0, 0, 10});
  farBox->SetLayer(4);
  cam->cullingMask = 1u << 4;
  GameObject* second = s.CreateObject("Overlay camera");
  Camera* c2 = second->AddComponent<Camera>();
  c2->depth = 1;
  c2->clearFlags = CameraClear::DepthOnly;
  c2->cullingMask = 1u << 0;
  FrameImage img = Frame();
  Px mid = At(img, W / 2, H / 2);
  EXPECT_GT(mid.g, 200) << "the later camera's object is on top";
  Px side = At(img, W / 2 + 14, H / 2);
  EXPECT_GT(side.b, 200) << "the first camera's picture stays around it";
}

TEST_F(GlFrame, UnlitTextureShowsItsTexels) {
  auto tex = Texture::Create(2, 2);
  tex->wrap = TextureWrap::Clamp;
  tex->SetPixel(0, 0, {1, 0, 0, 1});  // bottom left
  tex->SetPixel(1, 0, {0, 1, 0, 1});  // bottom right
  tex->SetPixel(0, 1, {0, 0, 1, 1});  // top left
  tex->SetPixel(1, 1, {1, 1, 1, 1});  // top right
  auto mat = Material::Create("Poster", {1, 1, 1, 1}, ShaderKind::Unlit);
  mat->mainTexture = tex;
  cam->orthographic = true;
  cam->orthographicSize = 1;
  Object("Poster", Mesh::Quad(2 * float(W) / H, 2), mat, {0, 0, 5});
  FrameImage img = Frame();
  auto expect = [&](int x, int y, Px want) {
    Px p = At(img, x, y);
    EXPECT_NEAR(p.r, want.r, 40) << x << "," << y;
    EXPECT_NEAR(p.g, want.g, 40) << x << "," << y;
    EXPECT_NEAR(p.b, want.b, 40) << x << "," << y;
  };
  expect(10, H - 10, {255, 0, 0});
  expect(W - 10, H - 10, {0, 255, 0});
  expect(10, 10, {0, 0, 255});
  expect(W - 10, 10, {255, 255, 255});
  // A changed texel is uploaded again.
  tex->SetPixel(0, 0, {1, 1, 0, 1});
  FrameImage again = Frame();
  EXPECT_GT(At(again, 10, H - 10).g, 200);
  EXPECT_EQ(gl->lastFrameStats().textureUploads, 1);
}

// A painted picture lets its pixels go once uploaded; the frames keep showing it, and it is
// painted again only when something reads it.
TEST_F(GlFrame, APaintedTextureShowsAfterItsPixelsWereLetGo) {
  int paints = 0;
  auto tex = Texture::Painted(2, 1, "Painted poster", [&paints] {
    ++paints;
    return std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255};  // red left, blue right
  });
  tex->wrap = TextureWrap::Clamp;
  auto mat = Material::Create("Poster", {1, 1, 1, 1}, ShaderKind::Unlit);
  mat->mainTexture = tex;
  cam->orthographic = true;
  cam->orthographicSize = 1;
  Object("Poster", Mesh::Quad(2 * float(W) / H, 2), mat, {0, 0, 5});
  for (int frame = 0; frame < 3; ++frame) {
    FrameImage img = Frame();
    EXPECT_GT(At(img, 10, H / 2).r, 200) << frame;
    EXPECT_GT(At(img, W - 10, H / 2).b, 200) << frame;
    EXPECT_FALSE(tex->painted()) << "the GPU holds the copy, frame " << frame;
    EXPECT_EQ(paints, 1) << frame;
  }
  EXPECT_EQ(tex->GetPixel(1, 0).b, 1.0f);
  EXPECT_EQ(paints, 2);
}

TEST_F(GlFrame, MeshChangesAreUploadedByVersion) {
  auto mesh = Mesh::Box({0.2f, 0.2f, 0.2f});
  Object("Box", mesh, Material::Create("White", {1, 1, 1, 1}, ShaderKind::Unlit), {0, 0, 5});
  EXPECT_LT(At(Frame(), W / 2 + 30, H / 2).sum(), 10);
  for (auto& p : mesh->positions) p *= 20.0f;
  mesh->RecalculateBounds();
  ++mesh->version;
  EXPECT_GT(At(Frame(), W / 2 + 30, H / 2).sum(), 700);
}

TEST_F(GlFrame, SkyFollowsItsMaterial) {
  cam->clearFlags = CameraClear::Skybox;
  auto sky = std::make_shared<Material>("Sky", ShaderKind::Sky);
  sky->color = {0.5f, 0.5f, 0.5f, 1};
  sky->SetColor("_GroundColor", {0.4f, 0.3f, 0.2f, 1});
  sky->SetFloat("_AtmosphereThickness", 1);
  RenderSettings::SetSkybox(sky);
  camObj->transform()->SetEulerAngles({-5, 0, 0});  // a little up: the horizon low in the frame
  GameObject* sunObj = s.CreateObject("Sun");
  sunObj->transform()->SetEulerAngles({50, 180, 0});  // high, behind the camera
  Light* sunLight = sunObj->AddComponent<Light>();
  sunLight->type = LightType::Directional;
  FrameImage thin = Frame();
  int horizonY = H / 2 + 10, zenithY = 2;
  Px up = At(thin, W / 2, zenithY);
  EXPECT_GT(up.b, up.r) << "a blue sky overhead";
  Px below = At(thin, W / 2, H - 2);
  EXPECT_GT(below.r, below.b) << "the ground colour below the horizon";

  sky->SetFloat("_AtmosphereThickness", 5);
  FrameImage thick = Frame();
  Px h1 = At(thin, W / 2, horizonY), h5 = At(thick, W / 2, horizonY);
  EXPECT_GT(h5.r - h5.b, h1.r - h1.b + 40) << "thicker air reddens the horizon";

  sky->SetFloat("_Exposure", 0.2f);
  Px dim = At(Frame(), W / 2, zenithY);
  EXPECT_LT(dim.sum(), At(thick, W / 2, zenithY).sum() / 2);

  // The sun disc: look at the sun.
  sky->SetFloat("_Exposure", 1);
  camObj->transform()->SetRotation(math::LookRotation(-sunObj->transform()->forward()));
  Px disc = At(Frame(), W / 2, H / 2);
  EXPECT_GT(disc.sum(), 700);
}

// Lit colours follow one curve whether or not a draw needs the highlight roll-off: below the
// knee exactly as exposed, above it rolled off short of white, also with both kinds in one frame.
TEST_F(GlFrame, LitColourFollowsTheExposureCurveOnBothSidesOfTheKnee) {
  auto curve = [](float c) {
    const float knee = 0.72f;
    float out = std::min(c, knee) + (1 - knee) * (1 - std::exp(-std::max(c - knee, 0.0f) / (1 - knee)));
    return int(std::lround(std::min(out, 1.0f) * 255));
  };
  const struct {
    float albedo, ambient;
  } cases[] = {{1.0f, 1.0f}, {0.5f, 2.0f}, {1.0f, 2.0f}, {0.9f, 3.0f}, {0.3f, 0.5f}};
  RenderSettings::SetAmbientSkyColor({1, 1, 1, 1});
  // Two boxes side by side: the grey one stays dark whatever the case, the other one varies.
  Object("Dark", Mesh::Box(), Material::Create("Dark", {0.4f, 0.4f, 0.4f, 1}), {-1.2f, 0, 6});
  GameObject* probe = Object("Probe", Mesh::Box(), Material::Create("Probe", {1, 1, 1, 1}), {1.2f, 0, 6});
  for (const auto& k : cases) {
    RenderSettings::SetAmbientIntensity(k.ambient);
    probe->GetComponent<MeshRenderer>()->sharedMaterial()->color = {k.albedo, k.albedo, k.albedo, 1};
    FrameImage img = Frame();
    const int probeAt = W / 2 + W / 8, darkAt = W / 2 - W / 8;
    EXPECT_NEAR(At(img, probeAt, H / 2).r, curve(k.albedo * k.ambient * 0.62f), 2)
        << "albedo " << k.albedo << ", ambient " << k.ambient;
    EXPECT_NEAR(At(img, darkAt, H / 2).r, curve(0.4f * k.ambient * 0.62f), 2) << "ambient " << k.ambient;
  }
}

TEST_F(GlFrame, CaptureRoundTripsThroughPng) {
  Object("Box", Mesh::Box(), Material::Create("Red", {1, 0, 0, 1}, ShaderKind::Unlit), {0, 0, 5});
  FrameImage img = Frame();
  std::vector<uint8_t> png;
  ASSERT_TRUE(EncodePng(img, png));
  int x = 0, y = 0, n = 0;
  unsigned char* back = stbi_load_from_memory(png.data(), int(png.size()), &x, &y, &n, 3);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(x, W);
  EXPECT_EQ(y, H);
  EXPECT_EQ(std::vector<uint8_t>(back, back + size_t(W) * H * 3), img.rgb);
  stbi_image_free(back);
}

TEST_F(GlFrame, OverlayDrawsAfterTheSceneAndFrameFollowsScreenSize) {
  Object("Box", Mesh::Box(), Material::Create("Red", {1, 0, 0, 1}, ShaderKind::Unlit), {0, 0, 5});
  int calls = 0, seenW = 0;
  rs->backend().SetOverlay([&](int sw, int) {
    ++calls;
    seenW = sw;
  });
  Frame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenW, W);
  Screen::SetSize(100, 50);
  w.Step(1.0f / 60.0f);
  FrameImage img;
  ASSERT_TRUE(rs->CaptureFrame(img));
  EXPECT_EQ(img.width, 100);
  EXPECT_EQ(img.height, 50);
  EXPECT_GT(At(img, 50, 25).r, 200);
}

TEST(GlBackend, EglSurfacelessDrawsTheSameFrame) {
  // Both offscreen ways give the same pixels for a plain unlit box.
  auto render = [](FrameImage& img) {
    World w;
    Scene& s = w.CreateEmptyScene();
    Screen::SetSize(64, 48);
    std::string error;
    auto b = GlRenderBackend::CreateOffscreen(64, 48, &error);
    if (!b) return std::string("none: ") + error;
    std::string kind = b->contextKind();
    RenderSystem& rs = w.Ensure<RenderSystem>();
    rs.SetBackend(std::move(b));
    GameObject* cam = s.CreateObject("Camera");
    cam->AddComponent<Camera>()->clearFlags = CameraClear::SolidColor;
    GameObject* box = s.CreateObject("Box");
    box->transform()->SetPosition({0, 0, 4});
    auto* r = box->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Box();
    r->SetSharedMaterial(Material::Create("Red", {1, 0, 0, 1}, ShaderKind::Unlit));
    w.Step(1.0f / 60.0f);
    rs.CaptureFrame(img);
    return kind;
  };
  FrameImage viaDefault, viaEgl;
  std::string first = render(viaDefault);
  FW_NEED(first.rfind("none", 0) != 0, first);
  setenv("FAREWAY_GL_OFFSCREEN", "egl", 1);
  std::string second = render(viaEgl);
  unsetenv("FAREWAY_GL_OFFSCREEN");
  Screen::ResetForTesting();
  FW_NEED(second.rfind("none", 0) != 0, "EGL surfaceless not available: " << second);
  EXPECT_NE(second.find("EGL"), std::string::npos) << second;
  ASSERT_EQ(viaEgl.rgb.size(), viaDefault.rgb.size());
  EXPECT_EQ(viaEgl.rgb, viaDefault.rgb);
  EXPECT_GT(At(viaEgl, 32, 24).r, 200);
}

TEST(GlBackend, OffscreenWithoutCamerasDrawsBlackAndNullBackendCapturesNothing) {
  std::string error;
  auto b = GlRenderBackend::CreateOffscreen(32, 16, &error);
  FW_NEED(b, "no offscreen GL: " << error);
  EXPECT_EQ(b->window(), nullptr);
  EXPECT_FALSE(b->rendererName().empty());
  FrameImage img;
  EXPECT_FALSE(b->CaptureFrame(img)) << "nothing drawn yet";
  b->RenderFrame(32, 16);
  ASSERT_TRUE(b->CaptureFrame(img));
  EXPECT_EQ(img.rgb.size(), 32u * 16u * 3u);
  NullRenderBackend null;
  EXPECT_FALSE(null.CaptureFrame(img));
}

TEST_F(GlFrame, NeverSleepingKeepsTheScreenSaverAway) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "an EGL context without SDL video has no screen saver to hold";
  Screen::SetDisplaySleep(DisplaySleep::Never);
  gl->Present();  // the setting is applied as each frame goes out
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  Screen::SetDisplaySleep(DisplaySleep::System);
  gl->Present();  // the setting is applied as each frame goes out
  EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "following the system lets it run again";
  Screen::SetDisplaySleep(DisplaySleep::Never);
  gl->Present();  // the setting is applied as each frame goes out
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  Screen::ResetForTesting();
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

// Pixels neither background nor box: what stretching a smaller picture leaves along edges.
int Blended(const FrameImage& img) {
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const int r = At(img, x, y).r;
      n += r > 30 && r < 225;
    }
  return n;
}

class GlGraphicsOptions : public GlFrame {
 protected:
  void TearDown() override {
    SetCurrentGraphics({});
    GlFrame::TearDown();
  }
};

TEST_F(GlGraphicsOptions, RenderScaleDrawsTheSceneSmallerButTheFrameAndUiAtFullSize) {
  // A tilted white square on black: at full size every pixel is one or the other.
  GameObject* box = Object("Box", Mesh::Box(), Material::Create("White", {1, 1, 1, 1}, ShaderKind::Unlit), {0, 0, 4});
  box->transform()->SetEulerAngles({0, 0, 17});
  int overlayW = 0, overlayH = 0;
  rs->backend().SetOverlay([&](int ow, int oh) {
    overlayW = ow;
    overlayH = oh;
  });
  const int sharp = Blended(Frame());
  EXPECT_LT(sharp, 8) << "no filtering at full size";
  GraphicsOptions g;
  g.renderScale = 0.5f;
  SetCurrentGraphics(g);
  FrameImage half = Frame();  // full size: Frame() checks it
  EXPECT_GT(Blended(half), 60) << "the half-size scene is stretched with a linear filter";
  EXPECT_EQ(overlayW, W);
  EXPECT_EQ(overlayH, H);
  EXPECT_GT(At(half, W / 2, H / 2).r, 200) << "the box is still where it was";
  EXPECT_LT(At(half, 2, 2).r, 10);
  // Back to full size: the same sharp picture as before.
  SetCurrentGraphics({});
  EXPECT_EQ(Blended(Frame()), sharp);
}

TEST_F(GlGraphicsOptions, LowQualityLeavesOutSmallPropsFarAwayOnly) {
  RenderSettings::SetAmbientSkyColor({1, 1, 1, 1});
  // A small box far ahead, and a big one beside it at the same distance.
  const float far = LimitsFor(Quality::Low).smallPropDistance + 20;
  Object("Small", Mesh::Box(), Material::Create("Red", {1, 0, 0, 1}, ShaderKind::Unlit), {0, 0, far});
  Object("Big", Mesh::Box({12, 12, 12}), Material::Create("Green", {0, 1, 0, 1}, ShaderKind::Unlit),
                           {30, 0, far});
  cam->fieldOfView = 30;
  camObj->transform()->LookAt(Vec3(12, 0, far));
  auto seen = [&](const FrameImage& img, bool red) {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        Px p = At(img, x, y);
        if (red ? (p.r > 150 && p.g < 60) : (p.g > 150 && p.r < 60)) return true;
      }
    return false;
  };
  FrameImage high = Frame();
  ASSERT_TRUE(seen(high, true)) << "high draws the small box";
  ASSERT_TRUE(seen(high, false));
  GraphicsOptions g;
  g.quality = Quality::Low;
  SetCurrentGraphics(g);
  FrameImage low = Frame();
  EXPECT_FALSE(seen(low, true)) << "low leaves the far small box out";
  EXPECT_TRUE(seen(low, false)) << "but not the big one";
}

}  // namespace
}  // namespace fw
