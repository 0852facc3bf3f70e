// Tamsel, the tourist the player guides: a body with shoulders and hips that swing, a torch in the
// right hand and a waiting flag raised while a car is called.
#include "content/Shapes.h"
#include "content/templates/RadarMarkers.h"
#include "content/templates/Templates.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Light.h"
#include "engine/render/TextRaster.h"
#include "game/passengers/Tamsel.h"
#include "game/passengers/Torch.h"

namespace fw::content {

using namespace fw::game;

namespace {

// An arm or leg hanging from its joint, with the hand or shoe at its end.
Transform* AddLimb(Scene& s, Transform* joint, const char* name, float length, float thick, const MaterialPtr& m) {
  // The box is centred half its length below the joint, so its top sits on the joint and the limb
  // swings from there. An arm of 0.6 spans 0 to -0.6, which is why the hands hang at -0.64.
  AddBox(s, joint, name, {0, -length / 2, 0}, {thick, length, thick * 1.1f}, m);
  return joint;
}

}  // namespace

// Builds the figure from the ground up in one tree, with y = 0 at the soles and +z ahead.
// Shoulders and hips are bare joint nodes under the body, so turning a joint carries its limb,
// hand or shoe along.
GameObject* MakeTamselTemplate(Scene& s) {
  auto skin = Lit("Skin", Color(0.93f, 0.74f, 0.6f));
  auto jacket = Lit("Jacket", Color(0.85f, 0.2f, 0.18f));
  auto jeans = Lit("Jeans", Color(0.2f, 0.28f, 0.5f));
  auto shoes = Lit("Shoes", Color(0.15f, 0.12f, 0.1f));
  auto hat = Lit("Sun Hat", Color(0.95f, 0.9f, 0.7f));
  auto pack = Lit("Backpack", Color(0.25f, 0.45f, 0.3f));
  auto metal = Lit("Torch Metal", Color(0.3f, 0.3f, 0.32f));
  auto lens = Glowing("Torch Lens", Color(1, 1, 0.9f), Color(1, 0.95f, 0.7f));
  auto pole = Lit("Flag Pole", Color(0.8f, 0.8f, 0.8f));

  GameObject* t = s.CreateTemplate("Tamsel");
  t->SetTag("Passengers");
  auto* agent = t->AddComponent<NavMeshAgent>();
  agent->speed = 3.5f;
  agent->acceleration = 8;
  agent->angularSpeed = 360;
  agent->radius = 0.4f;
  // The agent and the capsule below share the height of 1.8. The agent's radius is slightly larger
  // than the capsule's, 0.4 against 0.35, so paths keep a little more distance than the collider
  // needs.
  agent->height = 1.8f;
  auto* capsule = t->AddComponent<CapsuleCollider>();
  capsule->radius = 0.35f;
  capsule->height = 1.8f;
  // Half the height, so that the capsule stands on the ground and does not reach below it.
  capsule->center = {0, 0.9f, 0};
  auto* src = t->AddComponent<AudioSource>();
  src->spatialBlend = 1;
  src->volume = 0.6f;
  src->minDistance = 2;
  src->maxDistance = 60;

  Transform* ps = AddNode(s, t->transform(), "Physical Structure")->transform();
  Transform* body = AddNode(s, ps, "Body")->transform();
  AddBox(s, body, "Torso", {0, 1.2f, 0}, {0.46f, 0.62f, 0.26f}, jacket);
  AddPart(s, body, "Head", UnitSphere(), {0, 1.68f, 0}, {0.3f, 0.32f, 0.3f}, skin);
  auto eyes = Lit("Eyes", Color(0.08f, 0.06f, 0.05f));
  // The eyes sit at positive z and the backpack at negative z, which fixes the figure's front. The
  // torch and the shoes point the same way.
  AddPart(s, body, "Eye L", UnitSphere(), {-0.06f, 1.71f, 0.135f}, {0.05f, 0.06f, 0.04f}, eyes);
  AddPart(s, body, "Eye R", UnitSphere(), {0.06f, 1.71f, 0.135f}, {0.05f, 0.06f, 0.04f}, eyes);
  AddPart(s, body, "Hat Brim", UnitCylinder(), {0, 1.8f, 0}, {0.46f, 0.03f, 0.46f}, hat);
  AddPart(s, body, "Hat Crown", UnitCylinder(), {0, 1.86f, 0}, {0.26f, 0.12f, 0.26f}, hat);
  AddBox(s, body, "Backpack", {0, 1.22f, -0.2f}, {0.34f, 0.42f, 0.14f}, pack);

  Transform* ls = AddNode(s, body, "Left Shoulder", {-0.3f, 1.47f, 0})->transform();
  AddLimb(s, ls, "Left Arm", 0.6f, 0.12f, jacket);
  AddPart(s, ls, "Left Hand", UnitSphere(), {0, -0.64f, 0}, {0.12f, 0.12f, 0.12f}, skin);
  Transform* rs = AddNode(s, body, "Right Shoulder", {0.3f, 1.47f, 0})->transform();
  AddLimb(s, rs, "Right Arm", 0.6f, 0.12f, jacket);
  // Unlike the left hand, this is a bare node with the palm as a part beneath it, so the torch can
  // hang from the hand and not from the palm's shape.
  Transform* hand = AddNode(s, rs, "Right Hand", {0, -0.64f, 0})->transform();
  AddPart(s, hand, "Palm", UnitSphere(), {0, 0, 0}, {0.12f, 0.12f, 0.12f}, skin);
  // The torch points ahead; the character tilts it by torchTilt when it is created.
  GameObject* torch = AddNode(s, hand, "Torch", {0, 0, 0.06f});
  // The cylinder stands along y; the quarter turn about x lays it along z, the way the torch
  // points.
  AddPart(s, torch->transform(), "Barrel", UnitCylinder(), {0, 0, 0.1f}, {0.07f, 0.22f, 0.07f}, metal, {90, 0, 0});
  // The barrel ends at 0.1 + 0.11 = 0.21, so the bulb at 0.22 sits just past its tip and the beam
  // starts outside the metal.
  GameObject* bulb = AddNode(s, torch->transform(), "bulb", {0, 0, 0.22f});
  auto* beam = bulb->AddComponent<Light>();
  beam->type = LightType::Spot;
  beam->range = 100;
  beam->spotAngle = 30;
  beam->intensity = 1.5f;
  beam->color = Color(1, 0.95f, 0.8f);
  AddPart(s, bulb->transform(), "Lens", UnitCylinder(), {0, 0, 0}, {0.08f, 0.02f, 0.08f}, lens, {90, 0, 0});
  torch->AddComponent<Torch>();

  Transform* lh = AddNode(s, body, "Left Hip", {-0.12f, 0.92f, 0})->transform();
  AddLimb(s, lh, "Left Leg", 0.86f, 0.17f, jeans);
  // The hip is at 0.92, so a shoe 0.88 below it and 0.09 high has its sole almost exactly at
  // ground level. The leg length, hip height and this offset must change together.
  AddBox(s, lh, "Left Shoe", {0, -0.88f, 0.05f}, {0.18f, 0.09f, 0.3f}, shoes);
  Transform* rh = AddNode(s, body, "Right Hip", {0.12f, 0.92f, 0})->transform();
  AddLimb(s, rh, "Right Leg", 0.86f, 0.17f, jeans);
  AddBox(s, rh, "Right Shoe", {0, -0.88f, 0.05f}, {0.18f, 0.09f, 0.3f}, shoes);

  // The waiting flag, held up behind the back while a car is called.
  Transform* acc = AddNode(s, ps, "Accessories")->transform();
  // The flag hangs under the accessories node and not under the body, so it does not follow
  // movements of the body node.
  GameObject* flag = AddNode(s, acc, "Waiting Flag", {-0.2f, 0, -0.22f});
  AddPart(s, flag->transform(), "Pole", UnitCylinder(), {0, 1.9f, 0}, {0.04f, 1.3f, 0.04f}, pole);
  TextStyle style;
  style.foreground = Color(0.1f, 0.1f, 0.1f);
  style.background = Color(1, 0.85f, 0.1f);
  style.pixelHeight = 44;
  // Unlit, so the lettering stays readable at night whatever lights are near.
  auto cloth = Unlit("Waiting Flag Cloth", Color(1, 1, 1));
  cloth->mainTexture = RasterizeText("TAXI!", 128, 80, style);
  // At 0.62 wide and centred on -0.33, the cloth ends at x = -0.02, the edge of the pole. Its top
  // at 2.55 is level with the pole's top.
  AddBox(s, flag->transform(), "Cloth", {-0.33f, 2.35f, 0}, {0.62f, 0.4f, 0.02f}, cloth);
  flag->SetActive(false);

  auto* tamsel = t->AddComponent<Tamsel>();
  // The marker is a template of its own and not a child of this tree; the character only keeps a
  // pointer to its RadarItem.
  GameObject* marker =
      MakeRadarMarkerTemplate(s, "Radar Passenger", MarkerShape::Sphere, Unlit("Radar Passenger", Color(0.2f, 0.9f, 1)));
  tamsel->radarItem = marker->GetComponent<RadarItem>();
  tamsel->idlingSound = synth::Idle();
  tamsel->walkingStepsSound = synth::Steps();
  tamsel->painSound = synth::Pain();
  return t;
}

}  // namespace fw::content
