// The seeded level played headless is the same run whatever the taxis' level of detail and however
// many threads step the navigation crowds: the same events at the same frames, the same arrival,
// everyone in the same place. The runs are made in this process so that each can set its crowds
// and taxis before the level starts.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/Runner.h"
#include "content/Scenes.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"
#include "game/core/ManagerVevudoduRure.h"
#include "game/lighting/Beamlight.h"
#include "game/vehicles/TaxiFlag.h"
#include "game/vehicles/UnmannedTaxi.h"
#include "support/RunProgram.h"

using nlohmann::json;

namespace {

constexpr const char* kLevel = "Vevudodu Rure";

struct RunSetup {
  bool levelOfDetail = true;
  int crowdDetailFrom = -1;  // the crowds' level of detail acts above this many agents; -1: the level's own
  int crowds = 1;
  int workers = 1;
  double seconds = 330;
};

struct Played {
  int rc = -1;
  std::vector<std::tuple<long long, double, std::string, std::string>> events;  // frame, game time, name, object
  std::vector<json> states;  // every state line, real time left out
};

// Seed 4 with a tap at 152 s, when all thirty taxis are out, brings the passenger to the
// destination well inside the run.
Played Play(const fwtest::TestHome& home, const std::string& name, const RunSetup& setup) {
  fw::app::Options o;
  o.mode = fw::app::RunMode::Headless;
  o.scene = kLevel;
  o.seed = 4;
  o.seconds = setup.seconds;
  o.scriptFile = home.Path("s.txt");
  o.traceFile = home.Path(name + ".jsonl");
  if (const char* assets = std::getenv("FAREWAY_ASSETS")) o.dataDir = assets;
  Played p;
  p.rc = fw::app::Run(o, [&setup](fw::World& world) {
    fw::content::RegisterScenes(world);
    world.Ensure<fw::NavSystem>().SetCrowdPartition(setup.crowds, setup.workers);
    world.RegisterScene(kLevel, [setup](fw::Scene& s) {
      fw::content::BuildVevudoduRure(s, {});
      fw::NavSystem* nav = fw::NavSystem::Current();
      if (nav && !setup.levelOfDetail) nav->SetLevelOfDetail(nullptr);
      if (nav && setup.crowdDetailFrom >= 0) {
        fw::NavDetailSettings d = nav->detailSettings();
        d.minAgents = setup.crowdDetailFrom;
        nav->SetLevelOfDetail(nav->detailFocus(), d);
      }
      auto* manager = s.FindComponent<fw::game::ManagerVevudoduRure>();
      if (!manager) return;
      for (auto& tmpl : manager->cars)
        if (tmpl)
          if (auto* taxi = tmpl->GetComponent<fw::game::UnmannedTaxi>()) taxi->levelOfDetail = setup.levelOfDetail;
    });
  });
  for (json& j : fwtest::ReadTrace(o.traceFile)) {
    // The device's clock is not the game's: its readings and the file named after it differ.
    if (j.contains("state")) {
      json& st = j["state"];
      if (st.contains("share")) st["share"].erase("file");
      if (st.contains("ui") && st["ui"].contains("widgets"))
        for (const char* w : {"GMDate", "GMTime", "PTMDateTime", "WAMDateTime"}) st["ui"]["widgets"].erase(w);
    }
    if (j.contains("event"))
      p.events.emplace_back(j["frame"].get<long long>(), j["time"].get<double>(), j["event"].get<std::string>(),
                            j.value("object", std::string()));
    if (j.contains("state")) p.states.push_back(j["state"]);
  }
  return p;
}

void ExpectSameRun(const Played& a, const Played& b, const std::string& what) {
  ASSERT_EQ(b.rc, 0) << what;
  ASSERT_EQ(a.events.size(), b.events.size()) << what;
  for (size_t i = 0; i < a.events.size(); ++i)
    ASSERT_EQ(a.events[i], b.events[i]) << what << ": event " << i << " differs";
  ASSERT_EQ(a.states.size(), b.states.size()) << what;
  for (size_t i = 0; i < a.states.size(); ++i)
    EXPECT_EQ(a.states[i], b.states[i]) << what << ": state " << i << json::diff(a.states[i], b.states[i]).dump();
}

bool Arrived(const Played& p, double* at) {
  for (const auto& [frame, time, name, object] : p.events)
    if (name == "ArrivedDestination") {
      *at = time;
      return true;
    }
  return false;
}

class LevelDeterminism : public ::testing::Test {
 protected:
  void SetUp() override {
    // The car positions written now and then along the way, and a tap for a taxi.
    home_.Write("s.txt",
                "at 30 state\nat 90 state\nat 150 state\nat 152 tap 640 520\nat 200 state\n"
                "after ArrivedDestination +0.1 state\n");
  }
  fwtest::TestHome home_;
};

TEST_F(LevelDeterminism, TheLevelOfDetailChangesNothingInTheRun) {
  const Played on = Play(home_, "lod-on", {});
  ASSERT_EQ(on.rc, 0);
  double at = 0;
  ASSERT_TRUE(Arrived(on, &at)) << "the ride of this seed reaches its destination";
  EXPECT_GT(at, 152);
  ASSERT_GE(on.states.size(), 4u);
  size_t most = 0;
  for (const json& st : on.states) most = std::max(most, st["cars"].size());
  ASSERT_GE(most, 28u) << "the city's thirty taxis are out (a few run dry and go)";
  RunSetup off;
  off.levelOfDetail = false;
  ExpectSameRun(on, Play(home_, "lod-off", off), "level of detail off");
}

TEST_F(LevelDeterminism, TwoThreadsPlayTheSameRunAsOne) {
  RunSetup one;
  one.crowds = 4;
  RunSetup two = one;
  two.workers = 2;
  const Played a = Play(home_, "one-thread", one);
  ASSERT_EQ(a.rc, 0);
  double at = 0;
  ASSERT_TRUE(Arrived(a, &at)) << "the ride with four crowds reaches its destination too";
  ExpectSameRun(a, Play(home_, "two-threads", two), "two worker threads");
}

TEST_F(LevelDeterminism, TheCrowdsDetailActingStillPlaysOneRunForAnyThreads) {
  // Made to act with thirty taxis: the far ones move every few frames, the run differs from the
  // plain one but stays the same run for one thread or two.
  RunSetup one;
  one.crowds = 4;
  one.crowdDetailFrom = 0;
  one.seconds = 420;  // this other run's ride ends at about 382 s
  RunSetup two = one;
  two.workers = 2;
  const Played a = Play(home_, "detail-one-thread", one);
  ASSERT_EQ(a.rc, 0);
  double at = 0;
  EXPECT_TRUE(Arrived(a, &at)) << "the taxi near the camera still brings the passenger there";
  ExpectSameRun(a, Play(home_, "detail-two-threads", two), "two worker threads, detail acting");
  // Far taxis drain their stores and place their markers only at their looks: still one run.
  RunSetup three = one;
  three.workers = 3;
  ExpectSameRun(a, Play(home_, "detail-three-threads", three), "three worker threads, detail acting");
  ExpectSameRun(a, Play(home_, "detail-again", one), "a re-run, detail acting");
  const Played plain = Play(home_, "plain", RunSetup{true, -1, 4, 1, one.seconds});
  bool differs = a.states.size() != plain.states.size();
  for (size_t i = 0; !differs && i < a.states.size(); ++i) differs = a.states[i]["cars"] != plain.states[i]["cars"];
  EXPECT_TRUE(differs) << "the far taxis were really left out of some steps";
}

}  // namespace
