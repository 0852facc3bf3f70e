/*
 * Builds template trees, clones them through World::Instantiate and compares the clone with the
 * template and with objects outside it. References, scene listeners and active flags must carry
 * over into the clone, while listeners added at run time must not. Probe components write their
 * lifecycle calls into the shared Log, which has to be cleared before calls are counted. The last
 * test covers a component type that cannot be cloned, and what it expects depends on whether
 * NDEBUG is defined.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CoreTestUtil.h"

using namespace fw;
using fwtest::Log;
using fwtest::Probe;

TEST(Instantiate, ClonesTreeRemapsInsideReferencesAndKeepsOutsideOnes) {
  Log().clear();
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* outside = s.CreateObject("Outside");
  Probe* outsideProbe = outside->AddComponent<Probe>();
  GameObject* tmpl = s.CreateTemplate("Car");
  GameObject* body = s.CreateObject("Body", tmpl->transform());
  GameObject* wheel = s.CreateObject("Wheel", body->transform());
  wheel->transform()->SetLocalPosition({1, 0, 0});
  Probe* root = tmpl->AddComponent<Probe>();
  Probe* wheelProbe = wheel->AddComponent<Probe>();
  root->other = wheel;
  root->peer = wheelProbe;
  root->parts = {Ref<Transform>(body->transform()), Ref<Transform>(outside->transform())};
  wheelProbe->peer = outsideProbe;
  root->Ping.AddSceneListener(wheelProbe, &Probe::OnPing);
  // Drops what building the scene logged, such as the calls of the Probe on Outside, so that the
  // counts below come from cloning alone.
  Log().clear();

  GameObject* a = w.Instantiate(tmpl, {10, 0, 0}, math::Identity());
  GameObject* b = w.Instantiate(tmpl, {20, 0, 0}, math::Identity());
  ASSERT_NE(a, nullptr);
  Probe* ar = a->GetComponent<Probe>();
  GameObject* aw = a->Find("Body/Wheel");
  ASSERT_NE(aw, nullptr);
  EXPECT_EQ(ar->other.get(), aw);
  EXPECT_EQ(ar->peer.get(), aw->GetComponent<Probe>());
  EXPECT_EQ(ar->parts[0].get(), a->Find("Body")->transform());
  EXPECT_EQ(ar->parts[1].get(), outside->transform()) << "references outside the template stay";
  EXPECT_EQ(aw->GetComponent<Probe>()->peer.get(), outsideProbe);
  // The clone's root stands at x = 10 and the wheel keeps its local offset of 1, which makes 11.
  EXPECT_FLOAT_EQ(aw->transform()->position().x, 11);
  // Two clones must not share a wheel: each one's peer points into its own tree.
  EXPECT_NE(b->GetComponent<Probe>()->peer.get(), ar->peer.get());

  // The scene listener was remapped to the clone's wheel.
  ar->Ping.Invoke();
  EXPECT_EQ(aw->GetComponent<Probe>()->pings, 1);
  EXPECT_EQ(wheelProbe->pings, 0);
  EXPECT_EQ(ar->Ping.owner(), ar) << "the event's owner is the clone";
  // Templates get no calls; clones are awake.
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "Awake Car (copy)"), 2);
  // One wheel in each of two clones gives 2; a call on the template's own wheel would make it 3.
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "Awake Wheel"), 2);
}

TEST(Instantiate, InactiveChildStaysInactiveInClone) {
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* tmpl = s.CreateTemplate("T");
  GameObject* flag = s.CreateObject("Flag", tmpl->transform());
  // Flag's own switch is off, apart from the template being inactive as a whole, so the clone's
  // root can be active while its Flag is not.
  flag->SetActive(false);
  GameObject* c = w.Instantiate(tmpl);
  EXPECT_TRUE(c->activeInHierarchy());
  EXPECT_FALSE(c->Find("Flag")->activeInHierarchy());
  EXPECT_FALSE(tmpl->activeInHierarchy());
}

TEST(Instantiate, UnderParentAndRuntimeListenersAreNotCopied) {
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* holder = s.CreateObject("Holder");
  holder->transform()->SetPosition({5, 0, 0});
  GameObject* tmpl = s.CreateTemplate("T");
  Probe* p = tmpl->AddComponent<Probe>();
  Probe listener;
  int calls = 0;
  // Added at run time, unlike the AddSceneListener call in the first test, so the clone's Ping
  // must not reach this lambda and calls stays 0.
  p->Ping.AddListener(nullptr, [&] { ++calls; });
  GameObject* c = w.Instantiate(tmpl, {1, 2, 3}, math::Identity(), holder->transform());
  EXPECT_EQ(c->transform()->parent(), holder->transform());
  EXPECT_FLOAT_EQ(c->transform()->position().y, 2);
  c->GetComponent<Probe>()->Ping.Invoke();
  EXPECT_EQ(calls, 0);
}

namespace {
class Base : public Component {
  FW_COMPONENT(Base)
 public:
  int value = 1;
};
// Has only the FW_COMPONENT line inherited from Base. The test below depends on that: with a line
// of its own here, cloning would no longer fail.
class MissingItsLine : public Base {
 public:
  int extra = 7;
};
}  // namespace

TEST(Instantiate, ASubclassWithoutItsCloneLineIsAClearFailure) {
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* tmpl = s.CreateTemplate("T");
  tmpl->AddComponent<MissingItsLine>();
#ifdef NDEBUG
  testing::internal::CaptureStderr();
  GameObject* copy = w.Instantiate(tmpl);
  const std::string err = testing::internal::GetCapturedStderr();
  // Without the debug stop, Instantiate still returns a copy and reports the type by name on
  // stderr.
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(err.find("fareway: "), std::string::npos);
  EXPECT_NE(err.find("MissingItsLine"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  // A second clone of the same type must print nothing, so the report is remembered between calls
  // to Instantiate.
  testing::internal::CaptureStderr();
  w.Instantiate(tmpl);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "told once per type";
#else
  EXPECT_DEATH(w.Instantiate(tmpl), "FW_COMPONENT");
#endif
}
