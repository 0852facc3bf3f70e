// The sandbox: a small lit square that shows every engine part and the self-contained game parts
// (day-night cycle and sun, radar, taxi sign, wipes, spinner, music, camera views, labels, the
// house ads with a reward video and an interstitial on a press, and the screenshot button).
#include "content/Lettering.h"
#include "content/ads/HouseAds.h"
#include "content/Shapes.h"
#include "content/Scenes.h"
#include "content/sandbox/SandboxDrivers.h"
#include "content/templates/Templates.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Widgets.h"
#include "game/ads/ShowInterstitialAds.h"
#include "game/ads/ShowRewardBasedVideoAds.h"
#include "game/cameras/FPCameraController.h"
#include "game/cameras/FPS.h"
#include "game/cameras/RadarSphere.h"
#include "game/lighting/DayNightCycle.h"
#include "game/lighting/ObserverSun.h"
#include "game/props/AssignTextureTransitionController.h"
#include "game/props/MusicListPlayer.h"
#include "game/props/PeriodicAction.h"
#include "game/props/SpinController.h"
#include "game/screens/LocalizationManager.h"
#include "game/screens/LocalizedText.h"
#include "game/sharing/capandshare.h"
#include "game/vehicles/Navigate.h"
#include "game/vehicles/TaxiFlag.h"

