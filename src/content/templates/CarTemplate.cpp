// The taxi: a grounded part (seat, axles, wheels) and a suspended body (bonnet indicators, beam
// light, roof sign) under "Physical Structure", with the parts a car needs on its root.
#include <string>
#include <vector>

#include "content/Lettering.h"
#include "content/Shapes.h"
#include "content/templates/RadarMarkers.h"
#include "content/templates/Templates.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "game/lighting/Beamlight.h"
#include "game/vehicles/Energy.h"
#include "game/vehicles/Navigate.h"
#include "game/vehicles/TaxiFlag.h"
#include "game/vehicles/UnmannedTaxi.h"

namespace fw::content {

using namespace fw::game;

namespace {

// Both parts are thin along local y, which the 90 degree roll turns to lie across the car. The
// tyre is 0.78 across, so its radius is 0.39, the height at which BuildTaxi puts the axles. Change
// one and the other must follow, or the wheels sink or float.
void AddWheel(Scene& s, Transform* axis, const char* name, float x, const MaterialPtr& tyre,
              const MaterialPtr& hub) {
  // Rolled so that the wheel's own y axis is the axle: the taxi turns wheels about it.
  GameObject* w = AddNode(s, axis, name, {x, 0, 0}, {0, 0, 90});
  AddPart(s, w->transform(), "Tyre", UnitCylinder(), {0, 0, 0}, {0.78f, 0.3f, 0.78f}, tyre);
  // The hub is 0.32 thick against the tyre's 0.3, so it shows by 0.01 on each face instead of
  // sharing a plane with the rubber. The spokes, 0.34 thick, stand out by another 0.01.
  AddPart(s, w->transform(), "Hub", UnitCylinder(), {0, 0, 0}, {0.4f, 0.32f, 0.4f}, hub);
  // Two crossed spokes standing out of both faces: a round wheel alone would not show it turns.
  AddBox(s, w->transform(), "Spoke A", {0, 0, 0}, {0.66f, 0.34f, 0.09f}, hub);
  AddBox(s, w->transform(), "Spoke B", {0, 0, 0}, {0.09f, 0.34f, 0.66f}, hub);
}

// What every taxi template shares: the lettering, the sounds and the common materials.
struct TaxiKit {
  std::vector<TexturePtr> forHire, hired, outOfService;
  MaterialPtr dark, glass, tyre, hub, chequer, arrow, lamp, tail;
  MaterialPtr energyNormal, energyLow, energyEmpty;
  AudioClipPtr accelerate, alert, running, braking, hornAvailable, hornOccupied, hornOutOfService;
};

// Gathers what does not depend on the body colour, so that several taxis can be built from one
// result. The paint is left out because BuildTaxi makes it from each car's name and colour.
TaxiKit MakeKit() {
  TaxiKit k;
  k.forHire = SignTextures(ForHireTexts(), Color(0.1f, 0.1f, 0.1f), Color(1, 0.85f, 0.1f));
  k.hired = SignTextures(HiredTexts(), Color(1, 1, 1), Color(0.75f, 0.1f, 0.1f));
  k.outOfService = SignTextures(OutOfServiceTexts(), Color(1, 1, 1), Color(0.25f, 0.25f, 0.3f));
  k.dark = Lit("Taxi Chassis", Color(0.12f, 0.12f, 0.13f));
  k.glass = Lit("Taxi Glass", Color(0.16f, 0.22f, 0.3f));
  k.tyre = Lit("Tyre", Color(0.07f, 0.07f, 0.07f));
  k.hub = Lit("Hub", Color(0.7f, 0.7f, 0.72f));
  k.chequer = Lit("Taxi Chequer", Color(0.1f, 0.1f, 0.1f));
  k.arrow = Glowing("Direction Arrow", Color(1, 0.55f, 0.1f), Color(0.5f, 0.25f, 0.05f));
  k.lamp = Glowing("Headlamp", Color(1, 1, 0.9f), Color(1, 1, 0.85f));
  k.tail = Glowing("Tail Lamp", Color(0.8f, 0.1f, 0.1f), Color(0.5f, 0.02f, 0.02f));
  // The bonnet lamp: green, amber when low, red when dry; bright enough to read at night.
  k.energyNormal = Glowing("Energy Normal", Color(0.2f, 0.9f, 0.3f), Color(0.1f, 0.6f, 0.15f));
  k.energyLow = Glowing("Energy Low", Color(1, 0.65f, 0.1f), Color(0.6f, 0.35f, 0.02f));
  k.energyEmpty = Glowing("Energy Empty", Color(0.95f, 0.12f, 0.1f), Color(0.6f, 0.04f, 0.03f));
  k.accelerate = synth::Accelerate();
  k.alert = synth::Alert();
  k.running = synth::EngineLoop();
  k.braking = synth::Braking();
  // The three horns differ only in this number. BuildTaxi hands them over by status, so 0, 1 and 2
  // stand for available, occupied and out of service.
  k.hornAvailable = synth::Horn(0);
  k.hornOccupied = synth::Horn(1);
  k.hornOutOfService = synth::Horn(2);
  return k;
}

// Assembles one template from the kit. The root carries the collider, agent, sounds and behaviour,
// while the visible parts other than the chassis hang under "Physical Structure". The kit's
// forHire list must hold at least one texture, because its first entry starts the roof sign.
GameObject* BuildTaxi(Scene& s, const TaxiKit& k, const std::string& name, const Color& bodyColor) {
  auto paint = Lit(name + " Paint", bodyColor);
  const MaterialPtr &dark = k.dark, &glass = k.glass, &tyre = k.tyre, &hub = k.hub, &chequer = k.chequer;
  const MaterialPtr &arrow = k.arrow, &lamp = k.lamp, &tail = k.tail;

  GameObject* car = s.CreateTemplate(name);
  car->SetTag("Cars");

  // The chassis is the car's own renderer: the visibility test reads it.
  auto* chassis = car->AddComponent<MeshRenderer>();
  // The offset is built into the mesh because this renderer sits on the root, whose origin has to
  // stay on the ground. The box runs from 0.27 to 0.57 above it.
  chassis->mesh = BoxMeshAt({1.8f, 0.3f, 4.0f}, {0, 0.42f, 0});
  chassis->SetSharedMaterial(dark);

  auto* body = car->AddComponent<BoxCollider>();
  // Slightly larger than the painted body, 2.0 against 1.9 wide and 4.4 against 4.3 long. It spans
  // heights from 0.05 to 1.75, which takes in the cabin roof at 1.70 but leaves most of the roof
  // sign outside.
  body->size = {2.0f, 1.7f, 4.4f};
  body->center = {0, 0.9f, 0};
  // Someone stepping in front of the car while it drives.
  auto* front = car->AddComponent<SphereCollider>();
  front->isTrigger = true;
  front->radius = 3;
  // Centred on the front face of the box collider, so the radius of 3 reaches 3 units ahead of the
  // car, to z = 5.2. Being a trigger, it reports people without pushing them.
  front->center = {0, 1, 2.2f};
  auto* rb = car->AddComponent<Rigidbody>();
  // Kinematic and without gravity, so that physics does not push the car about while the
  // navigation agent moves it.
  rb->SetKinematic(true);
  rb->useGravity = false;
  rb->mass = 1200;

  auto* agent = car->AddComponent<NavMeshAgent>();
  agent->speed = 12;
  agent->acceleration = 8;
  agent->angularSpeed = 120;
  // The agent is round: 1.5 covers the car's half width of 1.0 but not its half length of 2.2.
  agent->radius = 1.5f;
  agent->height = 2;
  agent->stoppingDistance = 1;

  auto* src = car->AddComponent<AudioSource>();
  src->spatialBlend = 1;
  src->volume = 0.5f;
  src->minDistance = 3;
  src->maxDistance = 120;

  car->AddComponent<Energy>();
  auto* wander = car->AddComponent<Navigate>();
  wander->speedFractionalVariation = 0.15f;

  // --- Physical structure ---
  Transform* ps = AddNode(s, car->transform(), "Physical Structure")->transform();
  // The seat and axles hang beside "Suspending", not under it, so moving the suspended body leaves
  // the sitting position and the wheels where they are.
  Transform* grounded = AddNode(s, ps, "Grounded")->transform();
  AddNode(s, grounded, "SittingPos", {0, 0.45f, -0.35f});
  Transform* axisF = AddNode(s, grounded, "Axis F", {0, 0.39f, 1.35f})->transform();
  Transform* axisR = AddNode(s, grounded, "Axis R", {0, 0.39f, -1.35f})->transform();
  // Each tyre is centred 0.88 from the middle and is 0.3 thick, so its outer face lies at 1.03,
  // just outside the body's side at 0.95, and the wheel can be seen turning.
  AddWheel(s, axisF, "Wheel LF", -0.88f, tyre, hub);
  AddWheel(s, axisF, "Wheel RF", 0.88f, tyre, hub);
  AddWheel(s, axisR, "Wheel LR", -0.88f, tyre, hub);
  AddWheel(s, axisR, "Wheel RR", 0.88f, tyre, hub);

  Transform* susp = AddNode(s, ps, "Suspending")->transform();
  AddBox(s, susp, "Body", {0, 0.85f, 0}, {1.9f, 0.62f, 4.3f}, paint);
  AddBox(s, susp, "Cabin", {0, 1.42f, -0.25f}, {1.72f, 0.56f, 2.2f}, paint);
  AddBox(s, susp, "Windscreen", {0, 1.42f, 0.87f}, {1.6f, 0.46f, 0.06f}, glass, {-25, 0, 0});
  AddBox(s, susp, "Rear Window", {0, 1.42f, -1.37f}, {1.6f, 0.44f, 0.06f}, glass, {25, 0, 0});
  // One box glazes both sides: it is 1.74 wide and the cabin 1.72, so 0.01 of glass shows on each.
  // The chequer band works the same way on the body, and its length of 4.0 keeps it hidden inside
  // the 4.3 long body at the ends.
  AddBox(s, susp, "Side Windows", {0, 1.45f, -0.25f}, {1.74f, 0.36f, 1.8f}, glass);
  AddBox(s, susp, "Chequer", {0, 1.0f, 0}, {1.92f, 0.12f, 4.0f}, chequer);
  AddBox(s, susp, "Tail Lamps", {0, 0.95f, -2.16f}, {1.6f, 0.14f, 0.04f}, tail);
  AddBox(s, susp, "Headlamps", {0, 0.9f, 2.16f}, {1.5f, 0.14f, 0.04f}, lamp);

  // The body's top is at 0.85 + 0.31 = 1.16, so this node sits just above it, ahead of the cabin,
  // and its lamps lie on the surface.
  Transform* bonnet = AddNode(s, susp, "Bonnet", {0, 1.17f, 1.5f})->transform();
  // Starts with the same material that is handed to the taxi below as normalEnergyColor.
  AddBox(s, bonnet, "Energy Indicator", {-0.45f, 0.02f, 0}, {0.3f, 0.05f, 0.3f}, k.energyNormal);
  AddBox(s, bonnet, "Direction Indicator", {0, 0.02f, 0.3f}, {0.25f, 0.04f, 0.12f}, arrow);

  // The beam light: its spot is the "bulb" child, dark until the lights come on.
  GameObject* beam = AddNode(s, susp, "Beamlight", {0, 0.9f, 2.2f}, {8, 0, 0});
  beam->AddComponent<Beamlight>();
  GameObject* bulb = AddNode(s, beam->transform(), "bulb");
  auto* spot = bulb->AddComponent<Light>();
  spot->type = LightType::Spot;
  spot->range = 35;
  spot->spotAngle = 35;
  spot->intensity = 2;
  spot->color = Color(1, 0.97f, 0.85f);
  // Only the child is switched off. The Beamlight component sits on the parent, which stays
  // active.
  bulb->SetActive(false);

  // The roof sign: two lettered faces that the flag paints per status and language.
  Transform* sign = AddNode(s, susp, "Roof Sign", {0, 1.86f, -0.25f})->transform();
  AddBox(s, sign, "Sign Board", {0, 0, 0}, {1.3f, 0.34f, 0.16f}, dark);
  auto letters = Unlit("Sign Letters", Color(1, 1, 1));
  // Both faces are given this one material, showing the first for-hire texture until the flag
  // paints them.
  letters->mainTexture = k.forHire[0];
  auto* flag = car->AddComponent<TaxiFlag>();
  for (int side = 0; side < 2; ++side) {
    // The faces stand 0.005 off the board, whose half thickness is 0.08, so that the letters do
    // not flicker against it. The quad looks along -z when unturned, so the front face needs the
    // half turn and the back one does not.
    MeshRenderer* face = AddPart(s, sign, side ? "Sign Back" : "Sign Front", Mesh::Quad(1.24f, 0.31f),
                                 {0, 0, side ? -0.085f : 0.085f}, {1, 1, 1}, letters, {0, side ? 0.0f : 180.0f, 0});
    flag->textObjects.emplace_back(face->transform());
  }
  flag->forHireImages = k.forHire;
  flag->hiredImages = k.hired;
  flag->outOfServiceImages = k.outOfService;

  // --- The car's behaviour ---
  auto* c = car->AddComponent<UnmannedTaxi>();
  // The marker is a template of its own, not a child of the car; the taxi keeps only its
  // RadarItem. Asking for the base class finds the RadarBox that the Box shape adds.
  GameObject* marker =
      MakeRadarMarkerTemplate(s, "Radar Car", MarkerShape::Box, Unlit("Radar Car", Color(1, 0.82f, 0.1f)));
  c->radarItem = marker->GetComponent<RadarItem>();
  c->carAccelerateSound = k.accelerate;
  c->carAlertingSound = k.alert;
  c->carRunningSound = k.running;
  c->carBrakingSound = k.braking;
  c->availableCarHornSound = k.hornAvailable;
  c->occupiedCarHornSound = k.hornOccupied;
  c->outOfServiceCarHornSound = k.hornOutOfService;
  c->normalEnergyColor = k.energyNormal;
  c->lowEnergyColor = k.energyLow;
  c->emptyEnergyColor = k.energyEmpty;
  return car;
}

}  // namespace

// Makes a whole kit for this one car, lettering and sounds included. Where several are wanted,
// build them from one kit as MakeTaxiTemplates does.
GameObject* MakeTaxiTemplate(Scene& s, const std::string& name, const Color& bodyColor) {
  return BuildTaxi(s, MakeKit(), name, bodyColor);
}

// One kit serves both cars, so textures, sounds and common materials are made once. The braced
// list is evaluated from left to right, so "Taxi A" is created first.
std::vector<GameObject*> MakeTaxiTemplates(Scene& s) {
  const TaxiKit kit = MakeKit();
  return {BuildTaxi(s, kit, "Taxi A", Color(0.95f, 0.72f, 0.08f)),  // the classic yellow
          BuildTaxi(s, kit, "Taxi B", Color(0.2f, 0.62f, 0.5f))};   // a teal cab
}

}  // namespace fw::content
