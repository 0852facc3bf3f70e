/*
 * Pins down who owns render data and when it is copied or produced. Reading through
 * sharedMaterial() leaves a material shared, while material() gives the renderer its own copy, and
 * the registry follows components as they are switched on and off. Textures report changes through
 * a version number; a painted one puts off its painter until pixels are needed, and may drop them
 * again while the painter can still reproduce them.
 */
#include <functional>
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSettings.h"

namespace fw {
namespace {

TEST(MaterialTest, PropertiesAndAliases) {
  Material m("Sky", ShaderKind::Sky);
  // Nothing has set this property yet, so the second argument comes back as the fallback.
  EXPECT_FLOAT_EQ(m.GetFloat("_Exposure", 1), 1);
  m.SetFloat("_AtmosphereThickness", 3);
  EXPECT_FLOAT_EQ(m.GetFloat("_AtmosphereThickness"), 3);
  // "_Color" writes the color field itself, while "_GroundColor" is read back by name. "_MainTex"
  // below likewise maps to mainTextureOffset(), and a texture name never set reads as a zero
  // offset.
  m.SetColor("_Color", {1, 0, 0, 1});
  EXPECT_EQ(m.color, Color(1, 0, 0, 1));
  m.SetColor("_GroundColor", {0, 1, 0, 1});
  EXPECT_EQ(m.GetColor("_GroundColor"), Color(0, 1, 0, 1));
  EXPECT_FALSE(m.HasColor("_Nothing"));
  m.SetTextureOffset("_MainTex", {0.5f, 0.25f});
  EXPECT_EQ(m.mainTextureOffset(), Vec2(0.5f, 0.25f));
  EXPECT_EQ(m.GetTextureOffset("_Other"), Vec2(0, 0));
}

TEST(MaterialTest, OwnMaterialIsCopiedOnFirstUseAndSurvivesCloning) {
  World w;
  Scene& s = w.CreateEmptyScene();
  auto shared = Material::Create("Paint", {0, 0, 1, 1});
  GameObject* tmpl = s.CreateTemplate("Car");
  auto* r = tmpl->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(shared);
  EXPECT_FALSE(r->hasOwnMaterial());

  GameObject* a = w.Instantiate(tmpl);
  GameObject* b = w.Instantiate(tmpl);
  auto* ra = a->GetComponent<MeshRenderer>();
  auto* rb = b->GetComponent<MeshRenderer>();
  EXPECT_EQ(ra->sharedMaterial(), shared) << "clones share until one asks for its own";
  // The first material() call swaps the shared pointer for a private copy before handing it out,
  // so this write reaches neither shared nor rb.
  ra->material()->color = {1, 0, 0, 1};
  EXPECT_TRUE(ra->hasOwnMaterial());
  EXPECT_EQ(shared->color, Color(0, 0, 1, 1));
  EXPECT_EQ(rb->sharedMaterial()->color, Color(0, 0, 1, 1));
  EXPECT_EQ(ra->material(), ra->sharedMaterial().get()) << "the copy is made once";

  // A clone of an object with an own material gets its own copy of it.
  GameObject* c = w.Instantiate(a);
  auto* rc = c->GetComponent<MeshRenderer>();
  EXPECT_TRUE(rc->hasOwnMaterial());
  // Had the clone kept the pointer, the green written next would repaint a as well.
  EXPECT_NE(rc->sharedMaterial(), ra->sharedMaterial());
  rc->material()->color = {0, 1, 0, 1};
  EXPECT_EQ(ra->material()->color, Color(1, 0, 0, 1));
}

TEST(MaterialTest, RegistryHoldsEnabledRenderersInCreationOrder) {
  World w;
  Scene& s = w.CreateEmptyScene();
  auto* r1 = s.CreateObject("1")->AddComponent<MeshRenderer>();
  auto* r2 = s.CreateObject("2")->AddComponent<MeshRenderer>();
  GameObject* tmpl = s.CreateTemplate("T");
  tmpl->AddComponent<MeshRenderer>();
  ASSERT_EQ(Renderer::all().size(), 2u) << "templates are not drawn";
  r1->SetEnabled(false);
  EXPECT_EQ(Renderer::all().size(), 1u);
  // Re-enabling must put r1 back at index 0, by creation order, not append it after r2.
  r1->SetEnabled(true);
  ASSERT_EQ(Renderer::all().size(), 2u);
  EXPECT_EQ(Renderer::all()[0], r1);
  EXPECT_EQ(Renderer::all()[1], r2);
  // The component itself stays enabled; its object being inactive is enough to take it off the
  // list.
  r2->gameObject()->SetActive(false);
  EXPECT_EQ(Renderer::all().size(), 1u);
}

TEST(RenderSettingsTest, ResetRestoresDefaults) {
  // The settings are static, so values left by an earlier test could still be in place.
  RenderSettings::Reset();
  ASSERT_TRUE(RenderSettings::skybox());
  EXPECT_EQ(RenderSettings::skybox()->shader, ShaderKind::Sky);
  RenderSettings::SetAmbientIntensity(2);
  RenderSettings::SetAmbientSkyColor({1, 0, 0, 1});
  RenderSettings::SetSkybox(nullptr);
  RenderSettings::UpdateEnvironment();
  RenderSettings::UpdateEnvironment();
  EXPECT_EQ(RenderSettings::environmentUpdates(), 2u);
  RenderSettings::Reset();
  EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity(), 1);
  EXPECT_EQ(RenderSettings::environmentUpdates(), 0u);
  EXPECT_TRUE(RenderSettings::skybox());
}

TEST(TextureTest, PixelsVersionsAndSolid) {
  auto t = Texture::Create(4, 2);
  uint64_t v = t->version();
  t->SetPixel(3, 1, {1, 0.5f, 0, 1});
  EXPECT_GT(t->version(), v);
  Color c = t->GetPixel(3, 1);
  // Channels are kept as bytes, so 0.5 comes back as roughly 127/255 or 128/255, hence the
  // tolerance.
  EXPECT_NEAR(c.g, 0.5f, 0.01f);
  // Four bytes per texel and rows of 4 texels: texel (3, 1) starts at (1 * 4 + 3) * 4 = 28, its
  // red byte.
  EXPECT_EQ(t->pixels()[(1 * 4 + 3) * 4], 255);
  v = t->version();
  t->SetPixels(std::vector<uint8_t>(3, 0));  // wrong size: ignored
  EXPECT_EQ(t->version(), v);
  auto s = Texture::Solid({0, 1, 0, 1});
  EXPECT_EQ(s->GetPixel(0, 0), Color(0, 1, 0, 1));
}

TEST(TextureTest, APaintedPictureIsPaintedOnceOnFirstUse) {
  int paints = 0;
  auto paintRed = [&paints] {
    ++paints;
    std::vector<uint8_t> px(3 * 2 * 4, 0);
    px[0] = 255;  // the first texel red
    return px;
  };
  auto t = Texture::Painted(3, 2, "Later", paintRed);
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  EXPECT_EQ(t->name(), "Later");
  EXPECT_FALSE(t->painted());
  EXPECT_EQ(paints, 0) << "size and name need no painting";
  EXPECT_EQ(t->GetPixel(0, 0).r, 1.0f);
  EXPECT_EQ(t->pixels().size(), 24u);
  EXPECT_TRUE(t->painted());
  EXPECT_EQ(paints, 1);

  // Whatever comes first paints: a pixel set on top keeps the rest of the picture.
  auto u = Texture::Painted(3, 2, "", paintRed);
  // The painter has to run before this texel is written, otherwise texel (0, 0) would not be red
  // or a later paint would wipe out the blue.
  u->SetPixel(2, 1, {0, 0, 1, 1});
  EXPECT_EQ(u->GetPixel(0, 0).r, 1.0f);
  EXPECT_EQ(u->GetPixel(2, 1).b, 1.0f);
  EXPECT_EQ(paints, 2);
  // New pixels before the first use: the painter is never needed.
  auto v = Texture::Painted(3, 2, "", paintRed);
  // 24 bytes is exactly 3 * 2 * 4, so the array replaces the whole picture and the count stays at
  // 2.
  v->SetPixels(std::vector<uint8_t>(24, 7));
  EXPECT_EQ(v->pixels()[0], 7);
  EXPECT_EQ(paints, 2);
  // A painter that gets the size wrong leaves a blank picture of the right size.
  auto w = Texture::Painted(3, 2, "", [] { return std::vector<uint8_t>(5, 9); });
  EXPECT_EQ(w->pixels(), std::vector<uint8_t>(24, 0));
}

TEST(TextureTest, ReleasedPixelsArePaintedAgainOnlyWhileThePainterStillPaintsThePicture) {
  int paints = 0;
  auto paint = [&paints] {
    ++paints;
    std::vector<uint8_t> px(2 * 2 * 4, 40);
    px[4] = 200;  // the second texel's red
    return px;
  };
  const std::vector<uint8_t> picture = paint();
  // Making the reference picture ran the painter once, so the count starts over.
  paints = 0;
  // After a release the same picture comes back, painted once more; a version holder sees no change.
  auto t = Texture::Painted(2, 2, "", paint);
  t->ReleasePixels();
  EXPECT_EQ(paints, 0) << "nothing painted yet, nothing to release";
  EXPECT_EQ(t->pixels(), picture);
  const uint64_t version = t->version();
  t->ReleasePixels();
  EXPECT_FALSE(t->painted());
  EXPECT_EQ(t->version(), version);
  // Reading one texel paints the whole picture again and pixels() then reuses it, which makes 2
  // paints in all: one before the release, one after.
  EXPECT_EQ(t->GetPixel(1, 0).r, 200 / 255.0f);
  EXPECT_EQ(t->pixels(), picture);
  EXPECT_EQ(paints, 2);

  // Anything set on top of the picture keeps the pixels for good.
  struct Edit {
    const char* what;
    std::function<void(Texture&)> apply;
  };
  const Edit edits[] = {
      {"a pixel", [](Texture& x) { x.SetPixel(0, 0, {0, 0, 1, 1}); }},
      {"a fill", [](Texture& x) { x.Fill({0, 1, 0, 1}); }},
      {"new pixels", [](Texture& x) { x.SetPixels(std::vector<uint8_t>(16, 9)); }},
  };
  for (const Edit& e : edits) {
    auto u = Texture::Painted(2, 2, "", paint);
    e.apply(*u);
    const std::vector<uint8_t> edited = u->pixels();
    // Taken after the edit, so a paint the edit itself needed is not counted; only a repaint after
    // ReleasePixels() would raise the number.
    const int before = paints;
    u->ReleasePixels();
    EXPECT_TRUE(u->painted()) << e.what;
    EXPECT_EQ(u->pixels(), edited) << e.what;
    EXPECT_EQ(paints, before) << e.what;
  }
  // A texture made pixel by pixel has no painter and keeps its pixels.
  auto plain = Texture::Create(2, 2);
  plain->SetPixel(1, 1, {1, 0, 0, 1});
  plain->ReleasePixels();
  EXPECT_EQ(plain->GetPixel(1, 1).r, 1.0f);
}

}  // namespace
}  // namespace fw