namespace fw::content {

using namespace fw::game;

namespace {

// Makes a white text at the given place under `canvas`, which may also be a button: the button
// captions below pass 0, 0 and the button's own size. Returns the object, so that callers can add
// components or fetch the Text.
GameObject* AddLabel(Scene& s, Transform* canvas, const std::string& name, float x, float y, float w, float h,
                     const std::string& text, int size) {
  GameObject* g = s.CreateObject(name, canvas);
  auto* rt = g->AddComponent<RectTransform>();
  rt->SetTopLeft(x, y, w, h);
  auto* t = g->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = Color(1, 1, 1, 1);
  return g;
}

}  // namespace

// Builds the scene from top to bottom, and later parts use pointers made earlier: the pole
// material, the first taxi, the view keys and the HUD object. Keep that order when moving a block.
void BuildSandbox(Scene& s) {
  // Localisation first: the labels below look their texts up when they start.
  GameObject* loc = s.CreateObject("Localization");
  loc->AddComponent<LocalizationManager>();
  loc->AddComponent<SandboxLanguageLoader>();

  // The sun and the sky, driven by the level's clock.
  GameObject* sunObj = s.CreateObject("Sun");
  auto* sun = sunObj->AddComponent<Light>();
  sun->type = LightType::Directional;
  sun->intensity = 1.5f;

  GameObject* level = s.CreateObject("Level");
  level->AddComponent<ObserverSun>();
  auto* cycle = level->AddComponent<DayNightCycle>();
  // The cycle drives the light created above and switches among three skies, which grow dimmer
  // from day to night.
  cycle->sunLight = sun;
  cycle->skyboxDay = SkyMaterial("Sky Day", Color(0.45f, 0.62f, 0.9f), Color(0.42f, 0.4f, 0.38f), 1.2f);
  cycle->skyboxTwilight = SkyMaterial("Sky Twilight", Color(0.55f, 0.4f, 0.6f), Color(0.2f, 0.18f, 0.2f), 0.8f);
  cycle->skyboxNight = SkyMaterial("Sky Night", Color(0.05f, 0.06f, 0.16f), Color(0.03f, 0.03f, 0.05f), 0.4f);
  auto* musicSource = level->AddComponent<AudioSource>();
  musicSource->spatialBlend = 0;
  musicSource->volume = 0.5f;
  auto* music = level->AddComponent<MusicListPlayer>();
  music->musicClips = {synth::Music(0), synth::Music(1), synth::Music(2)};
  music->mode = MusicListPlayer::Mode::Sequential;

  // Ground in tiles, so that each lamp lights only the tiles it reaches.
  auto grass = Material::Create("Ground", Color(0.36f, 0.45f, 0.3f));
  auto paving = Material::Create("Paving", Color(0.55f, 0.55f, 0.52f));
  GameObject* ground = s.CreateObject("Ground");
  // 14 tiles of 25 make a square 350 wide. The half-tile shift centres it on the origin: tile
  // centres run from -162.5 to 162.5. The integer halving relies on an even count.
  const int tiles = 14;
  const float tile = 25;
  for (int i = 0; i < tiles; ++i)
    for (int j = 0; j < tiles; ++j) {
      GameObject* t = s.CreateObject("Tile", ground->transform());
      t->transform()->SetLocalPosition({(i - tiles / 2 + 0.5f) * tile, 0, (j - tiles / 2 + 0.5f) * tile});
      auto* r = t->AddComponent<MeshRenderer>();
      r->mesh = Mesh::Plane(tile, tile, 4);
      // Odd sums take grass and even sums paving, which gives a chequerboard. The two materials
      // are shared by all 196 tiles.
      r->SetSharedMaterial((i + j) % 2 ? grass : paving);
    }

  // A few dozen buildings round the square.
  const Color palette[] = {{0.8f, 0.45f, 0.35f}, {0.85f, 0.8f, 0.6f}, {0.45f, 0.55f, 0.75f}, {0.7f, 0.7f, 0.72f},
                           {0.55f, 0.7f, 0.5f}};
  GameObject* blocks = s.CreateObject("Buildings");
  for (int k = 0; k < 36; ++k) {
    // One building every 10 degrees fills the full circle with 36. Distances repeat 55, 69, 83.
    float ang = k * 10.0f * kDeg2Rad;
    float rad = 55 + (k % 3) * 14;
    // Heights repeat 6, 14, 22, 10, 18, out of step with the three distances. The box is placed by
    // its centre, so y is half the height and the base rests on the ground.
    float h = 6 + (k * 7 % 5) * 4;
    Vec3 p(std::sin(ang) * rad, h / 2, std::cos(ang) * rad);
    auto m = Material::Create("Building " + std::to_string(k), palette[k % 5]);
    MeshRenderer* r = AddBox(s, blocks->transform(), "Building", p, {7, h, 7}, m);
    // Turned by the same angle it is placed at, so that its sides stand square to the line from
    // the centre.
    r->transform()->SetLocalRotation(math::Euler(0, k * 10.0f, 0));
  }

  // Street lamps (point lights) and three spot lights on poles.
  auto pole = Material::Create("Pole", Color(0.2f, 0.2f, 0.22f));
  auto bulb = Material::Create("Bulb", Color(1, 0.95f, 0.8f));
  // One bulb material serves all four lamps, so the bulbs glow alike; only the light each casts
  // has its own colour.
  bulb->emission = Color(1, 0.9f, 0.6f);
  const Color lampColors[] = {{1, 0.85f, 0.6f}, {0.7f, 0.85f, 1}, {1, 0.6f, 0.5f}, {0.7f, 1, 0.7f}};
  for (int k = 0; k < 4; ++k) {
    // Angles 45, 135, 225 and 315 at distance 25; the first post stands at about (17.7, 0, 17.7).
    float ang = (45 + 90 * k) * kDeg2Rad;
    Vec3 base(std::sin(ang) * 25, 0, std::cos(ang) * 25);
    GameObject* lamp = s.CreateObject("Lamp Post");
    lamp->transform()->SetPosition(base);
    AddBox(s, lamp->transform(), "Post", {0, 2.5f, 0}, {0.3f, 5, 0.3f}, pole);
    MeshRenderer* b = AddBox(s, lamp->transform(), "Bulb", {0, 5.2f, 0}, {0.6f, 0.4f, 0.6f}, bulb);
    // The light sits on the bulb's object, 5.2 above the ground. With a range of 18 it reaches
    // about 17.2 along the ground from the post.
    auto* l = b->gameObject()->AddComponent<Light>();
    l->type = LightType::Point;
    l->range = 18;
    l->intensity = 2;
    l->color = lampColors[k];
  }
  for (int k = 0; k < 3; ++k) {
    // Angles 0, 120 and 240 at distance 40. The mast is 8 high, and the light hangs at 8.2, just
    // clear of its top.
    float ang = (120 * k) * kDeg2Rad;
    Vec3 base(std::sin(ang) * 40, 0, std::cos(ang) * 40);
    GameObject* mast = s.CreateObject("Spot Mast");
    mast->transform()->SetPosition(base);
    AddBox(s, mast->transform(), "Mast", {0, 4, 0}, {0.4f, 8, 0.4f}, pole);
    GameObject* head = s.CreateObject("Spot", mast->transform());
    head->transform()->SetLocalPosition({0, 8.2f, 0});
    head->transform()->SetLocalRotation(math::Euler(90, 0, 0));  // pointing down
    auto* l = head->AddComponent<Light>();
    l->type = LightType::Spot;
    l->range = 22;
    l->spotAngle = 70;
    l->intensity = 4;
    l->color = Color(1, 0.95f, 0.85f);
    l->renderMode = LightRenderMode::ForcePixel;
  }

  // The city's taxis driving round (the orbit moves them: there is no navigation mesh here, and
  // no wandering), each with its own radar marker; the third also carries a passenger's marker.
  auto passengerMarkerMat = Material::Create("Radar Passenger", Color(0.2f, 0.9f, 1), ShaderKind::Unlit);
  auto taxiBody = Material::Create("Taxi Body", Color(0.95f, 0.75f, 0.1f));
  const std::vector<GameObject*> taxis = MakeTaxiTemplates(s);
  GameObject* firstCar = nullptr;
  for (int k = 0; k < 3; ++k) {
    // The modulo reuses templates when there are fewer than three; the list must not be empty.
    GameObject* car = World::Get().Instantiate(taxis[static_cast<size_t>(k) % taxis.size()], Vec3(0), math::Identity());
    car->SetName("Taxi " + std::to_string(k + 1));
    // Switched off before the orbit is added, so that only one component moves the car. A template
    // without Navigate is accepted.
    if (auto* wander = car->GetComponent<Navigate>()) wander->SetEnabled(false);
    auto* orbit = car->AddComponent<SandboxOrbiter>();
    // The three cars get radii 15, 23 and 31, speeds 18, -15 and 12 degrees per second, and start
    // 120 degrees apart. The negative speed sends the second car round the other way, and the
    // separate radii keep their paths from crossing.
    orbit->radius = 15 + 8 * k;
    orbit->degreesPerSecond = (k % 2 ? -1 : 1) * (18 - 3 * k);
    orbit->phase = 120.0f * k;
    if (k == 2) {
      GameObject* marker = s.CreateObject("Radar Marker", car->transform());
      // The radar camera below draws this layer alone, so the marker must be on it to appear in
      // the inset. As a child of the car it moves along without code of its own.
      marker->SetLayer(kLayerRadar);
      auto* mr = marker->AddComponent<MeshRenderer>();
      mr->mesh = Mesh::Sphere();
      mr->SetSharedMaterial(passengerMarkerMat);
      marker->AddComponent<RadarSphere>()->radarMaterial = passengerMarkerMat;
    }
    // Taxi 1 is kept for the camera keys, which follow it.
    if (!firstCar) firstCar = car;
  }

  // The taxi sign on a stand near the centre.
  GameObject* sign = s.CreateObject("Taxi Sign");
  sign->transform()->SetPosition({6, 0, -30});
  sign->transform()->SetRotation(math::Euler(0, 180, 0));
  AddBox(s, sign->transform(), "Stand", {0, 2.5f, 0}, {0.4f, 5, 0.4f}, pole);
  AddBox(s, sign->transform(), "Board", {0, 6.5f, 0}, {10.4f, 2.8f, 0.3f}, pole);
  auto letter = Material::Create("Sign Letters", Color(1, 1, 1), ShaderKind::Unlit);
  auto* flag = sign->AddComponent<TaxiFlag>();
  for (int side = 0; side < 2; ++side) {
    GameObject* face = s.CreateObject(side ? "Back" : "Front", sign->transform());
    // The board is 0.3 thick, so its surfaces lie at 0.15 either side. The faces sit at 0.16, just
    // clear of it, or lettering and board would flicker through each other. The back face is
    // turned by 180 degrees to look outward.
    face->transform()->SetLocalPosition({0, 6.5f, side ? 0.16f : -0.16f});
    face->transform()->SetLocalRotation(math::Euler(0, side ? 180.0f : 0.0f, 0));
    auto* r = face->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Quad(10, 2.5f);
    r->SetSharedMaterial(letter);
    // Both sides are listed, so the flag can treat front and back together.
    flag->textObjects.push_back(face->transform());
  }
  // Each status gets one texture per language, in the same order in all three lists. Adding a
  // language means adding a text to each list.
  flag->forHireImages = SignTextures(ForHireTexts(), Color(0.1f, 0.1f, 0.1f), Color(1, 0.85f, 0.1f));
  flag->hiredImages = SignTextures(HiredTexts(), Color(1, 1, 1), Color(0.75f, 0.1f, 0.1f));
  flag->outOfServiceImages = SignTextures(OutOfServiceTexts(), Color(1, 1, 1), Color(0.25f, 0.25f, 0.3f));
  sign->AddComponent<SandboxFlagCycler>()->flag = flag;

  // A billboard whose posters wipe in every few seconds.
  GameObject* board = s.CreateObject("Billboard");
  board->transform()->SetPosition({-24, 0, -14});
  board->transform()->SetRotation(math::Euler(0, 10, 0));
  AddBox(s, board->transform(), "Frame", {0, 4, 0.2f}, {8.4f, 4.4f, 0.3f}, pole);
  AddBox(s, board->transform(), "Leg", {0, 1, 0.2f}, {0.4f, 2, 0.4f}, pole);
  auto posterMat = Material::Create("Poster", Color(1, 1, 1), ShaderKind::Unlit);
  for (const char* faceName : {"Face A", "Face B"}) {
    GameObject* face = s.CreateObject(faceName, board->transform());
    // Both faces take the same place, 0.05 in front of the frame's surface, for a wipe from one to
    // the other. The frame shows 0.2 beyond them on every side.
    face->transform()->SetLocalPosition({0, 4, 0});
    auto* r = face->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Quad(8, 4);
    r->SetSharedMaterial(posterMat);
  }
  auto* wipe = board->AddComponent<AssignTextureTransitionController>();
  // These paths are looked up by name and must match the two face objects created above.
  wipe->textureObjectPath = "Face A";
  wipe->altTextureObjectPath = "Face B";
  wipe->loopAround = true;
  // Keep this shorter than the period set below, so that one wipe can end before the next starts.
  wipe->transitDuration = 1;
  wipe->textureImages = {PosterTexture("Vevudodu Rure", Color(1, 1, 1), Color(0.15f, 0.35f, 0.6f)),
                         PosterTexture("乘出租车游城", Color(0.1f, 0.1f, 0.1f), Color(1, 0.8f, 0.2f)),
                         PosterTexture("タクシーで行こう", Color(1, 1, 1), Color(0.7f, 0.2f, 0.3f))};
  auto* periodic = board->AddComponent<PeriodicAction>();
  periodic->period = 4;
  periodic->runRatio = 0.5f;
  auto* stepper = board->AddComponent<SandboxTextureStepper>();
  stepper->controller = wipe;
  // The chain of control: the periodic action raises its start event, the stepper receives it, and
  // the stepper works the wipe through its controller pointer.
  periodic->ActionStart.AddSceneListener(stepper, &SandboxTextureStepper::Step);

  // A windmill that turns while it is seen.
  GameObject* mill = s.CreateObject("Windmill");
  mill->transform()->SetPosition({16, 0, 12});
  auto* tower = mill->AddComponent<MeshRenderer>();
  tower->mesh = Mesh::Cylinder(0.8f, 10, 12);
  tower->SetSharedMaterial(Material::Create("Tower", Color(0.9f, 0.9f, 0.88f)));
  GameObject* blades = s.CreateObject("Blades", mill->transform());
  // The blades hang on an object of their own at the top of the tower, so turning it spins them
  // about the hub. At z -1 their inner side lies at -0.9, clear of the tower's 0.8.
  blades->transform()->SetLocalPosition({0, 10, -1});
  AddBox(s, blades->transform(), "Blade", {0, 0, 0}, {0.6f, 9, 0.2f}, taxiBody);
  AddBox(s, blades->transform(), "Blade", {0, 0, 0}, {9, 0.6f, 0.2f}, taxiBody);
  auto* spin = mill->AddComponent<SpinController>();
  // Found by name: this must match the "Blades" object. Z is the axis that points out of the
  // tower, so the crossed blades turn in their own plane.
  spin->spinningItemPath = "Blades";
  spin->axis = SpinController::Axis::Z;
  spin->rpm = 20;

  // The main camera on its views, and the radar camera in the top-right corner.
  GameObject* base = s.CreateObject("Camera Base");
  GameObject* camObj = s.CreateObject("Main Camera");
  camObj->SetTag("MainCamera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 50;
  camObj->AddComponent<AudioListener>();
  auto* views = camObj->AddComponent<FPCameraController>();
  // The base object is never moved here, so the base view below works as a fixed place in the
  // scene.
  views->baseObject = base;
  // Look over the square from the south, a little above the roofs.
  views->baseView = CameraViewSettings(Vec3(0, 48, -150), Vec3(16, 0, 0), 45);
  auto* keys = camObj->AddComponent<SandboxViewKeys>();
  // The keys component is the one place that changes views: it holds the controller and the car to
  // follow, and the HUD button further down calls it too.
  keys->controller = views;
  keys->followTarget = firstCar;

  GameObject* radarObj = s.CreateObject("Radar Camera");
  // High above the scene and pitched by 90 degrees to look straight down. The far plane of 1500
  // must stay beyond this height of 1200, or everything near the ground would be cut off.
  radarObj->transform()->SetPosition({0, 1200, 0});
  radarObj->transform()->SetRotation(math::Euler(90, 0, 0));
  auto* radar = radarObj->AddComponent<Camera>();
  radar->orthographic = true;
  radar->orthographicSize = 60;
  radar->depth = 1;
  // In fractions of the window, measured from the lower left: the inset ends at 0.98 across and
  // 0.97 up, which leaves a thin margin at the top-right corner.
  radar->rect = Rect{0.76f, 0.64f, 0.22f, 0.33f};
  // A mask of one bit: only the radar layer is drawn, so the markers show on a plain ground
  // without buildings or streets.
  radar->cullingMask = 1u << kLayerRadar;
  radar->clearFlags = CameraClear::SolidColor;
  radar->backgroundColor = Color(0.05f, 0.12f, 0.1f, 1);
  radar->farClipPlane = 1500;

  // The labels: frame rate, a localised title and a button for the next view.
  GameObject* hud = s.CreateObject("HUD");
  hud->AddComponent<Canvas>();
  GameObject* fpsLabel = AddLabel(s, hud->transform(), "FPS Label", 12, 10, 200, 28, "", 20);
  // The label starts empty because the FPS component fills the Text on the same object.
  fpsLabel->AddComponent<FPS>()->displayText = fpsLabel->GetComponent<Text>();
  GameObject* title = AddLabel(s, hud->transform(), "Title Label", 12, 44, 420, 34, "Fareway", 26);
  title->AddComponent<LocalizedText>()->key = "SANDBOX_TITLE";
  // The object's name is what a script uses to click the button and what the trace reports. The
  // caption is a separate child, which the trace gives as the button's text.
  GameObject* next = s.CreateObject("Next View", hud->transform());
  next->AddComponent<RectTransform>()->SetTopLeft(12, 86, 160, 36);
  auto* button = next->AddComponent<Button>();
  button->color = Color(0.15f, 0.2f, 0.3f, 0.85f);
  button->onClick.AddSceneListener(keys, &SandboxViewKeys::NextView);
  AddLabel(s, next->transform(), "Next View Text", 0, 0, 160, 36, "Next view (C)", 18)
      ->GetComponent<Text>()->alignment = TextAnchor::MiddleCenter;

  // The house ads: a reward video and an interstitial on a press (the desktop player grants the
  // reward at once and skips the interstitial; --dev and --touch show them).
  EnsureHouseAds(s);
  GameObject* adTriggers = s.CreateObject("Ad Triggers");
  // The triggers are made before their buttons, since the listeners below need the pointers.
  auto* reward = s.CreateObject("Reward Video", adTriggers->transform())->AddComponent<ShowRewardBasedVideoAds>();
  auto* interstitial = s.CreateObject("Interstitial", adTriggers->transform())->AddComponent<ShowInterstitialAds>();
  auto* counter = adTriggers->AddComponent<SandboxRewardCounter>();
  counter->trigger = reward;
  // Makes a HUD button at height `y` with a centred caption as its child, and returns the Button
  // so that the caller can hook its click. Its look and size match the Next View button.
  auto adButton = [&](const char* name, float y, const char* text) {
    GameObject* g = s.CreateObject(name, hud->transform());
    g->AddComponent<RectTransform>()->SetTopLeft(12, y, 160, 36);
    auto* b = g->AddComponent<Button>();
    b->color = Color(0.15f, 0.2f, 0.3f, 0.85f);
    AddLabel(s, g->transform(), std::string(name) + " Text", 0, 0, 160, 36, text, 18)
        ->GetComponent<Text>()->alignment = TextAnchor::MiddleCenter;
    return b;
  };
  adButton("Watch Ad", 130, "Watch an ad")->onClick.AddSceneListener(reward, &ShowRewardBasedVideoAds::Show);
  adButton("Show Interstitial", 174, "Interstitial")->onClick.AddSceneListener(interstitial, &ShowInterstitialAds::Show);
  // Completes the counter, which got its trigger above and could not get a label until now. At x
  // 180 the text starts just right of the buttons, which end at 172.
  counter->label = AddLabel(s, hud->transform(), "Coins Label", 180, 130, 260, 36, "Coins: 0", 18)->GetComponent<Text>();

  // The screenshot button in the lower-left corner (its pictures go to the persistent data folder).
  s.CreateObject("Screenshot Button")->AddComponent<capandshare>();

  // One of each other widget, for scripts to operate; the echo shows what they and the input hold.
  GameObject* toggleObj = s.CreateObject("Demo Toggle", hud->transform());
  toggleObj->AddComponent<RectTransform>()->SetTopLeft(12, 132, 28, 28);
  auto* toggle = toggleObj->AddComponent<Toggle>();
  toggle->color = Color(0.15f, 0.2f, 0.3f, 0.85f);
  GameObject* dropObj = s.CreateObject("Demo Dropdown", hud->transform());
  dropObj->AddComponent<RectTransform>()->SetTopLeft(50, 132, 122, 28);
  auto* dropdown = dropObj->AddComponent<Dropdown>();
  // The order matters: the dropdown's value is an index into this list, and the trace reports the
  // entry, so value 2 reads "South".
  dropdown->options = {"North", "East", "South", "West"};
  GameObject* fieldObj = s.CreateObject("Demo Field", hud->transform());
  fieldObj->AddComponent<RectTransform>()->SetTopLeft(12, 170, 160, 28);
  auto* field = fieldObj->AddComponent<InputField>();
  field->placeholder = "Name";
  field->characterLimit = 24;
  // Holds plain pointers to the three widgets, so it is set up after all of them exist.
  auto* echo = hud->AddComponent<SandboxInputEcho>();
  echo->toggle = toggle;
  echo->dropdown = dropdown;
  echo->field = field;
}

}  // namespace fw::content
