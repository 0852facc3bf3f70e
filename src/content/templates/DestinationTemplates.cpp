// The lit sites a passenger can be taken to. Each fits a 64 x 64 city block around its origin,
// has its arrival point on the open ground at the block's south edge, photo points that look
// at the site, and beam lights ("bulb" spots) that light it at night.
#include <cmath>

#include "content/Lettering.h"
#include "content/Shapes.h"
#include "content/templates/RadarMarkers.h"
#include "content/templates/Templates.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "game/lighting/Beamlight.h"
#include "game/rides/LitSite.h"

namespace fw::content {

using namespace fw::game;

namespace {

// What every site shares: the trigger sphere the ticket finds it by, its sound, its radar marker,
// the arrival point and the photo points round it.
template <class Site>
Site* SiteRoot(Scene& s, GameObject* root, const char* description) {
  // Site must be a component type that has the fields and setters used below. The caller gets it
  // back to fill in its beam lights and any loose pieces. The sphere's centre is 2 units up, so at
  // ground level it reaches about 13.9 units.
  auto* sphere = root->AddComponent<SphereCollider>();
  sphere->isTrigger = true;
  sphere->radius = 14;
  sphere->center = {0, 2, 0};
  auto* src = root->AddComponent<AudioSource>();
  src->spatialBlend = 1;
  src->minDistance = 5;
  src->maxDistance = 150;
  auto* site = root->AddComponent<Site>();
  // Beams that reach just across the site: the lamps of the streets round it keep their share of
  // the per-pixel lights.
  site->beamRange = 50;
  site->destinationArrivalSound = synth::Arrival();
  site->SetDescription(description);
  // Each marker is named after its site, for example "Radar Lantern Tower". The joined string is a
  // temporary that lives only until this statement ends, so the pointer passed here must not be
  // kept.
  GameObject* marker = MakeRadarMarkerTemplate(s, (std::string("Radar ") + root->name()).c_str(), MarkerShape::Bar,
                                               Unlit("Radar Destination", Color(1, 0.3f, 0.85f)));
  site->radarItem = marker->GetComponent<RadarItem>();
  // The block reaches 32 units south of the origin, so this point lies 3 units inside its edge.
  site->SetArrivalPoint(AddNode(s, root->transform(), "Arrival Position", {0, 0, -29})->transform());
  std::vector<Ref<Transform>> points;
  // All three spots are about 30 units from the centre: the outer ones are sqrt(14² + 27²) = 30.4
  // away.
  const Vec3 spots[3] = {{-14, 0, -27}, {0, 0, -30}, {14, 0, -27}};
  for (int i = 0; i < 3; ++i) {
    // Facing away from the site, so that the site is behind the posing passenger.
    Vec3 away = glm::normalize(Vec3(spots[i].x, 0, spots[i].z));
    GameObject* p = AddNode(s, root->transform(), "Photo Point " + std::to_string(i + 1), spots[i]);
    // The direction has no height, so the passenger stands upright. From the spot at (14, 0, -27)
    // it is about (0.46, 0, -0.89). A spot at the origin would have no direction to normalise.
    p->transform()->SetLocalRotation(math::LookRotation(away));
    points.emplace_back(p->transform());
  }
  site->SetPhotoTakingPoints(points);
  return site;
}

// A beam light at `pos` aiming at `target` (both local to the site), dark until switched on.
Beamlight* AddBeam(Scene& s, Transform* parent, const std::string& name, const Vec3& pos, const Vec3& target,
                   const MaterialPtr& housing, const MaterialPtr& glow) {
  GameObject* b = AddNode(s, parent, name, pos);
  // Turns the node's z axis along the line to the target, so the parts below are placed along the
  // beam. `pos` and `target` must differ, or there is no direction to normalise.
  b->transform()->SetLocalRotation(math::LookRotation(glm::normalize(target - pos)));
  AddBox(s, b->transform(), "Housing", {0, 0, -0.3f}, {0.8f, 0.8f, 0.8f}, housing);
  // The housing ends at z = 0.1, so the bulb at 0.15 shines from in front of it. The lens is the
  // bulb's child and therefore appears and disappears with the light.
  GameObject* bulb = AddNode(s, b->transform(), "bulb", {0, 0, 0.15f});
  auto* l = bulb->AddComponent<Light>();
  l->type = LightType::Spot;
  AddBox(s, bulb->transform(), "Lens", {0, 0, 0}, {0.6f, 0.6f, 0.05f}, glow);
  bulb->SetActive(false);
  // The component goes on the parent, which stays active while the bulb is off. It is returned so
  // that the caller can add it to the site's list.
  return b->AddComponent<Beamlight>();
}

// For parts that must stop things. Scenery that needs no collision, such as the paving or the
// tower's lantern, uses plain AddBox.
void SolidBox(Scene& s, Transform* parent, const std::string& name, const Vec3& pos, const Vec3& size,
              const MaterialPtr& m, const Vec3& euler = {0, 0, 0}) {
  MeshRenderer* r = AddBox(s, parent, name, pos, size, m, euler);
  r->gameObject()->AddComponent<BoxCollider>();
}

}  // namespace

// The tower is a stack in which each piece starts where the one below ends: plinth to 1.5, shaft
// to 28.5, gallery from 28.4 to 29.2, lantern to 33.8, roof to 34.8 and the spire above. A change
// of one height means moving everything over it.
GameObject* MakeLitSiteTemplate(Scene& s) {
  auto stone = Lit("Tower Stone", Color(0.78f, 0.74f, 0.66f));
  auto dark = Lit("Tower Trim", Color(0.35f, 0.3f, 0.28f));
  auto lantern = Glowing("Lantern", Color(1, 0.85f, 0.5f), Color(0.9f, 0.6f, 0.25f));
  auto paving = Lit("Tower Square", Color(0.62f, 0.58f, 0.52f));
  auto glow = Glowing("Beam Lens", Color(1, 1, 0.8f), Color(1, 1, 0.7f));

  GameObject* root = s.CreateTemplate("Lantern Tower");
  auto* site = SiteRoot<LitSite>(s, root, "A lantern tower over the old square, lit from below every night.");
  Transform* ps = AddNode(s, root->transform(), "Physical Structure")->transform();
  AddBox(s, ps, "Square", {0, 0.05f, 0}, {60, 0.1f, 60}, paving);
  SolidBox(s, ps, "Plinth", {0, 0.75f, 0}, {16, 1.5f, 16}, dark);
  SolidBox(s, ps, "Shaft", {0, 15, 0}, {8, 27, 8}, stone);
  SolidBox(s, ps, "Gallery", {0, 28.8f, 0}, {10, 0.8f, 10}, dark);
  AddBox(s, ps, "Lantern", {0, 31.5f, 0}, {5, 4.6f, 5}, lantern);
  AddBox(s, ps, "Roof", {0, 34.3f, 0}, {6.4f, 1, 6.4f}, dark);
  AddBox(s, ps, "Spire", {0, 37, 0}, {0.6f, 4.5f, 0.6f}, dark);
  Transform* lights = AddNode(s, ps, "Lights")->transform();
  int k = 0;
  // The four beams stand at the corners, outside the plinth's edge at 8. Each aims at the shaft 22
  // units up, a rise of 21.4 over a distance of 17, or about 52 degrees.
  for (float x : {-12.0f, 12.0f})
    for (float z : {-12.0f, 12.0f})
      site->beamlights.emplace_back(AddBeam(s, lights, "Beamlight " + std::to_string(++k), {x, 0.6f, z},
                                            {0, 22, 0}, dark, glow));
  return root;
}

GameObject* MakeTheBlocksTemplate(Scene& s) {
  const Color hues[4] = {{0.9f, 0.3f, 0.25f}, {0.25f, 0.5f, 0.9f}, {0.95f, 0.8f, 0.2f}, {0.3f, 0.75f, 0.4f}};
  auto paving = Lit("Blocks Ground", Color(0.5f, 0.52f, 0.55f));
  auto dark = Lit("Blocks Mast", Color(0.25f, 0.25f, 0.28f));
  auto glow = Glowing("Beam Lens", Color(1, 1, 0.8f), Color(1, 1, 0.7f));

  GameObject* root = s.CreateTemplate("The Blocks");
  auto* site = SiteRoot<TheBlocks>(s, root, "Giant toy blocks tumbled over a square, lit in colour at night.");
  Transform* ps = AddNode(s, root->transform(), "Physical Structure")->transform();
  AddBox(s, ps, "Square", {0, 0.05f, 0}, {60, 0.1f, 60}, paving);
  Transform* pieces = AddNode(s, ps, "Blocks")->transform();
  for (int i = 0; i < 14; ++i) {
    // Sizes run 3, 4, 5, 6 and repeat. The same remainder picks the hue, so size and colour go
    // together: the blocks of size 3 are all red and those of size 6 all green.
    const float size = 3.0f + (i % 4);
    auto m = Lit("Block " + std::to_string(i % 4), hues[i % 4]);
    // All fourteen start at the centre, to be scattered within the limits set below. A centre at
    // 0.4 of the size, less than half, sinks an upright block slightly: one of size 5 has its
    // centre at 2.0 and its base at -0.5.
    GameObject* b = AddNode(s, pieces, "Block " + std::to_string(i + 1), {0, size * 0.4f, 0});
    // The size is the node's scale over a unit mesh, so the collider, which is given no size of
    // its own, shares it.
    b->transform()->SetLocalScale({size, size, size});
    auto* r = b->AddComponent<MeshRenderer>();
    r->mesh = UnitBox();
    r->SetSharedMaterial(m);
    b->AddComponent<BoxCollider>();
    site->blocks.emplace_back(b);
  }
  // Scattered inside the square, clear of the masts and of the arrival point.
  site->xMin = -20;
  site->xMax = 21;
  site->zMin = -18;
  site->zMax = 21;
  Transform* lights = AddNode(s, ps, "Lights")->transform();
  int k = 0;
  for (float x : {-27.0f, 27.0f})
    for (float z : {-27.0f, 27.0f}) {
      // The mast reads k + 1 and the beam below then raises k, so "Mast 1" and "Beamlight 1" share
      // a corner. Keep this order or the numbers drift apart.
      GameObject* mast = AddNode(s, ps, "Mast " + std::to_string(k + 1), {x, 0, z});
      SolidBox(s, mast->transform(), "Pole", {0, 5, 0}, {0.5f, 10, 0.5f}, dark);
      // The lamp hangs a little inside its pole and just above the 10 unit top. The centre of the
      // square is about 38 units away, within the beamRange of 50 set in SiteRoot.
      site->beamlights.emplace_back(
          AddBeam(s, lights, "Beamlight " + std::to_string(++k), {x * 0.95f, 10.5f, z * 0.95f}, {0, 0, 0}, dark, glow));
    }
  return root;
}

GameObject* MakeTheForumTemplate(Scene& s) {
  auto marble = Lit("Forum Marble", Color(0.88f, 0.86f, 0.8f));
  auto paving = Lit("Forum Paving", Color(0.7f, 0.64f, 0.55f));
  auto bronze = Lit("Forum Bronze", Color(0.45f, 0.33f, 0.2f));
  auto glow = Glowing("Beam Lens", Color(1, 1, 0.8f), Color(1, 1, 0.7f));

  GameObject* root = s.CreateTemplate("The Forum");
  auto* site = SiteRoot<TheForum>(s, root, "An old forum of columns and fallen stones around a bronze rider.");
  Transform* ps = AddNode(s, root->transform(), "Physical Structure")->transform();
  // The arguments are radius, height and number of sides. A radius of 27 leaves paving outside the
  // ring of columns at 23.
  AddPart(s, ps, "Floor", Mesh::Cylinder(27, 0.2f, 40), {0, 0.1f, 0}, {1, 1, 1}, paving);
  SolidBox(s, ps, "Pedestal", {0, 1.5f, 0}, {5, 3, 8}, marble);
  SolidBox(s, ps, "Rider", {0, 5, 0}, {1.6f, 4, 5}, bronze);
  Transform* columns = AddNode(s, ps, "Columns")->transform();
  for (int i = 0; i < 10; ++i) {
    // Offset by half a step, so that the arrival point looks through a gap of the ring.
    const float a = (i + 0.5f) * 36.0f * kDeg2Rad;
    // The angle is measured from +z, and the columns stand at 18, 54, 90 degrees and so on. South
    // is 180, midway between those at 162 and 198, which leaves a gap of about 14 units between
    // their centres.
    Vec3 p(std::sin(a) * 23, 0, std::cos(a) * 23);
    GameObject* col = AddNode(s, columns, "Column " + std::to_string(i + 1), p);
    AddPart(s, col->transform(), "Shaft", UnitCylinder(), {0, 5, 0}, {1.6f, 10, 1.6f}, marble);
    AddBox(s, col->transform(), "Capital", {0, 10.3f, 0}, {2.2f, 0.6f, 2.2f}, marble);
    // One capsule serves the whole column, reaching from the ground to the top of the capital at
    // 10.6. It is as wide as the shaft, so the capital's overhang has no collision.
    auto* c = col->AddComponent<CapsuleCollider>();
    c->radius = 0.8f;
    c->height = 10.6f;
    c->center = {0, 5.3f, 0};
  }
  Transform* stones = AddNode(s, ps, "Separators")->transform();
  for (int i = 0; i < 9; ++i) {
    GameObject* st = AddNode(s, stones, "Separator " + std::to_string(i + 1), {0, 1.2f, 0});
    // Heights cycle through 4.5, 3.5 and 2.5 and lengths through 5 and 4, giving six different
    // stones before the sizes repeat. With centres at 1.2 even the lowest upright stone reaches
    // 0.05 below the ground, so none floats.
    st->transform()->SetLocalScale({1.2f, 4.5f - (i % 3), 5.0f - (i % 2)});
    auto* r = st->AddComponent<MeshRenderer>();
    r->mesh = UnitBox();
    r->SetSharedMaterial(marble);
    st->AddComponent<BoxCollider>();
    site->separators.emplace_back(st);
  }
  site->xMin = -16;
  site->xMax = 17;
  // The south limit is the tightest, keeping the stones' centres 15 units from the arrival point
  // at z = -29.
  site->zMin = -14;
  site->zMax = 17;
  Transform* lights = AddNode(s, ps, "Lights")->transform();
  int k = 0;
  for (float deg : {45.0f, 135.0f, 225.0f, 315.0f}) {
    const float a = deg * kDeg2Rad;
    // The lamps stand 3 units inside the ring, so no column comes between them and the rider. They
    // aim at a height of 6, within the figure's span from 3 to 7.
    Vec3 p(std::sin(a) * 20, 0.4f, std::cos(a) * 20);
    site->beamlights.emplace_back(AddBeam(s, lights, "Beamlight " + std::to_string(++k), p, {0, 6, 0}, bronze, glow));
  }
  return root;
}

}  // namespace fw::content
