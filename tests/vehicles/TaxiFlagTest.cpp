/*
 * Checks how TaxiFlag puts the lettering for a status and language on the faces of a taxi sign.
 * The fixture builds a taxi whose image lists hold textures named after their status and language,
 * so reading the texture names back from the faces tells which image was chosen. Tests call
 * SetFlag and compare those names, and also look at the materials, since faces start from one
 * shared material that painting must leave alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/vehicles/TaxiFlag.h"

using fw::TexturePtr;
using fw::game::TaxiFlag;
using Flag = TaxiFlag::FlagStatus;

namespace {

// The index in each list is the language, and the name carries it: Lettering("hired ", 3) gives
// "hired 0", "hired 1" and "hired 2".
std::vector<TexturePtr> Lettering(const std::string& what, int languages) {
  std::vector<TexturePtr> out;
  for (int i = 0; i < languages; ++i) out.push_back(fw::Texture::Create(4, 4, what + std::to_string(i)));
  return out;
}

// A taxi whose sign has three faces with renderers, one face without a renderer and an empty
// entry; the faces share one material as a template would.
class TaxiFlagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    taxi = scene.CreateObject("Taxi");
    // Kept inactive until the faces and image lists are filled, so the component is complete when
    // the taxi becomes active.
    taxi->SetActive(false);
    shared = fw::Material::Create("flag", fw::Color(1, 1, 1, 1), fw::ShaderKind::Unlit);
    flag = taxi->AddComponent<TaxiFlag>();
    for (int i = 0; i < 3; ++i) {
      fw::GameObject* face = scene.CreateObject("Face" + std::to_string(i), taxi->transform());
      auto* r = face->AddComponent<fw::MeshRenderer>();
      r->SetSharedMaterial(shared);
      faces.push_back(r);
      flag->textObjects.push_back(face->transform());
      // The two unusable entries go in right after the first face, so the list runs face 0, bare,
      // null, face 1, face 2. Painting that stopped at a bad entry would leave the last two faces
      // wrong.
      if (i == 0) {
        fw::GameObject* bare = scene.CreateObject("Bare face", taxi->transform());
        flag->textObjects.push_back(bare->transform());
        flag->textObjects.push_back(nullptr);
      }
    }
    flag->forHireImages = Lettering("for hire ", 3);
    flag->hiredImages = Lettering("hired ", 3);
    flag->outOfServiceImages = Lettering("out of service ", 3);
    taxi->SetActive(true);
  }
  // Reads just the three faces with renderers; "-" stands for a face without a texture.
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (auto* r : faces) out.push_back(r->material()->mainTexture ? r->material()->mainTexture->name() : "-");
    return out;
  }
  static std::vector<std::string> All(const std::string& name) { return {name, name, name}; }

  fw::World w;
  fw::Scene& scene = w.CreateEmptyScene();
  fw::GameObject* taxi = nullptr;
  TaxiFlag* flag = nullptr;
  fw::MaterialPtr shared;
  std::vector<fw::MeshRenderer*> faces;
};

}  // namespace

// Pins the numbers, so reordering the enumerators fails here.
TEST_F(TaxiFlagTest, StatusValuesAreFixed) {
  EXPECT_EQ(static_cast<int>(Flag::ForHire), 0);
  EXPECT_EQ(static_cast<int>(Flag::Hired), 1);
  EXPECT_EQ(static_cast<int>(Flag::OutOfService), 2);
}

TEST_F(TaxiFlagTest, ShowsTheLetteringOfTheStatusInTheLanguageOnEveryFace) {
  struct Case {
    Flag status;
    int language;
    std::string shown;
  } cases[] = {
      {Flag::Hired, 1, "hired 1"},
      {Flag::ForHire, 0, "for hire 0"},
      {Flag::OutOfService, 2, "out of service 2"},
      {Flag::ForHire, 2, "for hire 2"},
  };
  for (const Case& c : cases) {
    flag->SetFlag(c.status, c.language);
    // All three faces have to change on every row, including the two behind the unusable entries.
    EXPECT_EQ(Shown(), All(c.shown));
  }
  // Each face got a material of its own; the template's shared one is untouched.
  EXPECT_EQ(shared->mainTexture, nullptr);
  EXPECT_NE(faces[0]->material(), faces[1]->material());
}

TEST_F(TaxiFlagTest, UnusableLanguageOrStatusChangesNothing) {
  // Gives the faces a known lettering first, so a rejected call shows up as "hired 1" still
  // standing, not as a blank sign.
  flag->SetFlag(Flag::Hired, 1);
  flag->hiredImages[2] = nullptr;
  // Leaves languages 0 and 1, so language 2 is past the end for this status while the
  // out-of-service list still has it.
  flag->forHireImages.resize(2);
  struct Case {
    Flag status;
    int language;
  } cases[] = {
      {Flag::OutOfService, 3},
      {Flag::ForHire, 2},  // array too short
      {Flag::Hired, 2},    // empty entry
      {Flag::ForHire, -1},
      {static_cast<Flag>(7), 0},
  };
  for (const Case& c : cases) {
    flag->SetFlag(c.status, c.language);
    EXPECT_EQ(Shown(), All("hired 1")) << static_cast<int>(c.status) << " " << c.language;
  }
  // With the list empty even language 0 has no image, and the sign keeps its old lettering.
  flag->outOfServiceImages.clear();
  flag->SetFlag(Flag::OutOfService, 0);
  EXPECT_EQ(Shown(), All("hired 1"));
}

TEST_F(TaxiFlagTest, SettingTheSameStatusAgainKeepsTheSameTexture) {
  flag->SetFlag(Flag::OutOfService, 0);
  fw::Material* m = faces[2]->material();
  flag->SetFlag(Flag::OutOfService, 0);
  EXPECT_EQ(Shown(), All("out of service 0"));
  // The same pointer shows that a repeated call reuses the face's material and does not make a new
  // one.
  EXPECT_EQ(faces[2]->material(), m);
}

TEST_F(TaxiFlagTest, SpawnedTaxiShowsOnItsOwnFaces) {
  fw::GameObject* tmpl = scene.CreateTemplate("Taxi template");
  auto* tf = tmpl->AddComponent<TaxiFlag>();
  fw::GameObject* face = scene.CreateObject("Face", tmpl->transform());
  auto* r = face->AddComponent<fw::MeshRenderer>();
  r->SetSharedMaterial(shared);
  // Points at the template's own face; each spawned taxi has to end up with this entry leading to
  // its copy of the face.
  tf->textObjects.push_back(face->transform());
  tf->hiredImages = Lettering("hired ", 3);

  fw::GameObject* a = w.Instantiate(tmpl);
  fw::GameObject* b = w.Instantiate(tmpl);
  // Only the first copy is painted. The second copy and the template must still use the shared
  // material, which would fail if the copies kept pointing at the template's face.
  a->GetComponent<TaxiFlag>()->SetFlag(Flag::Hired, 2);
  auto* ra = a->Find("Face")->GetComponent<fw::MeshRenderer>();
  auto* rb = b->Find("Face")->GetComponent<fw::MeshRenderer>();
  ASSERT_TRUE(ra->hasOwnMaterial());
  EXPECT_EQ(ra->material()->mainTexture->name(), "hired 2");
  EXPECT_FALSE(rb->hasOwnMaterial());
  EXPECT_FALSE(r->hasOwnMaterial());
}
