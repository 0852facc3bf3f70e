// The taxi: a grounded part (seat, axles, wheels) and a suspended body (bonnet indicators, beam
// light, roof sign) under "Physical Structure", with the parts a car needs on its root.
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
#include "game/vehicles/Car.h"
#include "game/vehicles/Energy.h"
#include "game/vehicles/Navigate.h"
#include "game/vehicles/TaxiFlag.h"

namespace fw::content {

using namespace fw::game;

namespace {

void AddWheel(Scene& s, Transform* axis, const char* name, float x, const MaterialPtr& tyre,
              const MaterialPtr& hub) {
  // Rolled so that the wheel's own y axis is the axle: the taxi turns wheels about it.
  GameObject* w = AddNode(s, axis, name, {x, 0, 0}, {0, 0, 90});
  AddPart(s, w->transform(), "Tyre", UnitCylinder(), {0, 0, 0}, {0.78f, 0.3f, 0.78f}, tyre);
  AddPart(s, w->transform(), "Hub", UnitCylinder(), {0, 0, 0}, {0.4f, 0.32f, 0.4f}, hub);
}

}  // namespace

GameObject* MakeCarTemplate(Scene& s) {
  auto yellow = Lit("Taxi Yellow", Color(0.95f, 0.72f, 0.08f));
  auto dark = Lit("Taxi Chassis", Color(0.12f, 0.12f, 0.13f));
  auto glass = Lit("Taxi Glass", Color(0.16f, 0.22f, 0.3f));
  auto tyre = Lit("Tyre", Color(0.07f, 0.07f, 0.07f));
  auto hub = Lit("Hub", Color(0.7f, 0.7f, 0.72f));
  auto chequer = Lit("Taxi Chequer", Color(0.1f, 0.1f, 0.1f));
  auto energyGreen = Glowing("Energy Normal", Color(0.2f, 0.9f, 0.3f), Color(0.1f, 0.5f, 0.15f));
  auto arrow = Glowing("Direction Arrow", Color(1, 0.55f, 0.1f), Color(0.5f, 0.25f, 0.05f));
  auto lamp = Glowing("Headlamp", Color(1, 1, 0.9f), Color(1, 1, 0.85f));
  auto tail = Glowing("Tail Lamp", Color(0.8f, 0.1f, 0.1f), Color(0.5f, 0.02f, 0.02f));

  GameObject* car = s.CreateTemplate("Taxi");
  car->SetTag("Cars");

  // The chassis is the car's own renderer: the visibility test reads it.
  auto* chassis = car->AddComponent<MeshRenderer>();
  chassis->mesh = BoxMeshAt({1.8f, 0.3f, 4.0f}, {0, 0.42f, 0});
  chassis->SetSharedMaterial(dark);

  auto* body = car->AddComponent<BoxCollider>();
  body->size = {2.0f, 1.7f, 4.4f};
  body->center = {0, 0.9f, 0};
  // Someone stepping in front of the car while it drives.
  auto* front = car->AddComponent<SphereCollider>();
  front->isTrigger = true;
  front->radius = 3;
  front->center = {0, 1, 2.2f};
  auto* rb = car->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  rb->useGravity = false;
  rb->mass = 1200;

  auto* agent = car->AddComponent<NavMeshAgent>();
  agent->speed = 12;
  agent->acceleration = 8;
  agent->angularSpeed = 120;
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
  Transform* grounded = AddNode(s, ps, "Grounded")->transform();
  AddNode(s, grounded, "SittingPos", {0, 0.45f, -0.35f});
  Transform* axisF = AddNode(s, grounded, "Axis F", {0, 0.39f, 1.35f})->transform();
  Transform* axisR = AddNode(s, grounded, "Axis R", {0, 0.39f, -1.35f})->transform();
  AddWheel(s, axisF, "Wheel LF", -0.88f, tyre, hub);
  AddWheel(s, axisF, "Wheel RF", 0.88f, tyre, hub);
  AddWheel(s, axisR, "Wheel LR", -0.88f, tyre, hub);
  AddWheel(s, axisR, "Wheel RR", 0.88f, tyre, hub);

  Transform* susp = AddNode(s, ps, "Suspending")->transform();
  AddBox(s, susp, "Body", {0, 0.85f, 0}, {1.9f, 0.62f, 4.3f}, yellow);
  AddBox(s, susp, "Cabin", {0, 1.42f, -0.25f}, {1.72f, 0.56f, 2.2f}, yellow);
  AddBox(s, susp, "Windscreen", {0, 1.42f, 0.87f}, {1.6f, 0.46f, 0.06f}, glass, {-25, 0, 0});
  AddBox(s, susp, "Rear Window", {0, 1.42f, -1.37f}, {1.6f, 0.44f, 0.06f}, glass, {25, 0, 0});
  AddBox(s, susp, "Side Windows", {0, 1.45f, -0.25f}, {1.74f, 0.36f, 1.8f}, glass);
  AddBox(s, susp, "Chequer", {0, 1.0f, 0}, {1.92f, 0.12f, 4.0f}, chequer);
  AddBox(s, susp, "Tail Lamps", {0, 0.95f, -2.16f}, {1.6f, 0.14f, 0.04f}, tail);
  AddBox(s, susp, "Headlamps", {0, 0.9f, 2.16f}, {1.5f, 0.14f, 0.04f}, lamp);

  Transform* bonnet = AddNode(s, susp, "Bonnet", {0, 1.17f, 1.5f})->transform();
  AddBox(s, bonnet, "Energy Indicator", {-0.45f, 0.02f, 0}, {0.3f, 0.05f, 0.3f}, energyGreen);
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
  bulb->SetActive(false);

  // The roof sign: two lettered faces that the flag paints per status and language.
  Transform* sign = AddNode(s, susp, "Roof Sign", {0, 1.86f, -0.25f})->transform();
  AddBox(s, sign, "Sign Board", {0, 0, 0}, {1.3f, 0.34f, 0.16f}, dark);
  auto forHire = SignTextures(ForHireTexts(), Color(0.1f, 0.1f, 0.1f), Color(1, 0.85f, 0.1f));
  auto letters = Unlit("Sign Letters", Color(1, 1, 1));
  letters->mainTexture = forHire[0];
  auto* flag = car->AddComponent<TaxiFlag>();
  for (int side = 0; side < 2; ++side) {
    MeshRenderer* face = AddPart(s, sign, side ? "Sign Back" : "Sign Front", Mesh::Quad(1.24f, 0.31f),
                                 {0, 0, side ? -0.085f : 0.085f}, {1, 1, 1}, letters, {0, side ? 0.0f : 180.0f, 0});
    flag->textObjects.emplace_back(face->transform());
  }
  flag->forHireImages = forHire;
  flag->hiredImages = SignTextures(HiredTexts(), Color(1, 1, 1), Color(0.75f, 0.1f, 0.1f));
  flag->outOfServiceImages = SignTextures(OutOfServiceTexts(), Color(1, 1, 1), Color(0.25f, 0.25f, 0.3f));

  // --- The car's behaviour ---
  auto* c = car->AddComponent<Car>();
  GameObject* marker =
      MakeRadarMarkerTemplate(s, "Radar Car", MarkerShape::Box, Unlit("Radar Car", Color(1, 0.82f, 0.1f)));
  c->radarItem = marker->GetComponent<RadarItem>();
  c->carAccelerateSound = synth::Accelerate();
  c->carAlertingSound = synth::Alert();
  c->carRunningSound = synth::EngineLoop();
  c->carBrakingSound = synth::Braking();
  c->availableCarHornSound = synth::Horn(0);
  c->occupiedCarHornSound = synth::Horn(1);
  c->outOfServiceCarHornSound = synth::Horn(2);
  return car;
}

}  // namespace fw::content
