// A small level for the player character: flat walkable ground with its terrain collider, a level
// manager with a main camera looking north over the ground, and Tamsel spawned from a template
// whose body parts can be left out. The World is stepped at 60 Hz on a 1280 x 720 screen.
#pragma once
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/Terrain.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Widgets.h"
#include "game/core/LevelManager.h"
#include "game/passengers/Tamsel.h"
#include "game/passengers/Torch.h"
#include "game/rides/Ticket.h"
#include "game/vehicles/Car.h"
#include "support/FlatGround.h"

namespace playertest {

using fw::Vec2;
using fw::Vec3;
using fw::game::Passenger;
using fw::game::Tamsel;
using fw::game::Torch;
using Status = fw::game::Passenger::Status;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kW = 1280, kH = 720;

// Which parts the character template has.
struct Parts {
  bool leftShoulder = true, rightShoulder = true, leftHip = true, rightHip = true;
  bool torch = true, bulb = true, waitingFlag = true;
  static Parts None() { return Parts{false, false, false, false, false, false, false}; }
};

// Angle in (-180, 180].
inline float Signed(float deg) {
  float a = std::fmod(deg, 360.0f);
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  return a;
}

class PlayerScene : public ::testing::Test {
 protected:
  PlayerScene() {
    fw::Input::Reset();
    fw::Application::ResetForTesting();
    fw::Screen::SetSize(kW, kH);
    fw::Time::SetTimeScale(1);
    fw::Random::Seed(42);
    w.Ensure<fw::InputSystem>();
    MakeGround();
    MakeLevel();
  }
  ~PlayerScene() override {
    fw::Input::Reset();
    fw::Time::SetTimeScale(1);
    fw::Application::ResetForTesting();
  }

  // Flat ground from (-150, -150) to (150, 150) at y = 0, walkable and solid.
  void MakeGround() { ASSERT_TRUE(fwtest::MakeFlatGround(s, {.voxelSize = 1}).built); }

  // The manager and its main camera, 20 units up at the south, pitched 10 degrees down.
  void MakeLevel() {
    fw::GameObject* camObj = s.CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetPositionAndRotation({0, 20, -60}, fw::math::Euler(10, 0, 0));
    camera = camObj->AddComponent<fw::Camera>();
    fw::GameObject* radarObj = s.CreateObject("Radar Camera");
    radarObj->SetTag("");
    fw::Camera* radar = radarObj->AddComponent<fw::Camera>();
    fw::GameObject* level = s.CreateObject("Level");
    mgr = level->AddComponent<fw::game::LevelManager>();
    mgr->mainCamera = camera;
    mgr->radarCamera = radar;
  }

  // The character template: body parts as asked, a flag that starts hidden, a torch whose bulb
  // is lit on the template (the torch puts it out when it is made).
  fw::GameObject* MakeTemplate(const Parts& parts = Parts{}) {
    fw::GameObject* t = s.CreateTemplate("Tamsel");
    t->SetTag("Passengers");
    auto* a = t->AddComponent<fw::NavMeshAgent>();
    a->speed = 6;
    a->acceleration = 20;
    a->angularSpeed = 720;
    t->AddComponent<fw::AudioSource>();
    t->AddComponent<fw::CapsuleCollider>()->center = {0, 1, 0};
    fw::GameObject* structure = s.CreateObject("Physical Structure", t->transform());
    fw::GameObject* body = s.CreateObject("Body", structure->transform());
    if (parts.leftShoulder) s.CreateObject("Left Shoulder", body->transform());
    if (parts.leftHip) s.CreateObject("Left Hip", body->transform());
    if (parts.rightHip) s.CreateObject("Right Hip", body->transform());
    if (parts.rightShoulder) {
      fw::GameObject* rs = s.CreateObject("Right Shoulder", body->transform());
      fw::GameObject* hand = s.CreateObject("Right Hand", rs->transform());
      if (parts.torch) {
        fw::GameObject* torch = s.CreateObject("Torch", hand->transform());
        torch->transform()->SetLocalEulerAngles({0, 15, 5});
        torch->AddComponent<Torch>();
        if (parts.bulb) {
          fw::GameObject* bulb = s.CreateObject("bulb", torch->transform());
          auto* l = bulb->AddComponent<fw::Light>();
          l->type = fw::LightType::Spot;
        }
      }
    }
    if (parts.waitingFlag) {
      fw::GameObject* acc = s.CreateObject("Accessories", structure->transform());
      s.CreateObject("Waiting Flag", acc->transform())->SetActive(false);
    }
    t->AddComponent<Tamsel>();
    return t;
  }

