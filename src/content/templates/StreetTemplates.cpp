// Street furniture that lights up at night: the one-sided lamp post and the three billboard kinds,
// whose posters are lettered from the CJK font.
#include <vector>

#include "content/Lettering.h"
#include "content/Shapes.h"
#include "content/templates/Templates.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "game/lighting/Beamlight.h"
#include "game/lighting/LampPostOneSided.h"
#include "game/props/BillboardFourSided.h"
#include "game/props/BillboardOneSided.h"
#include "game/props/BillboardTwoSided.h"

namespace fw::content {

using namespace fw::game;

namespace {

// One row of the poster table: the lettering and its two colours, read by Posters() while it makes
// the textures and not kept afterwards.
struct PosterText {
  const char* text;
  Color fg, bg;
};

// The textures are made on the first call and kept in a function-local static, so later calls
// share them and the returned reference stays valid while the program runs.
const std::vector<TexturePtr>& Posters() {
  static const std::vector<TexturePtr> posters = [] {
    const PosterText texts[] = {
        {"Vevudodu Rure", {1, 1, 1}, {0.15f, 0.35f, 0.65f}},
        {"乘出租车游城", {0.1f, 0.1f, 0.1f}, {1, 0.8f, 0.2f}},
        {"タクシーで行こう", {1, 1, 1}, {0.72f, 0.16f, 0.28f}},
        {"Fareway", {1, 1, 1}, {0.1f, 0.5f, 0.48f}},
        {"夜景がきれい", {1, 0.95f, 0.7f}, {0.3f, 0.15f, 0.45f}},
        {"城市之光", {0.1f, 0.1f, 0.1f}, {0.98f, 0.55f, 0.2f}},
    };
    std::vector<TexturePtr> out;
    // The 512 by 256 texture has the same 2:1 shape as the 10 by 5 and 6 by 3 faces built below,
    // so the letters are not stretched. Change both together.
    for (const auto& t : texts) out.push_back(PosterTexture(t.text, t.fg, t.bg, 512, 256));
    return out;
  }();
  return posters;
}

// The board frame, posts and lights every billboard kind shares.
struct BoardKit {
  MaterialPtr frame = Lit("Billboard Frame", Color(0.22f, 0.23f, 0.25f));
  // One material serves all faces of a template. No picture is set here or in AddPoster: the
  // textures go to the billboard component as frontPoster and its siblings.
  MaterialPtr poster = Lit("Poster", Color(1, 1, 1));
  MaterialPtr lens = Glowing("Billboard Lamp", Color(1, 1, 0.85f), Color(1, 1, 0.75f));
};

// A poster face: a quad facing along `outward` (local to the boards), at `center`.
void AddPoster(Scene& s, Transform* boards, const char* name, const Vec3& center, const Vec3& outward, float w,
               float h, const BoardKit& kit) {
  // The quad faces -z: turn it so that it faces `outward`.
  GameObject* g = AddNode(s, boards, name, center);
  // For the front face, outward (0, 0, 1) turns the quad's +z to (0, 0, -1), into the board, which
  // leaves its visible side looking out.
  g->transform()->SetLocalRotation(math::LookRotation(-outward));
  auto* r = g->AddComponent<MeshRenderer>();
  r->mesh = Mesh::Quad(w, h);
  r->SetSharedMaterial(kit.poster);
}

// A spot in front of a face, below its lower edge, aimed up at the poster's middle.
void AddFaceLight(Scene& s, Transform* lights, const char* name, const Vec3& posterCenter, const Vec3& outward,
                  float h, const BoardKit& kit) {
  // `outward` must have length 1 for 2.2 to be the true distance. For the one-sided board, centre
  // (0, 6.5, 0.06) and h = 5 give a drop of 2.9, so the lamp lands at (0, 3.6, 2.26).
  const Vec3 at = posterCenter + outward * 2.2f - Vec3(0, h * 0.5f + 0.4f, 0);
  GameObject* b = AddNode(s, lights, name, at);
  // With a horizontal unit `outward` the two points are at least 2.2 apart, so the vector being
  // normalised is never zero.
  b->transform()->SetLocalRotation(math::LookRotation(glm::normalize(posterCenter - at)));
  AddBox(s, b->transform(), "Lamp Arm", {0, 0, -1.1f}, {0.1f, 0.1f, 2.2f}, kit.frame);
  GameObject* bulb = AddNode(s, b->transform(), "bulb");
  auto* l = bulb->AddComponent<Light>();
  // Only the type is chosen here; colour, intensity, range and angle are given once per billboard
  // in ConfigureSpots.
  l->type = LightType::Spot;
  AddBox(s, bulb->transform(), "Lens", {0, 0, 0}, {0.5f, 0.25f, 0.1f}, kit.lens);
  // The lens is a child of the bulb, so it disappears together with the light. The Beamlight goes
  // on the parent node, which this call leaves active.
  bulb->SetActive(false);
  b->AddComponent<Beamlight>();
}

// A box that also gets a collider. Parts made with plain AddBox, such as the lamp arms and the
// cap, get none here.
void Solid(Scene& s, Transform* parent, const char* name, const Vec3& pos, const Vec3& size, const MaterialPtr& m) {
  AddBox(s, parent, name, pos, size, m)->gameObject()->AddComponent<BoxCollider>();
}

// Light colour, reach and cone the scene gives every billboard (colour channels as fractions).
void ConfigureSpots(PosterBillboard* b) {
  // The range leaves slack: on a 10 by 5 face the lamp is about 3.6 from the middle and 7.7 from
  // the upper corners, well inside 16.
  b->spotlightColor = Color(1, 1, 0.75f);
  b->spotlightIntensity = 1.6f;
  b->spotlightRange = 16;
  b->spotlightAngle = 80;
}

// Starts a billboard template with a root that carries a fully 3D audio source. The callers hang
// their parts, and the billboard component itself, on the returned root.
GameObject* BillboardRoot(Scene& s, const char* name) {
  GameObject* root = s.CreateTemplate(name);
  auto* src = root->AddComponent<AudioSource>();
  src->spatialBlend = 1;
  src->minDistance = 3;
  src->maxDistance = 80;
  return root;
}

}  // namespace

// The double modulo brings negative indices into range too: with six posters, 6 gives 0 and -1
// gives ((-1 % 6) + 6) % 6 = 5. It divides by the count, so the poster table must not be empty.
TexturePtr CityPoster(int index) {
  const auto& p = Posters();
  const int n = static_cast<int>(p.size());
  return p[((index % n) + n) % n];
}
int CityPosterCount() { return static_cast<int>(Posters().size()); }

GameObject* MakeLampPostTemplate(Scene& s) {
  auto metal = Lit("Lamp Post Metal", Color(0.18f, 0.2f, 0.22f));
  auto glow = Glowing("Lamp Glow", Color(1, 0.92f, 0.7f), Color(1, 0.85f, 0.55f));
  auto glass = Lit("Lamp Glass", Color(0.75f, 0.75f, 0.7f));
  GameObject* root = s.CreateTemplate("Lamp Post");
  // The collider covers the pole alone, from the ground up to 8; the overhanging arm and head have
  // none.
  auto* pole = root->AddComponent<BoxCollider>();
  pole->size = {0.6f, 8, 0.6f};
  pole->center = {0, 4, 0};
  auto* lamp = root->AddComponent<LampPostOneSided>();
  lamp->intensity = 2.2f;
  lamp->range = 38;
  Transform* ps = AddNode(s, root->transform(), "Physical Structure")->transform();
  AddPart(s, ps, "Base", UnitCylinder(), {0, 0.3f, 0}, {0.7f, 0.6f, 0.7f}, metal);
  AddPart(s, ps, "Pole", UnitCylinder(), {0, 4, 0}, {0.28f, 8, 0.28f}, metal);
  // At 2.5 long and centred on z = 1.2, the arm runs from just behind the pole's axis to 2.45, the
  // middle of the head.
  AddBox(s, ps, "Arm", {0, 7.9f, 1.2f}, {0.14f, 0.14f, 2.5f}, metal);
  AddBox(s, ps, "Head", {0, 7.85f, 2.45f}, {0.7f, 0.22f, 1.0f}, metal);
  AddBox(s, ps, "Shade", {0, 7.7f, 2.45f}, {0.55f, 0.08f, 0.85f}, glass);
  GameObject* bulb = AddNode(s, ps, "bulb", {0, 7.5f, 2.45f});
  auto* l = bulb->AddComponent<Light>();
  l->type = LightType::Point;
  l->color = Color(1, 0.82f, 0.55f);
  // The streets' own light comes first wherever it reaches.
  l->renderMode = LightRenderMode::ForcePixel;
  // Centred at height 7.62 and 0.08 thick, the glow ends at 7.66, where the shade begins. As the
  // bulb's child it shows only while the bulb is active.
  AddBox(s, bulb->transform(), "Glow", {0, 0.12f, 0}, {0.52f, 0.08f, 0.82f}, glow);
  bulb->SetActive(false);
  return root;
}

GameObject* MakeBillboardOneSidedTemplate(Scene& s) {
  BoardKit kit;
  GameObject* root = BillboardRoot(s, "Billboard One-Sided");
  Transform* ps = AddNode(s, root->transform(), "Physical Structure")->transform();
  Solid(s, ps, "Leg L", {-3.5f, 2, 0}, {0.5f, 4, 0.5f}, kit.frame);
  Solid(s, ps, "Leg R", {3.5f, 2, 0}, {0.5f, 4, 0.5f}, kit.frame);
  Solid(s, ps, "Frame", {0, 6.5f, -0.1f}, {10.6f, 5.6f, 0.3f}, kit.frame);
  Transform* boards = AddNode(s, ps, "Boards")->transform();
  // The frame's front surface lies at z = -0.1 + 0.15 = 0.05, so the poster at 0.06 stands just
  // clear of it; in the same plane the two would flicker.
  const Vec3 front(0, 0, 1), c(0, 6.5f, 0.06f);
  AddPoster(s, boards, "Poster Front", c, front, 10, 5, kit);
  Transform* lights = AddNode(s, ps, "Lights")->transform();
  AddFaceLight(s, lights, "Pointlight Front", c, front, 5, kit);
  auto* b = root->AddComponent<BillboardOneSided>();
  ConfigureSpots(b);
  b->hitSound = synth::Hit();
  b->frontPoster = CityPoster(0);
  return root;
}

GameObject* MakeBillboardTwoSidedTemplate(Scene& s) {
  BoardKit kit;
  GameObject* root = BillboardRoot(s, "Billboard Two-Sided");
  Transform* ps = AddNode(s, root->transform(), "Physical Structure")->transform();
  Solid(s, ps, "Post", {0, 2.5f, 0}, {0.8f, 5, 0.8f}, kit.frame);
  Solid(s, ps, "Frame", {0, 7.5f, 0}, {10.6f, 5.6f, 0.4f}, kit.frame);
  Transform* boards = AddNode(s, ps, "Boards")->transform();
  Transform* lights = AddNode(s, ps, "Lights")->transform();
  for (int side = 0; side < 2; ++side) {
    // Half of the 0.4 thick frame is 0.2, so 0.22 keeps the poster 0.02 in front of the frame on
    // either side.
    const Vec3 out(0, 0, side ? -1.0f : 1.0f), c = Vec3(0, 7.5f, 0) + out * 0.22f;
    AddPoster(s, boards, side ? "Poster Back" : "Poster Front", c, out, 10, 5, kit);
    AddFaceLight(s, lights, side ? "Pointlight Back" : "Pointlight Front", c, out, 5, kit);
  }
  auto* b = root->AddComponent<BillboardTwoSided>();
  ConfigureSpots(b);
  b->hitSound = synth::Hit();
  b->frontPoster = CityPoster(1);
  b->backPoster = CityPoster(2);
  return root;
}

GameObject* MakeBillboardFourSidedTemplate(Scene& s) {
  BoardKit kit;
  GameObject* root = BillboardRoot(s, "Billboard Four-Sided");
  Transform* ps = AddNode(s, root->transform(), "Physical Structure")->transform();
  Solid(s, ps, "Column", {0, 3, 0}, {1.2f, 6, 1.2f}, kit.frame);
  Solid(s, ps, "Drum", {0, 8.5f, 0}, {6.2f, 3.4f, 6.2f}, kit.frame);
  AddBox(s, ps, "Cap", {0, 10.4f, 0}, {6.6f, 0.4f, 6.6f}, kit.frame);
  Transform* boards = AddNode(s, ps, "Boards")->transform();
  Transform* lights = AddNode(s, ps, "Lights")->transform();
  // These three arrays run in parallel: entry f of both name lists and of the directions must mean
  // the same face.
  const char* posters[4] = {"Poster Front", "Poster Back", "Poster Left", "Poster Right"};
  const char* spots[4] = {"Pointlight Front", "Pointlight Back", "Pointlight Left", "Pointlight Right"};
  const Vec3 outs[4] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}};
  for (int f = 0; f < 4; ++f) {
    // The drum is 6.2 wide, so its sides lie 3.1 from the axis and the posters stand 0.03 outside
    // them.
    const Vec3 c = Vec3(0, 8.5f, 0) + outs[f] * 3.13f;
    AddPoster(s, boards, posters[f], c, outs[f], 6, 3, kit);
    AddFaceLight(s, lights, spots[f], c, outs[f], 3, kit);
  }
  auto* b = root->AddComponent<BillboardFourSided>();
  ConfigureSpots(b);
  b->hitSound = synth::Hit();
  b->frontPoster = CityPoster(3);
  b->backPoster = CityPoster(4);
  b->leftPoster = CityPoster(5);
  // The three kinds take posters 0 to 5 in turn as defaults, so the last face starts again at 0.
  b->rightPoster = CityPoster(0);
  return root;
}

}  // namespace fw::content
