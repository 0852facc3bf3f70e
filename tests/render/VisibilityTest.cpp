/*
 * Drives a small world one step at a time and checks which mesh renderers count as seen, and when
 * their objects are told. A box goes into the scene with a probe component, Step runs a pass, and
 * the test then reads isVisible and the probe's counts or log. isVisible is a state, while
 * OnBecameVisible and OnBecameInvisible come on a turn, so a change is followed by a Step before
 * the calls are counted. Later tests press on kept answers, call order and listeners that come and
 * go; the last two check the camera's screen mapping and viewport.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSystem.h"

namespace fw {
namespace {

class SeenProbe : public Component {
  FW_COMPONENT(SeenProbe)
 public:
  int visible = 0, invisible = 0;
  void OnBecameVisible() override { ++visible; }
  void OnBecameInvisible() override { ++invisible; }
};

class Visibility : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::ResetForTesting();
    cam = s.CreateObject("Camera");
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<Camera>();
  }
  GameObject* Box(const Vec3& at, int layer = kLayerDefault) {
    GameObject* go = s.CreateObject("Box");
    go->SetLayer(layer);
    go->transform()->SetPosition(at);
    go->AddComponent<MeshRenderer>()->mesh = Mesh::Box();
    go->AddComponent<SeenProbe>();
    return go;
  }
  void Step() { w.Step(1.0f / 60.0f); }

  // Members are initialised in the order they stand: the scene and the render system both come out
  // of w, so w has to be declared first.
  World w;
  Scene& s = w.CreateEmptyScene();
  RenderSystem& rs = w.Ensure<RenderSystem>();
  GameObject* cam = nullptr;
  Camera* camera = nullptr;
};

TEST_F(Visibility, InFrontIsSeenBehindIsNotAndCallsFireOncePerChange) {
  GameObject* front = Box({0, 0, 10});
  GameObject* behind = Box({0, 0, -10});
  Step();
  Step();
  auto* fp = front->GetComponent<SeenProbe>();
  auto* bp = behind->GetComponent<SeenProbe>();
  EXPECT_TRUE(front->GetComponent<MeshRenderer>()->isVisible());
  EXPECT_FALSE(behind->GetComponent<MeshRenderer>()->isVisible());
  EXPECT_EQ(fp->visible, 1);
  EXPECT_EQ(fp->invisible, 0);
  EXPECT_EQ(bp->visible, 0);

  // Turn the camera round: the two swap, each told once.
  cam->transform()->SetEulerAngles({0, 180, 0});
  Step();
  Step();
  EXPECT_EQ(fp->invisible, 1);
  EXPECT_EQ(bp->visible, 1);
  EXPECT_EQ(fp->visible, 1);
}

TEST_F(Visibility, CullingMaskExcludesLayer) {
  GameObject* radar = Box({0, 0, 10}, kLayerRadar);
  GameObject* plain = Box({1, 0, 10});
  Step();
  EXPECT_FALSE(radar->GetComponent<MeshRenderer>()->isVisible()) << "the default mask leaves out the radar layer";
  EXPECT_TRUE(plain->GetComponent<MeshRenderer>()->isVisible());
  // A second camera that shows only the radar layer sees it.
  GameObject* rc = s.CreateObject("Radar camera");
  // One bit per layer, so this mask holds the radar layer alone. One camera that sees a renderer
  // is enough: the first camera still leaves this box out.
  rc->AddComponent<Camera>()->cullingMask = 1u << kLayerRadar;
  Step();
  EXPECT_TRUE(radar->GetComponent<MeshRenderer>()->isVisible());
  EXPECT_EQ(radar->GetComponent<SeenProbe>()->visible, 1);
}

TEST_F(Visibility, FrustumEdgesAndFarPlane) {
  camera->farClipPlane = 50;
  // Worked for a view 60 degrees high and a box one unit wide: at depth 10 half the height is 10 *
  // tan 30 = 5.8, so a centre at y = 5 is inside and one at y = 20 is far above. With the far
  // plane at 50, the box at 49 ends at 49.5. The box at 0.1 runs from -0.4 to 0.6, so part of it
  // lies in front of the camera.
  struct Case {
    Vec3 at;
    bool seen;
  } cases[] = {
      {{0, 0, 10}, true},    {{0, 0, 49}, true},     {{0, 0, 60}, false},  // beyond the far plane
      {{30, 0, 10}, false},  // far outside the side
      {{0, 20, 10}, false},  // above the 60-degree cone
      {{0, 5, 10}, true},    {{0, 0, 0.1f}, true},   // the box reaches past the near plane
  };
  std::vector<GameObject*> objs;
  // The box at 49 stands straight behind the one at 10 and still counts as seen: the answer is
  // about the frustum, not about what hides what.
  for (auto& c : cases) objs.push_back(Box(c.at));
  Step();
  for (size_t i = 0; i < objs.size(); ++i)
    EXPECT_EQ(objs[i]->GetComponent<MeshRenderer>()->isVisible(), cases[i].seen) << "case " << i;
}

TEST_F(Visibility, DisabledCameraOrInactiveCameraObjectSeesNothing) {
  GameObject* front = Box({0, 0, 10});
  Step();
  ASSERT_TRUE(front->GetComponent<MeshRenderer>()->isVisible());
  camera->SetEnabled(false);
  Step();
  EXPECT_FALSE(front->GetComponent<MeshRenderer>()->isVisible());
  EXPECT_EQ(front->GetComponent<SeenProbe>()->invisible, 1);
  camera->SetEnabled(true);
  Step();
  EXPECT_EQ(front->GetComponent<SeenProbe>()->visible, 2);
  cam->SetActive(false);
  Step();
  EXPECT_EQ(front->GetComponent<SeenProbe>()->invisible, 2);
  // The camera still exists and keeps its tag, but an inactive one is not offered as the main
  // camera.
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(Visibility, RendererDisabledWhileSeenTellsItsObjectOnce) {
  GameObject* front = Box({0, 0, 10});
  Step();
  auto* p = front->GetComponent<SeenProbe>();
  front->GetComponent<MeshRenderer>()->SetEnabled(false);
  Step();
  Step();
  EXPECT_EQ(p->invisible, 1);
  EXPECT_FALSE(front->GetComponent<MeshRenderer>()->isVisible());
  front->GetComponent<MeshRenderer>()->SetEnabled(true);
  Step();
  EXPECT_EQ(p->visible, 2);
}

TEST_F(Visibility, YawAndLookRotationThroughTheCamera) {
  // A yaw of +90 turns right: the camera then looks along +x.
  GameObject* east = Box({10, 0, 0});
  GameObject* north = Box({0, 0, 10});
  cam->transform()->SetEulerAngles({0, 90, 0});
  Step();
  EXPECT_TRUE(east->GetComponent<MeshRenderer>()->isVisible());
  EXPECT_FALSE(north->GetComponent<MeshRenderer>()->isVisible());
  // A positive pitch looks down.
  GameObject* below = Box({0, -10, 0});
  cam->transform()->SetEulerAngles({90, 0, 0});
  Step();
  EXPECT_TRUE(below->GetComponent<MeshRenderer>()->isVisible());
  EXPECT_FALSE(north->GetComponent<MeshRenderer>()->isVisible());
  cam->transform()->SetRotation(math::LookRotation(Vec3(0, 0, 10) - Vec3(0, 0, 0)));
  Step();
  EXPECT_TRUE(north->GetComponent<MeshRenderer>()->isVisible());
}

// A pass keeps the last answer of a renderer while neither it nor a camera changed: each change
// that can turn the answer must still be heard, once, in the pass right after it.
struct Stage {
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* cam;
  Camera* camera;
  // Each case needs a world of its own, which a fixture would give only once per test, so this is
  // a plain struct that a loop can build anew.
  Stage() {
    Screen::ResetForTesting();
    cam = s.CreateObject("Camera");
    camera = cam->AddComponent<Camera>();
  }
  GameObject* Box(const Vec3& at) {
    GameObject* go = s.CreateObject("Box");
    go->transform()->SetPosition(at);
    go->AddComponent<MeshRenderer>()->mesh = Mesh::Box();
    go->AddComponent<SeenProbe>();
    return go;
  }
  void Step() { w.Step(1.0f / 60.0f); }
};

TEST(VisibilityChanges, EveryChangeThatTurnsTheAnswerIsHeardAtTheNextPass) {
  // Each case starts from a settled scene, and change must have turned the answer by the time it
  // returns. Where change calls Step itself, it settles the preparation first, so what follows
  // that step is all the measured pass has to notice.
  struct Case {
    const char* name;
    bool seenBefore;
    bool camera;  // the change is the camera's: the other box may turn too
    std::function<void(GameObject* box, Stage& t)> change;
  };
  const std::vector<Case> cases = {
      {"the box moves out", true, false, [](GameObject* b, Stage&) { b->transform()->SetPosition({0, 0, -10}); }},
      {"the box moves in", false, false, [](GameObject* b, Stage&) { b->transform()->SetPosition({0, 0, 10}); }},
      {"its parent moves it out", true, false,
       [](GameObject* b, Stage& t) {
         GameObject* p = t.s.CreateObject("Holder");
         b->transform()->SetParent(p->transform());
         t.Step();
         // The box's own local position is untouched: the pass has to notice a move one level up.
         p->transform()->SetPosition({0, 0, -30});
       }},
      {"its grandparent moves it in", false, false,
       [](GameObject* b, Stage& t) {
         GameObject* top = t.s.CreateObject("Top");
         GameObject* mid = t.s.CreateObject("Middle", top->transform());
         b->transform()->SetParent(mid->transform());
         t.Step();
         // World x goes from 40 to 40 - 38 = 2, through two levels of parents.
         top->transform()->SetPosition({-38, 0, 0});
       }},
      {"it is moved under a holder out of view", true, false,
       [](GameObject* b, Stage& t) {
         GameObject* p = t.s.CreateObject("Holder");
         p->transform()->SetPosition({0, 0, -40});
         t.Step();
         // With false the box keeps its local position (2, 0, 10) instead of its world one, so
         // under the holder it lands at z = -40 + 10 = -30, behind the camera.
         b->transform()->SetParent(p->transform(), false);
       }},
      {"the box is scaled into view", false, false, [](GameObject* b, Stage&) { b->transform()->SetLocalScale({90, 1, 1}); }},
      {"the mesh grows into view", false, false,
       [](GameObject* b, Stage&) { b->GetComponent<MeshRenderer>()->mesh = Mesh::Box({90, 1, 1}); }},
      {"the mesh's bounds grow in place", false, false,
       [](GameObject* b, Stage&) {
         Mesh* m = b->GetComponent<MeshRenderer>()->mesh.get();
         // Extents are half sizes: 40 - 45 = -5, so the bounds now reach across the middle of the
         // view. The mesh pointer stays the same, and the version is raised to mark the edit.
         m->bounds.extents = {45, 0.5f, 0.5f};
         ++m->version;
       }},
      {"the mesh is swapped for one drawn off to the side", true, false,
       [](GameObject* b, Stage&) {
         MeshPtr aside = Mesh::Box();
         // The object stays put and only the bounds move: centred at 80, they lie around x = 82,
         // so culling must go by the bounds and not by the object's position.
         aside->bounds.center = {80, 0, 0};
         b->GetComponent<MeshRenderer>()->mesh = aside;
       }},
      {"the layer leaves the mask", true, false, [](GameObject* b, Stage&) { b->SetLayer(kLayerRadar); }},
      {"its parent's layer is set down the tree", true, false,
       [](GameObject* b, Stage& t) {
         GameObject* p = t.s.CreateObject("Holder");
         b->transform()->SetParent(p->transform());
         t.Step();
         p->SetLayerRecursively(kLayerRadar);
       }},
      {"the layer comes into the mask", false, false,
       [](GameObject* b, Stage& t) {
         // Moved into view while on a layer the camera leaves out, so it is still unseen after the
         // step and the layer alone turns the answer.
         b->transform()->SetPosition({2, 0, 10});
         b->SetLayer(kLayerRadar);
         t.Step();
         b->SetLayer(kLayerDefault);
       }},
      {"the layer goes to a camera that looks away", true, false,
       [](GameObject* b, Stage& t) {
         GameObject* back = t.s.CreateObject("Radar camera");
         back->transform()->SetEulerAngles({0, 180, 0});
         // The first camera has no radar layer in its mask and this one faces -z, so after the
         // switch neither sees the box.
         back->AddComponent<Camera>()->cullingMask = 1u << kLayerRadar;
         t.Step();
         b->SetLayer(kLayerRadar);
       }},
      {"the renderer is switched off", true, false,
       [](GameObject* b, Stage&) { b->GetComponent<MeshRenderer>()->SetEnabled(false); }},
      {"the renderer is switched on where it is seen", false, false,
       [](GameObject* b, Stage& t) {
         b->GetComponent<MeshRenderer>()->SetEnabled(false);
         t.Step();
         // Moved while off: an answer kept from the old place at x = 40 would be wrong once the
         // renderer is on again.
         b->transform()->SetPosition({2, 0, 10});
         t.Step();
         b->GetComponent<MeshRenderer>()->SetEnabled(true);
       }},
      {"the object is deactivated", true, false, [](GameObject* b, Stage&) { b->SetActive(false); }},
      {"the object is activated again where it is seen", false, false,
       [](GameObject* b, Stage& t) {
         b->SetActive(false);
         t.Step();
         b->transform()->SetPosition({2, 0, 10});
         t.Step();
         b->SetActive(true);
       }},
      {"its parent is deactivated", true, false,
       [](GameObject* b, Stage& t) {
         GameObject* p = t.s.CreateObject("Holder");
         b->transform()->SetParent(p->transform());
         t.Step();
         p->SetActive(false);
       }},
      {"it is moved under an inactive holder", true, false,
       [](GameObject* b, Stage& t) {
         GameObject* p = t.s.CreateObject("Holder");
         p->SetActive(false);
         t.Step();
         b->transform()->SetParent(p->transform());
       }},
      {"a component is added as it moves out", true, false,
       [](GameObject* b, Stage&) {
         b->AddComponent<SeenProbe>();
         b->transform()->SetPosition({0, 0, -10});
       }},
      {"a component is destroyed, then it moves in", false, false,
       [](GameObject* b, Stage& t) {
         // The second probe is added and destroyed at once and two passes go by, so the move has
         // to be noticed after the set of listeners has changed and settled.
         Component::Destroy(b->AddComponent<SeenProbe>());
         t.Step();
         t.Step();
         b->transform()->SetPosition({2, 0, 10});
       }},
      {"the camera turns away", true, true, [](GameObject*, Stage& t) { t.cam->transform()->SetEulerAngles({0, 180, 0}); }},
      {"the camera turns to it", false, true,
       [](GameObject* b, Stage& t) {
         // Behind the camera, so still unseen. The turn then brings it in and takes the untouched
         // box at z = 12 out, which is why the case is marked as the camera's.
         b->transform()->SetPosition({0, 0, -10});
         t.Step();
         t.cam->transform()->SetEulerAngles({0, 180, 0});
       }},
      {"the camera narrows", true, true, [](GameObject*, Stage& t) { t.camera->fieldOfView = 1; }},
      {"the mask leaves the layer", true, true, [](GameObject*, Stage& t) { t.camera->cullingMask = 1u << kLayerRadar; }},
      {"the camera moves back behind it", true, true,
       [](GameObject*, Stage& t) { t.cam->transform()->SetPosition({0, 0, 20}); }},
      {"a second camera that sees it comes on", false, true,
       [](GameObject*, Stage& t) {
         // This camera stands at x = 40 and looks along +z, straight at the box at (40, 0, 10),
         // which the first camera still misses.
         GameObject* c = t.s.CreateObject("Side camera");
         c->transform()->SetPosition({40, 0, 0});
         c->AddComponent<Camera>();
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Stage t;
    // Unseen boxes start well to the side.
    GameObject* box = t.Box(k.seenBefore ? Vec3(2, 0, 10) : Vec3(40, 0, 10));
    // Another one that nothing touches: its answer is kept too.
    GameObject* still = t.Box({-1, 0, 12});
    // The first pass gives the answer and the second runs with nothing changed, so a kept answer
    // is in place before the change.
    t.Step();
    t.Step();
    auto* probe = box->GetComponent<SeenProbe>();
    ASSERT_EQ(probe->visible, k.seenBefore ? 1 : 0);
    k.change(box, t);
    // Counted from here and not from zero, since change may have run passes of its own.
    const int visible = probe->visible, invisible = probe->invisible;
    t.Step();
    EXPECT_EQ(box->GetComponent<MeshRenderer>()->isVisible(), !k.seenBefore);
    EXPECT_EQ(probe->visible - visible, k.seenBefore ? 0 : 1);
    EXPECT_EQ(probe->invisible - invisible, k.seenBefore ? 1 : 0);
    t.Step();
    EXPECT_EQ(probe->visible - visible + probe->invisible - invisible, 1) << "told once";
    auto* sp = still->GetComponent<SeenProbe>();
    // A change of the camera may turn this box as well, so its counts are checked only when the
    // change was to the other box.
    if (!k.camera) {
      EXPECT_EQ(sp->visible, 1);
      EXPECT_EQ(sp->invisible, 0);
    }
  }
}

// Renderers that leave and join again (switched off and on, or made later) are still told in
// the order they were made when several turn in one pass.
class OrderProbe : public Component {
  FW_COMPONENT(OrderProbe)
 public:
  // Has to be set before the first step, since both calls write through it. The probes of a test
  // share one vector, so the log shows the order of calls across objects.
  std::vector<std::string>* log = nullptr;
  void OnBecameVisible() override { log->push_back("+" + gameObject()->name()); }
  void OnBecameInvisible() override { log->push_back("-" + gameObject()->name()); }
};

TEST(VisibilityChanges, TurnsAreToldInCreationOrderAfterRenderersComeAndGo) {
  Stage t;
  std::vector<std::string> log;
  std::vector<GameObject*> boxes;
  Transform* holder = t.s.CreateObject("Holder")->transform();
  for (const char* name : {"a", "b", "c", "d"}) {
    GameObject* go = t.s.CreateObject(name, holder);
    go->transform()->SetLocalPosition({0, 0, 10});
    go->AddComponent<MeshRenderer>()->mesh = Mesh::Box();
    go->AddComponent<OrderProbe>()->log = &log;
    boxes.push_back(go);
  }
  t.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"+a", "+b", "+c", "+d"}));
  log.clear();
  boxes[1]->GetComponent<MeshRenderer>()->SetEnabled(false);
  // A switched-off renderer and a deactivated object leave in different ways but are told in one
  // sequence, and the probe on the inactive object still gets its call.
  boxes[2]->SetActive(false);
  t.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"-b", "-c"}));
  log.clear();
  // Brought back in the opposite order, c before b, to show that creation order and not order of
  // return decides.
  boxes[2]->SetActive(true);
  boxes[1]->GetComponent<MeshRenderer>()->SetEnabled(true);
  // Off and on between two passes leaves a as visible as before, yet it is told both: gone, then
  // back.
  boxes[0]->GetComponent<MeshRenderer>()->SetEnabled(false);
  boxes[0]->GetComponent<MeshRenderer>()->SetEnabled(true);
  t.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"-a", "+a", "+b", "+c"}));
  log.clear();
  // All leave the view at once: told in creation order.
  holder->SetPosition({0, 0, -40});
  t.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"-a", "-b", "-c", "-d"}));
  log.clear();
  // Already out of view, d has nothing to lose by being switched off, so no "-d" appears in the
  // log.
  boxes[3]->GetComponent<MeshRenderer>()->SetEnabled(false);
  holder->SetPosition({0, 0, 0});
  boxes[3]->GetComponent<MeshRenderer>()->SetEnabled(true);
  t.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"+a", "+b", "+c", "+d"}));
}

// Components coming and going change who hears of a renderer: the next pass tells the right
// ones, even when nothing moved; one switched off and on meanwhile is told as it was.
TEST(VisibilityChanges, ComponentsThatComeAndGoAreHeardAtTheNextPass) {
  Stage t;
  std::vector<std::string> log;
  auto made = [&](const char* name, const Vec3& at) {
    GameObject* go = t.s.CreateObject(name);
    go->transform()->SetPosition(at);
    go->AddComponent<MeshRenderer>()->mesh = Mesh::Box();
    return go;
  };
  GameObject* lone = made("lone", {0, 0, 10});
  GameObject* a = made("a", {1, 0, 10});
  a->AddComponent<OrderProbe>()->log = &log;
  GameObject* b = made("b", {-1, 0, 10});
  b->AddComponent<OrderProbe>()->log = &log;
  t.Step();
  t.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"+a", "+b"}));
  log.clear();

  // A listener joins a renderer that had none, which sits still in view.
  lone->AddComponent<OrderProbe>()->log = &log;
  t.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"+lone"}));
  log.clear();

  // Switched off and on while a component joins another object: told it went, then it came.
  a->GetComponent<MeshRenderer>()->SetEnabled(false);
  a->GetComponent<MeshRenderer>()->SetEnabled(true);
  // Makes the listeners change in the same step. The visibility of b does not turn, so b must stay
  // silent.
  b->AddComponent<SeenProbe>();
  t.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"-a", "+a"}));
  log.clear();
  t.Step();
  EXPECT_TRUE(log.empty());

  // Its only listener gone, a renderer is no one's business: it asks the frustum when read.
  Component::Destroy(lone->GetComponent<OrderProbe>());
  t.Step();
  t.Step();
  ASSERT_TRUE(lone->GetComponent<MeshRenderer>()->isVisible());
  lone->transform()->SetPosition({0, 0, -10});
  EXPECT_FALSE(lone->GetComponent<MeshRenderer>()->isVisible()) << "read where it is now";
  t.Step();
  EXPECT_TRUE(log.empty());
}

// One part of a tree moving makes the pass look at the whole tree again: only what turned is told.
TEST(VisibilityChanges, ASiblingMovingTellsOnlyTheOneThatTurned) {
  Stage t;
  std::vector<std::string> log;
  Transform* holder = t.s.CreateObject("Holder")->transform();
  std::vector<GameObject*> parts;
  for (const char* name : {"a", "b"}) {
    GameObject* go = t.s.CreateObject(name, holder);
    go->transform()->SetLocalPosition({0, 0, 10});
    go->AddComponent<MeshRenderer>()->mesh = Mesh::Box();
    go->AddComponent<OrderProbe>()->log = &log;
    parts.push_back(go);
  }
  t.Step();
  log.clear();
  parts[1]->transform()->SetLocalPosition({0, 0, -10});
  t.Step();
  t.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"-b"}));
}

TEST(CameraTest, ScreenPointsAndRaysAgree) {
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* go = s.CreateObject("Camera");
  go->SetTag("MainCamera");
  go->transform()->SetPosition({1, 2, 3});
  go->transform()->SetEulerAngles({20, 30, 0});
  Camera* c = go->AddComponent<Camera>();
  ASSERT_EQ(Camera::main(), c);
  const int W = 800, H = 600;

  // The screen centre looks straight ahead.
  Ray mid = c->ScreenPointToRay({W / 2.0f, H / 2.0f}, W, H);
  Vec3 fwd = go->transform()->forward();
  EXPECT_NEAR(glm::dot(mid.direction, fwd), 1, 1e-4f);

  // A point to the right and below the middle lands right of and below the centre.
  Vec3 p = go->transform()->TransformPoint({2, -1, 10});
  Vec3 sp = c->WorldToScreenPoint(p, W, H);
  EXPECT_GT(sp.x, W / 2.0f);
  EXPECT_LT(sp.y, H / 2.0f);
  // z is the distance along the view direction, not along the ray, which would be sqrt(4 + 1 +
  // 100) = 10.2.
  EXPECT_NEAR(sp.z, 10, 1e-3f);
  // And the ray through that pixel passes through the point.
  Ray r = c->ScreenPointToRay({sp.x, sp.y}, W, H);
  Vec3 toP = glm::normalize(p - r.origin);
  EXPECT_NEAR(glm::dot(toP, r.direction), 1, 1e-4f);

  // Orthographic: orthographicSize is half the visible height.
  c->orthographic = true;
  c->orthographicSize = 5;
  Vec3 top = c->WorldToScreenPoint(go->transform()->TransformPoint({0, 5, 10}), W, H);
  // 5 units up is the top edge for a half height of 5: (5 / 5 + 1) / 2 * 600 = 600.
  EXPECT_NEAR(top.y, H, 1e-2f);
}

TEST(CameraTest, ViewportRectAndDepthOrder) {
  World w;
  Scene& s = w.CreateEmptyScene();
  Camera* a = s.CreateObject("A")->AddComponent<Camera>();
  Camera* b = s.CreateObject("B")->AddComponent<Camera>();
  // The depths run against the order of creation, so b coming first shows that the list is sorted
  // by depth.
  a->depth = 5;
  b->depth = -1;
  b->rect = {0.75f, 0, 0.5f, 0.25f};  // runs off the right edge: clipped
  auto all = Camera::allCameras();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], b);
  Rect pr = b->pixelRect(1000, 800);
  // 0.75 + 0.5 = 1.25 is cut to 1, leaving 0.25 of the width: 250 of 1000 pixels, from 750 on. The
  // height is 0.25 * 800 = 200, so the aspect is 250 / 200 = 1.25.
  EXPECT_FLOAT_EQ(pr.x, 750);
  EXPECT_FLOAT_EQ(pr.width, 250);
  EXPECT_FLOAT_EQ(pr.height, 200);
  EXPECT_FLOAT_EQ(b->aspect(1000, 800), 1.25f);
  // A screen point in the small viewport maps through that viewport.
  Ray r = b->ScreenPointToRay({875, 100}, 1000, 800);
  // (875, 100) is the middle of that viewport, 750 + 125 and 0 + 100, so the ray of an unturned
  // camera runs along +z.
  EXPECT_NEAR(glm::dot(r.direction, Vec3(0, 0, 1)), 1, 1e-4f);
  EXPECT_EQ(Camera::main(), nullptr) << "no camera is tagged";
}

}  // namespace
}  // namespace fw