  // Spawns the character as the city does (manager handed over at once) and runs its start.
  Tamsel* Spawn(const Parts& parts = Parts{}, Vec3 pos = {0, 0, 30}, bool withTicket = false) {
    fw::GameObject* g = w.Instantiate(MakeTemplate(parts), pos, fw::math::Identity());
    Tamsel* p = g->GetComponent<Tamsel>();
    p->SetGameManager(mgr);
    if (withTicket) {
      fw::GameObject* t = s.CreateObject("T0001 [Ticket]", g->transform());
      t->AddComponent<fw::SphereCollider>()->isTrigger = true;
      ticket = t->AddComponent<fw::game::Ticket>();
      p->AssignedTicket(ticket);
      ticket->SetPassenger(p);
    }
    Step();
    return p;
  }

  // A car that only stands for the boarded car (never started).
  fw::game::Car* IdleCar() {
    fw::GameObject* g = s.CreateObject("C0001 [Taxi]");
    g->SetActive(false);
    return g->AddComponent<fw::game::Car>();
  }

  static fw::Transform* Part(Tamsel* p, const std::string& path) { return p->transform()->Find(path); }
  static bool FlagShown(Tamsel* p) {
    fw::Transform* f = Part(p, Tamsel::WAITINGFLAGPATH);
    return f && f->gameObject()->activeSelf();
  }
  static bool BulbLit(Tamsel* p) {
    Torch* t = p->GetTorch();
    return t && t->GetLightBulbXform() && t->GetLightBulbXform()->gameObject()->activeInHierarchy();
  }

  // Starts the walk-around where the character stands, for long enough not to end in a test.
  void StartWalkAround(Tamsel* p) {
    p->WalkAroundAtLocation(p->transform()->position(), p->transform()->rotation(), 1000);
  }

  float CameraPitch() const { return std::asin(-camera->transform()->forward().y) * fw::kRad2Deg; }
  static float Yaw(Tamsel* p) { return Signed(p->transform()->eulerAngles().y); }

  // Where the main camera's ray through a screen point (pixels, top-left) meets the ground y = 0.
  Vec3 GroundUnder(float x, float yTop) const {
    fw::Ray r = camera->ScreenPointToRay(Vec2{x, kH - yTop}, kW, kH);
    float d = -r.origin.y / r.direction.y;
    return r.GetPoint(d);
  }
  static float DistanceXZ(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
  static fw::NavMeshAgent* Agent(Tamsel* p) { return p->GetComponent<fw::NavMeshAgent>(); }

  // A widget covering the bottom-left 300 x 220 pixels of the screen.
  void MakeWidget() {
    fw::GameObject* c = s.CreateObject("Canvas");
    c->AddComponent<fw::RectTransform>()->Stretch();
    c->AddComponent<fw::Canvas>();
    fw::GameObject* img = s.CreateObject("Button", c->transform());
    img->AddComponent<fw::RectTransform>()->SetTopLeft(0, kH - 220, 300, 220);
    img->AddComponent<fw::Image>();
  }

  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) w.Step(kDt);
  }
  template <class F>
  bool StepUntil(float seconds, F done) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      if (done()) return true;
      w.Step(kDt);
    }
    return done();
  }

  // A one-frame mouse click at a pixel (top-left), released the frame after.
  void Click(float x, float yTop) {
    fw::Input::FeedMouseMove(x, yTop);
    fw::Input::FeedMouseButton(0, true);
    Step();
    fw::Input::FeedMouseButton(0, false);
    Step();
  }
  // A finger that goes down in one frame and up in the next.
  void TouchTap(float x, float yTop, int finger = 0) {
    fw::Input::FeedTouch(finger, fw::TouchPhase::Began, x, yTop);
    Step();
    fw::Input::FeedTouch(finger, fw::TouchPhase::Ended, x, yTop);
    Step();
  }

  fw::World w;
  fw::Scene& s = w.CreateEmptyScene();
  fw::Camera* camera = nullptr;
  fw::game::LevelManager* mgr = nullptr;
  fw::game::Ticket* ticket = nullptr;
};

}  // namespace playertest
