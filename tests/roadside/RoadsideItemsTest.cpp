/*
 * Checks roadside props: the looping and hit sounds of items, the painting of hydrants, the
 * cycling of materials and the notice given on destruction. Most item tests build a template,
 * instantiate it in an empty World and step some frames; a hit is made by placing a tagged body so
 * that it already overlaps the item's box. Sound and light switches reach an item through a
 * LevelManager, which is handed over before the item's first frame. The material tests count
 * frames of 1/60 s against a period in seconds, so the step length and the expected frame counts
 * belong together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Renderer.h"
#include "game/core/LevelManager.h"
#include "game/props/FireHydrant.h"
#include "game/props/ItemController.h"
#include "game/props/RandomizedMaterial.h"
#include "game/props/RoadSideItem.h"

using namespace fw;
using namespace fw::game;

namespace {

// Changing the step also changes the frame counts in the material tests, where 0.25 s is taken as
// 15 frames.
constexpr float kDt = 1.0f / 60.0f;

// The sample count follows from the length: the default 0.5 s at 8000 samples a second gives 4000
// samples.
AudioClipPtr Clip(const char* name, float seconds = 0.5f) {
  return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(seconds * 8000), 0.1f), 8000);
}

// Gives each test its own World, together with makers for items, bodies that bump into them and a
// level manager.
class RoadsideTest : public ::testing::Test {
 protected:
  void SetUp() override { AudioListener::SetPause(false); }
  void TearDown() override {
    // Audio pause and time scale are static and outlive the World, so they are put back here;
    // otherwise a test that freezes time would freeze the ones after it.
    AudioListener::SetPause(false);
    Time::SetTimeScale(1);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) w.Step(kDt);
  }
  // A roadside-item template with an audio source and a box to bump into.
  GameObject* MakeItemTemplate(const char* name = "Bench") {
    // A template does not come to life itself; only its instances do, so one template can serve
    // several spawns.
    GameObject* t = s.CreateTemplate(name);
    t->AddComponent<AudioSource>();
    t->AddComponent<BoxCollider>()->size = {2, 2, 2};
    auto* item = t->AddComponent<RoadSideItem>();
    item->destinationBackgroundSound = Clip("hum", 2);
    item->hitSound = Clip("clang");
    return t;
  }
  // The item returned has not had its first frame yet, which leaves the caller time to set a
  // manager before it starts.
  RoadSideItem* Spawn(GameObject* t, Vec3 at) {
    return w.Instantiate(t, at, math::Identity())->GetComponent<RoadSideItem>();
  }
  // A body that overlaps an item from the start. With radius 0.5 at z = 1.2 it reaches in to 0.7,
  // while a box of size 2 reaches out to 1, so they meet by 0.3. Without gravity it does not fall
  // away between steps.
  GameObject* Bumper(const std::string& tag, Vec3 at) {
    GameObject* g = s.CreateObject(tag + " bumper");
    g->SetTag(tag);
    g->transform()->SetPosition(at);
    g->AddComponent<SphereCollider>()->radius = 0.5f;
    g->AddComponent<Rigidbody>()->useGravity = false;
    return g;
  }
  LevelManager* Manager(bool sound, bool lights) {
    LevelManager* m = s.CreateObject("Level")->AddComponent<LevelManager>();
    m->ConfigureSwitches(sound, true, lights);
    return m;
  }

  // The World must be declared before the scene reference, as members are initialised in order of
  // declaration and the scene comes from w.
  World w;
  Scene& s = w.CreateEmptyScene();
};

// ---------------------------------------------------------------- RoadSideItem

TEST_F(RoadsideTest, SpawnedWithSoundOffItStartsMutedButItsLoopPlays) {
  LevelManager* m = Manager(false, true);
  RoadSideItem* item = Spawn(MakeItemTemplate(), {10, 0, 10});
  item->SetGameManager(m);  // right after spawning, before its start
  // Read before any step, so the switches must be taken over when the manager is set, not at the
  // item's start.
  EXPECT_FALSE(item->IsSoundOn());
  EXPECT_TRUE(item->IsLightsOn());
  Steps(1);
  auto* src = item->GetComponent<AudioSource>();
  EXPECT_TRUE(src->mute);
  EXPECT_TRUE(src->loop);
  EXPECT_EQ(src->clip, item->destinationBackgroundSound);
  // Muted but playing: the loop runs on silently, so switching the sound on has only to lift the
  // mute.
  EXPECT_TRUE(src->clipPlaying());
  m->SwitchSound(true);
  EXPECT_FALSE(src->mute);
  EXPECT_TRUE(item->IsSoundOn());
  EXPECT_TRUE(src->clipPlaying());
  m->SwitchLights(false);
  EXPECT_FALSE(item->IsLightsOn());
}

TEST_F(RoadsideTest, WithoutAManagerItKeepsItsOwnStatusAndStillLoops) {
  RoadSideItem* item = Spawn(MakeItemTemplate(), {0, 0, 0});
  Steps(1);
  // Lights off and sound on are the item's own defaults when no manager tells it otherwise.
  EXPECT_FALSE(item->IsLightsOn());
  EXPECT_TRUE(item->IsSoundOn());
  EXPECT_FALSE(item->GetComponent<AudioSource>()->mute);
  EXPECT_TRUE(item->GetComponent<AudioSource>()->clipPlaying());
}

TEST_F(RoadsideTest, ItemWithoutAudioSourceOrClipsOnlyRecordsAndPlaysNothing) {
  LevelManager* m = Manager(true, false);
  GameObject* go = s.CreateObject("Mute item");
  go->AddComponent<BoxCollider>()->size = {2, 2, 2};
  auto* item = go->AddComponent<RoadSideItem>();
  item->ConfigureGameManager(m);
  // This item has no audio source, so the hit and the later sound switch must both do without one.
  Bumper("Cars", {0, 0, 1.2f});
  Steps(2);
  m->SwitchSound(false);
  EXPECT_FALSE(item->IsSoundOn());

  // A source but no clips: no loop starts, a hit plays nothing.
  GameObject* go2 = s.CreateObject("Silent item");
  // Placed 40 away, so that neither bumper can touch the other item.
  go2->transform()->SetPosition({40, 0, 0});
  auto* src = go2->AddComponent<AudioSource>();
  go2->AddComponent<BoxCollider>()->size = {2, 2, 2};
  go2->AddComponent<RoadSideItem>();
  Bumper("Cars", {40, 0, 1.2f});
  Steps(2);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(src->oneShots().empty());
  // Stronger than isPlaying: the count shows that playback was never started, not merely that it
  // has stopped.
  EXPECT_EQ(src->playCount(), 0u);
}

TEST_F(RoadsideTest, CarsAndPassengersBumpingIntoItPlayTheHitSoundOverTheLoop) {
  struct Case {
    const char* tag;
    bool plays;
  };
  // The empty tag stands for an untagged body. Only the first two tags may sound, though all four
  // bodies touch their item in the same way.
  const Case cases[] = {{"Cars", true}, {"Passengers", true}, {"", false}, {"Terrain", false}};
  GameObject* t = MakeItemTemplate();
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    RoadSideItem* item = Spawn(t, {x, 0, 0});
    Bumper(c.tag, {x, 0, 1.2f});
    Steps(2);
    auto* src = item->GetComponent<AudioSource>();
    EXPECT_TRUE(src->clipPlaying());  // the loop goes on
    if (c.plays) {
      // The bodies have been together for two steps, yet there is one sound: the hit counts when
      // contact begins, not in each frame of it.
      ASSERT_EQ(src->oneShots().size(), 1u);
      EXPECT_EQ(src->oneShots()[0].clip, item->hitSound);
    } else {
      EXPECT_TRUE(src->oneShots().empty());
    }
    // The next pair goes 50 further on, out of reach of the bodies left behind by earlier cases.
    x += 50;
  }
}

// ---------------------------------------------------------------- FireHydrant

TEST_F(RoadsideTest, FireHydrantColoursOnlyThePartsItFinds) {
  const Color red{0.8f, 0.1f, 0.1f, 1};
  // One white material is shared by all the parts, so painting must give each painted renderer its
  // own; changing the shared one would colour the stray part as well.
  MaterialPtr shared = Material::Create("paint", Color{1, 1, 1, 1});
  GameObject* t = s.CreateTemplate("Fire Hydrant");
  GameObject* ps = s.CreateObject("Physical Structure", t->transform());
  // Adds a named child object, with or without a renderer. The names matter, as the hydrant finds
  // its parts by them.
  auto part = [&](const char* name, Transform* parent, bool renderer) {
    GameObject* g = s.CreateObject(name, parent);
    if (renderer) g->AddComponent<MeshRenderer>()->SetSharedMaterial(shared);
    return g;
  };
  part("Base", ps->transform(), true);
  part("Body", ps->transform(), true);
  part("Ring", ps->transform(), false);  // no renderer: skipped
  // no "Top"
  GameObject* faucets = part("Faucets", ps->transform(), false);
  GameObject* a = part("Outlet A", faucets->transform(), true);
  part("Cover", a->transform(), true);
  part("Stray", ps->transform(), true);  // not one of the parts
  auto* h = t->AddComponent<FireHydrant>();
  h->color = red;
  EXPECT_TRUE(h->GetRenderers().empty());  // a template is not created yet

  GameObject* made = w.Instantiate(t, {5, 0, 5}, math::Identity());
  auto* hydrant = made->GetComponent<FireHydrant>();
  // Base, Body, Outlet A and its Cover. Ring and Faucets have no renderer, Top is missing, and
  // Stray is not among the names looked for.
  ASSERT_EQ(hydrant->GetRenderers().size(), 4u);
  const char* painted[] = {"Physical Structure/Base", "Physical Structure/Body", "Physical Structure/Faucets/Outlet A",
                           "Physical Structure/Faucets/Outlet A/Cover"};
  for (const char* path : painted) {
    SCOPED_TRACE(path);
    Renderer* r = made->transform()->Find(path)->gameObject()->GetComponent<Renderer>();
    EXPECT_TRUE(r->hasOwnMaterial());
    EXPECT_EQ(r->material()->color, red);
  }
  Renderer* stray = made->transform()->Find("Physical Structure/Stray")->gameObject()->GetComponent<Renderer>();
  EXPECT_FALSE(stray->hasOwnMaterial());
  EXPECT_EQ(shared->color, (Color{1, 1, 1, 1}));  // the shared paint is untouched
}

TEST_F(RoadsideTest, FireHydrantWithoutPhysicalStructureIsStillARoadSideItem) {
  GameObject* t = s.CreateTemplate("Bare Hydrant");
  t->AddComponent<AudioSource>();
  t->AddComponent<BoxCollider>()->size = {1, 1, 1};
  auto* h = t->AddComponent<FireHydrant>();
  h->hitSound = Clip("clang");
  GameObject* made = w.Instantiate(t, {0, 0, 0}, math::Identity());
  auto* hydrant = made->GetComponent<FireHydrant>();
  EXPECT_TRUE(hydrant->GetRenderers().empty());
  // With no renderers found, this call has nothing to paint and must simply return.
  hydrant->SetColor();
  // The box reaches out to 0.5 and the sphere in to 0.4, an overlap of 0.1, so the hit sound comes
  // from the base item behaviour.
  Bumper("Passengers", {0, 0, 0.9f});
  Steps(2);
  EXPECT_EQ(made->GetComponent<AudioSource>()->oneShots().size(), 1u);
}

// ---------------------------------------------------------------- RandomizedMaterial

class RandomizedMaterialTest : public RoadsideTest {
 protected:
  // Builds a prop whose material i has red 0.1 * i, and configures it fully before its first
  // frame, when the start choice is made. Each call points renderer, original and mats at the new
  // prop, so Applied then speaks of the latest one.
  RandomizedMaterial* Make(int count, bool sequential, float period, bool applyOnStart = true) {
    GameObject* go = s.CreateObject("Prop");
    renderer = go->AddComponent<MeshRenderer>();
    original = Material::Create("original", Color{1, 1, 1, 1});
    renderer->SetSharedMaterial(original);
    mats.clear();
    for (int i = 0; i < count; ++i) mats.push_back(Material::Create("m" + std::to_string(i), Color{0.1f * i, 0, 0, 1}));
    auto* rm = go->AddComponent<RandomizedMaterial>();
    rm->ConfigureMaterials(mats);
    rm->ConfigurePeriod(period);
    rm->ConfigureApplyOnStart(applyOnStart);
    if (sequential) rm->SetSequential();
    return rm;
  }
  // The index of the list material now on the renderer, -1 when the original is still there, and
  // -2 for any other, such as a copy owned by the renderer.
  int Applied() const {
    for (size_t i = 0; i < mats.size(); ++i)
      if (renderer->sharedMaterial() == mats[i]) return static_cast<int>(i);
    return renderer->sharedMaterial() == original ? -1 : -2;
  }
  MeshRenderer* renderer = nullptr;
  MaterialPtr original;
  std::vector<MaterialPtr> mats;
};

TEST_F(RandomizedMaterialTest, SequentialCyclesEveryPeriodOfRealTimeAlsoWhileFrozen) {
  Make(3, true, 0.25f);
  // Scaled time stands still from here, so any change seen below must have been timed by real
  // time.
  Time::SetTimeScale(0);
  Steps(1);
  EXPECT_EQ(Applied(), 0);
  std::vector<int> order;
  std::vector<int> frames;
  int last = Applied();
  // 69 frames: enough for four changes of at most 17 frames each (68), and too few for a fifth
  // even at 15 frames each (75).
  for (int f = 1; f <= 4 * 17 + 1; ++f) {
    Steps(1);
    if (Applied() != last) {
      last = Applied();
      order.push_back(last);
      frames.push_back(f);
    }
  }
  // Material 0 was applied at the start, so the changes go on with 1 and 2 and wrap round to 0.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 1}));
  // The change comes on the first frame after the timer ran out: 15 frames of 1/60 s, then one more.
  for (size_t i = 0; i < frames.size(); ++i) {
    int gap = i == 0 ? frames[0] : frames[i] - frames[i - 1];
    // One frame either side of the usual 16 is allowed, as adding up 1/60 s steps need not land
    // exactly on 0.25 s.
    EXPECT_GE(gap, 15);
    EXPECT_LE(gap, 17);
  }
}

TEST_F(RandomizedMaterialTest, ZeroOrNegativePeriodOnlyMakesTheStartChoice) {
  for (float period : {0.0f, -0.5f}) {
    SCOPED_TRACE(period);
    RandomizedMaterial* rm = Make(3, true, period);
    Steps(1);
    EXPECT_EQ(Applied(), 0);
    // A negative period is taken by its absolute value, so -0.5 gives a timer of 0.5. After a
    // frame it still reads 0.5, so it is not counting down.
    EXPECT_FLOAT_EQ(rm->GetTimer(), std::fabs(period));
    // Two seconds, four times the 0.5 a running timer would need, and still no change.
    Steps(120);
    EXPECT_EQ(Applied(), 0);
    EXPECT_EQ(rm->GetCurrentIndex(), 0);
  }
}

TEST_F(RandomizedMaterialTest, EmptyListLeavesTheMaterialAlone) {
  RandomizedMaterial* rm = Make(0, true, 0.1f);
  // Ten periods of 0.1 s go by, so an empty list has to be coped with at each timer run-out as
  // well as at the start.
  Steps(60);
  EXPECT_EQ(Applied(), -1);
  EXPECT_FALSE(renderer->hasOwnMaterial());
  EXPECT_EQ(rm->GetCurrentIndex(), 0);
}

TEST_F(RandomizedMaterialTest, WithoutApplyOnStartTheFirstSequentialChangeIsMaterialZero) {
  RandomizedMaterial* rm = Make(2, true, 0.1f, false);
  Steps(1);
  EXPECT_EQ(Applied(), -1);
  // The index begins on the last entry, here 1 of 0 and 1, so that the first step forward wraps to
  // material 0 and none is skipped.
  EXPECT_EQ(rm->GetCurrentIndex(), 1);
  // 0.1 s is 6 frames, with the change on the frame after. Nine frames in all cover the first
  // change but not a second.
  Steps(8);
  EXPECT_EQ(Applied(), 0);
}

TEST_F(RandomizedMaterialTest, RandomPicksStayInTheListAndMayRepeat) {
  // A fixed seed makes the picks the same in each run, so the counts below cannot fail by chance.
  Random::Seed(11);
  RandomizedMaterial* rm = Make(3, false, 1.0f / 60.0f);
  EXPECT_FALSE(rm->IsSequential());
  Steps(1);
  std::vector<int> seen(3, 0);
  int repeats = 0, prev = Applied();
  for (int i = 0; i < 300; ++i) {
    Steps(1);
    int now = Applied();
    ASSERT_GE(now, 0);
    ++seen[static_cast<size_t>(now)];
    // An unchanged material is counted only while the timer is above zero; frames that end with
    // the timer run out are left out, as they need not hold a new pick.
    if (rm->GetTimer() > 0 && now == prev) ++repeats;
    prev = now;
  }
  // An even spread would give about 100 frames each. The limit of 20 only shows that no material
  // is left out or nearly so.
  for (int n : seen) EXPECT_GT(n, 20);
  EXPECT_GT(repeats, 0);
  rm->SetSequential();
  EXPECT_TRUE(rm->IsSequential());
  rm->SetRandom();
  EXPECT_FALSE(rm->IsSequential());
}

TEST_F(RandomizedMaterialTest, SubjectOtherThanItsOwnObjectGetsTheMaterial) {
  RandomizedMaterial* rm = Make(2, true, 0);
  GameObject* other = s.CreateObject("Other");
  auto* otherRenderer = other->AddComponent<MeshRenderer>();
  // The subject is changed before the first step, so the start choice already goes to the other
  // object, and the prop's own renderer keeps its original.
  rm->ConfigureSubject(other);
  Steps(1);
  EXPECT_EQ(otherRenderer->sharedMaterial(), mats[0]);
  EXPECT_EQ(Applied(), -1);
}

// ---------------------------------------------------------------- ItemController

TEST_F(RoadsideTest, ItemControllerAnnouncesItsDestruction) {
  GameObject* go = s.CreateObject("Crate");
  auto* ic = go->AddComponent<ItemController>();
  int destroyed = 0;
  ic->ItemDestroyed.AddListener(nullptr, [&] { ++destroyed; });
  Steps(1);
  EXPECT_EQ(destroyed, 0);
  Component::Destroy(go);
  EXPECT_EQ(destroyed, 0);  // destruction happens at the end of the frame
  Steps(1);
  EXPECT_EQ(destroyed, 1);
  // Two more frames show that the event is not raised again once the object is gone.
  Steps(2);
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
