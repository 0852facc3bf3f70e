// The render system's lists as renderers and lights come and go: renderers stay in creation
// order, lights in the order enabled, whatever leaves in between and however a scene is torn down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSystem.h"

namespace fw {
namespace {

std::vector<std::string> Names(const std::vector<Renderer*>& rs) {
  std::vector<std::string> out;
  for (Renderer* r : rs) out.push_back(r->gameObject()->name());
  return out;
}
std::vector<std::string> Names(const std::vector<Light*>& ls) {
  std::vector<std::string> out;
  for (Light* l : ls) out.push_back(l->gameObject()->name());
  return out;
}

struct Change {
  const char* what;
  std::vector<int> off;  // disabled, in this order
  std::vector<int> on;   // then enabled again, in this order
  std::vector<std::string> renderers, lights;
};

TEST(RenderRegistry, ComingAndGoingKeepsEachListsOrder) {
  const std::vector<Change> table = {
      {"nothing", {}, {}, {"0", "1", "2", "3", "4", "5"}, {"0", "1", "2", "3", "4", "5"}},
      {"the first", {0}, {}, {"1", "2", "3", "4", "5"}, {"1", "2", "3", "4", "5"}},
      {"the last", {5}, {}, {"0", "1", "2", "3", "4"}, {"0", "1", "2", "3", "4"}},
      {"every other, back to front", {4, 2, 0}, {}, {"1", "3", "5"}, {"1", "3", "5"}},
      {"all", {3, 0, 5, 1, 4, 2}, {}, {}, {}},
      {"one back", {1}, {1}, {"0", "1", "2", "3", "4", "5"}, {"0", "2", "3", "4", "5", "1"}},
      {"several back in another order", {0, 2, 4}, {4, 0}, {"0", "1", "3", "4", "5"}, {"1", "3", "5", "4", "0"}},
      {"all back, last first", {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0},
       {"0", "1", "2", "3", "4", "5"}, {"5", "4", "3", "2", "1", "0"}},
  };
  for (const Change& c : table) {
    World w;
    Scene& s = w.CreateEmptyScene();
    std::vector<GameObject*> objs;
    for (int i = 0; i < 6; ++i) {
      GameObject* g = s.CreateObject(std::to_string(i));
      g->AddComponent<MeshRenderer>();
      g->AddComponent<Light>();
      objs.push_back(g);
    }
    RenderSystem& rs = w.Ensure<RenderSystem>();
    for (int i : c.off) objs[i]->SetActive(false);
    // Read between the changes too: the list closes up and must still hear of later ones.
    EXPECT_EQ(rs.renderers().size(), 6 - c.off.size()) << c.what;
    for (int i : c.on) objs[i]->SetActive(true);
    EXPECT_EQ(Names(rs.renderers()), c.renderers) << c.what;
    EXPECT_EQ(Names(rs.lights()), c.lights) << c.what;
    // A renderer switched off and on again on an object still inactive changes nothing.
    for (GameObject* g : objs)
      if (!g->activeSelf()) {
        g->GetComponent<MeshRenderer>()->SetEnabled(false);
        g->GetComponent<MeshRenderer>()->SetEnabled(true);
      }
    EXPECT_EQ(Names(rs.renderers()), c.renderers) << c.what;
  }
}

TEST(RenderRegistry, DestroyedObjectsLeaveAndTheRestKeepTheirOrder) {
  World w;
  Scene& s = w.CreateEmptyScene();
  std::vector<GameObject*> objs;
  for (int i = 0; i < 8; ++i) {
    GameObject* g = s.CreateObject(std::to_string(i));
    g->AddComponent<MeshRenderer>();
    objs.push_back(g);
  }
  RenderSystem& rs = w.Ensure<RenderSystem>();
  for (int i : {6, 1, 3}) w.Destroy(objs[i]);
  w.Step(1.0f / 60.0f);
  EXPECT_EQ(Names(rs.renderers()), (std::vector<std::string>{"0", "2", "4", "5", "7"}));
  // A new one joins at the end, and one disabled before it comes back in front of it.
  objs[2]->GetComponent<MeshRenderer>()->SetEnabled(false);
  s.CreateObject("8")->AddComponent<MeshRenderer>();
  objs[2]->GetComponent<MeshRenderer>()->SetEnabled(true);
  EXPECT_EQ(Names(rs.renderers()), (std::vector<std::string>{"0", "2", "4", "5", "7", "8"}));
}

TEST(RenderRegistry, ACopyOfALiveObjectIsRegisteredOnItsOwn) {
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* a = s.CreateObject("a");
  a->AddComponent<MeshRenderer>();
  a->AddComponent<Light>();
  GameObject* b = w.Instantiate(a);
  b->SetName("b");
  RenderSystem& rs = w.Ensure<RenderSystem>();
  EXPECT_EQ(Names(rs.renderers()), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Names(rs.lights()), (std::vector<std::string>{"a", "b"}));
  a->SetActive(false);  // the original leaves; the copy, which took its fields, stays
  EXPECT_EQ(Names(rs.renderers()), (std::vector<std::string>{"b"}));
  EXPECT_EQ(Names(rs.lights()), (std::vector<std::string>{"b"}));
  b->SetActive(false);
  EXPECT_TRUE(rs.renderers().empty());
  EXPECT_TRUE(rs.lights().empty());
}

TEST(RenderRegistry, AWholeCityLeavesAtOnceAndTheNextSceneStartsClean) {
  World w;
  w.RegisterScene("City", [](Scene& s) {
    for (int i = 0; i < 20000; ++i) {
      GameObject* g = s.CreateObject("part");
      g->AddComponent<MeshRenderer>();
      if (i % 10 == 0) g->AddComponent<Light>();
    }
  });
  w.RegisterScene("Empty", [](Scene& s) { s.CreateObject("one")->AddComponent<MeshRenderer>(); });
  ASSERT_TRUE(w.LoadSceneNow("City"));
  RenderSystem& rs = w.Ensure<RenderSystem>();
  EXPECT_EQ(rs.renderers().size(), 20000u);
  EXPECT_EQ(rs.lights().size(), 2000u);
  ASSERT_TRUE(w.LoadSceneNow("Empty"));
  EXPECT_EQ(Names(rs.renderers()), (std::vector<std::string>{"one"}));
  EXPECT_TRUE(rs.lights().empty());
}

}  // namespace
}  // namespace fw
