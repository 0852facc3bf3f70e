// Roadside items: a fire hydrant painted in one colour, a post box that takes one of the postal
// colours when it is placed, and a litter bin.
#include "content/Shapes.h"
#include "content/templates/Templates.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "game/props/FireHydrant.h"
#include "game/props/RandomizedMaterial.h"

namespace fw::content {

using namespace fw::game;

namespace {

// Shared by the three items below. The box is raised by half its height so that it stands on the
// ground: for the hydrant, a height of 1.0 puts the centre at 0.5 and the base at 0.
void RoadsideBasics(GameObject* root, const Vec3& size) {
  auto* box = root->AddComponent<BoxCollider>();
  box->size = size;
  box->center = {0, size.y / 2, 0};
  auto* src = root->AddComponent<AudioSource>();
  src->spatialBlend = 1;
  src->minDistance = 2;
  src->maxDistance = 60;
}

}  // namespace

// The parts overlap a little as they rise, so no gaps show: the body spans 0.1 to 0.8, the ring
// hides the joint at about 0.78, and the dome ends at 0.97, inside the collider's height of 1.0.
GameObject* MakeFireHydrantTemplate(Scene& s) {
  // Plain white parts: the hydrant gives each its own copy in its colour.
  auto paint = Lit("Hydrant Paint", Color(1, 1, 1));
  GameObject* root = s.CreateTemplate("Fire Hydrant");
  RoadsideBasics(root, {0.7f, 1.0f, 0.7f});
  Transform* ps = AddNode(s, root->transform(), "Physical Structure")->transform();
  AddPart(s, ps, "Base", UnitCylinder(), {0, 0.06f, 0}, {0.56f, 0.12f, 0.56f}, paint);
  AddPart(s, ps, "Body", UnitCylinder(), {0, 0.45f, 0}, {0.36f, 0.7f, 0.36f}, paint);
  AddPart(s, ps, "Ring", UnitCylinder(), {0, 0.78f, 0}, {0.44f, 0.06f, 0.44f}, paint);
  AddPart(s, ps, "Top", UnitSphere(), {0, 0.84f, 0}, {0.36f, 0.26f, 0.36f}, paint);
  Transform* faucets = AddNode(s, ps, "Faucets", {0, 0.55f, 0})->transform();
  // Outlets stick out sideways; their covers cap the ends.
  for (int side = 0; side < 2; ++side) {
    // Each outlet spans 0.17 to 0.31 from the middle, so its inner end is buried in the body,
    // whose radius is 0.18.
    const float x = side ? 0.24f : -0.24f;
    MeshRenderer* outlet = AddPart(s, faucets, side ? "Outlet B" : "Outlet A", UnitCylinder(), {x, 0, 0},
                                   {0.16f, 0.14f, 0.16f}, paint, {0, 0, 90});
    // The cover is placed in the outlet's turned and scaled space. The roll points local +y
    // towards -x, so the outlet on the -x side needs +0.55 and the other -0.55 to put the cover
    // outside. That offset is 0.55 x 0.14 = 0.077, just past the outlet's end at 0.07.
    AddPart(s, outlet->transform(), "Cover", UnitCylinder(), {0, side ? -0.55f : 0.55f, 0}, {1.2f, 0.25f, 1.2f}, paint);
  }
  auto* hydrant = root->AddComponent<FireHydrant>();
  hydrant->color = Color(0.85f, 0.12f, 0.1f);
  hydrant->hitSound = synth::Hit();
  return root;
}

GameObject* MakeMailboxTemplate(Scene& s) {
  auto metal = Lit("Post Box Stand", Color(0.2f, 0.2f, 0.22f));
  auto red = Lit("Post Box Red", Color(0.8f, 0.1f, 0.08f));
  auto green = Lit("Post Box Green", Color(0.1f, 0.45f, 0.25f));
  auto blue = Lit("Post Box Blue", Color(0.12f, 0.25f, 0.6f));
  auto slot = Lit("Post Box Slot", Color(0.05f, 0.05f, 0.05f));
  GameObject* root = s.CreateTemplate("Post Box");
  RoadsideBasics(root, {0.7f, 1.5f, 0.6f});
  Transform* ps = AddNode(s, root->transform(), "Physical Structure")->transform();
  AddBox(s, ps, "Stand", {0, 0.35f, 0}, {0.12f, 0.7f, 0.12f}, metal);
  // Kept in a variable because this is the one part to be repainted. Red is its starting material
  // and also one of the three choices.
  MeshRenderer* box = AddBox(s, ps, "Box", {0, 1.0f, 0}, {0.6f, 0.7f, 0.5f}, red);
  AddPart(s, ps, "Lid", UnitCylinder(), {0, 1.35f, 0}, {0.6f, 0.06f, 0.5f}, metal);
  // The box's front is at z = 0.25, and the slot fills 0.25 to 0.26, lying on the surface.
  AddBox(s, ps, "Slot", {0, 1.18f, 0.255f}, {0.36f, 0.05f, 0.01f}, slot);
  auto* item = root->AddComponent<RoadSideItem>();
  item->hitSound = synth::Hit();
  auto* paint = root->AddComponent<RandomizedMaterial>();
  // Only the box is the subject, so the stand, lid and slot keep their own materials whichever
  // colour is taken.
  paint->ConfigureSubject(box->gameObject());
  paint->ConfigureMaterials({red, green, blue});
  return root;
}

// Built like the post box, with the bin's body as the repainted part and two materials to choose
// from. The lid is a flattened sphere centred near the rim, so only its upper part shows as a
// dome, ending at 1.08 under the collider's top of 1.1.
GameObject* MakeLitterBinTemplate(Scene& s) {
  auto metal = Lit("Litter Bin Metal", Color(0.22f, 0.24f, 0.25f));
  auto green = Lit("Litter Bin Green", Color(0.16f, 0.4f, 0.3f));
  auto grey = Lit("Litter Bin Grey", Color(0.5f, 0.52f, 0.54f));
  auto lidColour = Lit("Litter Bin Lid", Color(0.12f, 0.12f, 0.13f));
  GameObject* root = s.CreateTemplate("Litter Bin");
  RoadsideBasics(root, {0.7f, 1.1f, 0.7f});
  Transform* ps = AddNode(s, root->transform(), "Physical Structure")->transform();
  AddPart(s, ps, "Foot", UnitCylinder(), {0, 0.04f, 0}, {0.5f, 0.08f, 0.5f}, metal);
  MeshRenderer* bin = AddPart(s, ps, "Bin", UnitCylinder(), {0, 0.5f, 0}, {0.6f, 0.84f, 0.6f}, green);
  AddPart(s, ps, "Rim", UnitCylinder(), {0, 0.94f, 0}, {0.66f, 0.06f, 0.66f}, metal);
  AddPart(s, ps, "Lid", UnitSphere(), {0, 0.98f, 0}, {0.6f, 0.2f, 0.6f}, lidColour);
  auto* item = root->AddComponent<RoadSideItem>();
  item->hitSound = synth::Hit();
  auto* paint = root->AddComponent<RandomizedMaterial>();
  paint->ConfigureSubject(bin->gameObject());
  paint->ConfigureMaterials({green, grey});
  return root;
}

}  // namespace fw::content
