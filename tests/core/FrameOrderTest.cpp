// One whole frame, call by call, and the systems' order within the phases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSystem.h"

using namespace fw;

namespace {

// Records what happens in a frame as a list of strings and compares it with the expected order.
// Components, routines, timed calls and test systems all write to one static list, which the first
// two tests clear after their setup and read after a single step. The last test leaves the list
// alone and checks that a new world starts with no render system, renderers or cameras from the
// one before.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// A system of the test's own, in any slot, that notes the phases it is stepped in.
template <int Slot>
class NotingSystem : public System {
 public:
  explicit NotingSystem(World&) : System(SystemSlot(Slot)) {}
  void Step(Phase phase) override {
    // Indexed by the phase's number, so the names must keep the order of the Phase values.
    static const char* names[] = {"input", "simulation", "render", "end of frame"};
    Calls().push_back(std::string(names[int(phase)]) + " " + std::to_string(Slot));
  }
};

class FrameRecorder : public Component {
  FW_COMPONENT(FrameRecorder)
 public:
  void Start() override { Calls().push_back("Start"); }
  void Update() override { Calls().push_back("Update"); }
  void LateUpdate() override {
    Calls().push_back("LateUpdate");
    // Destroying here does not cut the frame short: the object still becomes visible and its
    // end-of-frame routine runs, and only then do OnDisable and OnDestroy follow.
    Destroy(gameObject());
  }
  void OnTriggerEnter(Collider&) override { Calls().push_back("OnTriggerEnter"); }
  void OnBecameVisible() override { Calls().push_back("OnBecameVisible"); }
  void OnDisable() override { Calls().push_back("OnDisable"); }
  void OnDestroy() override { Calls().push_back("OnDestroy"); }
  Routine EveryFrame() {
    for (;;) {
      // Waits before it notes anything, so the first entry comes from the stepped frame and not
      // from starting the routine.
      co_await NextFrame();
      Calls().push_back("routine");
    }
  }
  Routine AtTheEnd() {
    for (;;) {
      co_await EndOfFrame();
      Calls().push_back("end-of-frame routine");
    }
  }
};

TEST(Frame, OneWholeFrameInItsOrder) {
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* cam = s.CreateObject("Camera");
  cam->AddComponent<Camera>();
  GameObject* zone = s.CreateObject("Zone");
  // The same position as Thing, so the two spheres overlap and the trigger fires in the first
  // frame. It also lies in front of the camera.
  zone->transform()->SetPosition({0, 0, 5});
  zone->AddComponent<SphereCollider>()->isTrigger = true;
  GameObject* thing = s.CreateObject("Thing");
  thing->transform()->SetPosition({0, 0, 5});
  thing->AddComponent<MeshRenderer>()->mesh = Mesh::Box();
  thing->AddComponent<SphereCollider>();
  thing->AddComponent<Rigidbody>()->SetKinematic(true);
  auto* rec = thing->AddComponent<FrameRecorder>();
  rec->StartRoutine(rec->EveryFrame());
  rec->StartRoutine(rec->AtTheEnd());
  // No delay and a period of 1, so a frame of a sixtieth of a second sees exactly one call.
  rec->RepeatEvery([] { Calls().push_back("timed call"); }, 0, 1);
  // One slot below Input, which makes it 99. Lower slots run first, so its "input 99" opens the
  // frame.
  w.Ensure<NotingSystem<int(SystemSlot::Input) - 1>>();
  Calls().clear();
  w.Step(1.0f / 60.0f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "input 99", "Start", "Update", "routine", "timed call", "simulation 99", "OnTriggerEnter",
                         "LateUpdate", "render 99", "OnBecameVisible", "end-of-frame routine", "end of frame 99",
                         "OnDisable", "OnDestroy"}));
}

// Made in the order 450, 50, 250 but expected as 50, 250, 450 in each phase.
TEST(Frame, SystemsRunBySlotNotByTheOrderTheyWereMade) {
  World w;
  w.CreateEmptyScene();
  w.Ensure<NotingSystem<450>>();
  w.Ensure<NotingSystem<50>>();
  w.Ensure<NotingSystem<250>>();
  // Asking again for a kind that exists must return the same system; a second one would also show
  // up twice in the list below.
  EXPECT_EQ(&w.Ensure<NotingSystem<50>>(), w.Find<NotingSystem<50>>()) << "one of each kind";
  Calls().clear();
  w.Step(1.0f / 60.0f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"input 50", "input 250", "input 450", "simulation 50", "simulation 250",
                                               "simulation 450", "render 50", "render 250", "render 450",
                                               "end of frame 50", "end of frame 250", "end of frame 450"}));
}

TEST(Frame, EachWorldStartsWithItsOwnSystemsAndNoneOfTheLastOnes) {
  // The second round is the real test: it would find anything that the first world left in the
  // static lists.
  for (int round = 0; round < 2; ++round) {
    World w;
    Scene& s = w.CreateEmptyScene();
    EXPECT_EQ(w.Find<RenderSystem>(), nullptr);
    EXPECT_TRUE(Renderer::all().empty());
    EXPECT_TRUE(Camera::allCameras().empty());
    s.CreateObject("Camera")->AddComponent<Camera>();
    s.CreateObject("Box")->AddComponent<MeshRenderer>()->mesh = Mesh::Box();
    ASSERT_NE(w.Find<RenderSystem>(), nullptr) << "made by the first renderer";
    EXPECT_EQ(Renderer::all().size(), 1u);
    EXPECT_EQ(Camera::allCameras().size(), 1u);
  }
}

}  // namespace
