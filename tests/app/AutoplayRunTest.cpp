// The autopilot plays the level the way a player does: it calls taxis with taps, rides to the
// destination, closes the share sheet, takes one walk-around shot and quits or restarts at the
// results; from the first scene it gets through the welcome flow by its widgets.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "support/RunProgram.h"

using fwtest::FindEvent;
using nlohmann::json;

namespace {

int CountEvents(const std::vector<json>& lines, const std::string& name) {
  int n = 0;
  for (const auto& j : lines)
    if (j.contains("event") && j["event"] == name) ++n;
  return n;
}

// The events of a whole level run, in order.
const std::vector<std::string> kLevelRun = {
    "MetForHireCar",     "BoardedCar",         "ArrivedDestination",          "PassengerTakingPhoto",
    "ShareSheetOpened",  "FinishedProcessing", "PassengerArrivedDestination", "ShareSheetOpened",
    "FinishedProcessing", "PassengerWalkAroundFinished"};

size_t StepsInOrder(const std::vector<json>& lines, const std::vector<std::string>& wanted) {
  size_t next = 0;
  for (const auto& j : lines)
    if (j.contains("event") && next < wanted.size() && j["event"] == wanted[next]) ++next;
  return next;
}

struct PilotCase {
  const char* seed;
  const char* size;
};

class AutoplayLevel : public ::testing::TestWithParam<PilotCase> {};

}  // namespace

TEST(AutoplayOptions, TakeLevelsOnlyWithTheAutopilotAndNeedNoLength) {
  using fw::app::ParseOptions;
  std::string err;
  auto o = ParseOptions({"--headless", "--autoplay", "--levels", "3"}, err);
  ASSERT_TRUE(o) << err;
  EXPECT_TRUE(o->autoplay);
  EXPECT_EQ(o->levels, 3);
  const std::vector<std::vector<std::string>> bad = {
      {"--headless", "--seconds", "5", "--levels", "3"},  // no pilot to play them
      {"--autoplay", "--levels", "0"},
      {"--autoplay", "--levels", "x"},
      {"--autoplay", "--levels", "2.5"},
      {"--autoplay", "--levels", "99999999999"},
      {"--autoplay", "--levels"},
      {"--headless"},  // without the pilot an unattended run still needs its length
  };
  for (const auto& args : bad) {
    err.clear();
    EXPECT_FALSE(ParseOptions(args, err)) << args.back();
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(err.find('\n'), std::string::npos);
  }
}

// The pilot reaches the destination and goes through the photo, the walk-around and its shot,
// then quits on its own before the run's length (a generous one: how long a ride takes depends
// on how the taxis wander); at another screen size too (its taps
// follow the widgets and the screen).
TEST_P(AutoplayLevel, PlaysTheLevelThroughAndQuits) {
  fwtest::TestHome home;
  const PilotCase c = GetParam();
  auto r = fwtest::RunFareway(home, {"--headless", "--autoplay", "--scene", "Vevudodu Rure", "--seconds", "1500",
                                     "--seed", c.seed, "--size", c.size, "--trace", home.Path("t.jsonl")});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const auto lines = fwtest::ReadTrace(home.Path("t.jsonl"));
  const size_t steps = StepsInOrder(lines, kLevelRun);
  ASSERT_EQ(steps, kLevelRun.size()) << "got as far as " << (steps < kLevelRun.size() ? kLevelRun[steps] : "");
  ASSERT_FALSE(lines.empty());
  EXPECT_LT(lines.back()["frame"].get<long long>(), 1500 * 60 - 60) << "the pilot quit at the results";
  EXPECT_NE(r.out.find("autoplay: level 1 of 1: arrived after "), std::string::npos) << r.out;
  // It tells its decisions in the trace, sparingly.
  int notes = 0;
  for (const auto& j : lines)
    if (j.contains("autopilot")) ++notes;
  EXPECT_GT(notes, 5);
  EXPECT_LT(notes, 200);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoplayLevel,
                         ::testing::Values(PilotCase{"19", "1280x720"}, PilotCase{"4", "1280x720"},
                                           PilotCase{"16", "960x540"}));

// From the first scene on a first run: the setup, the title and the instructions are answered by
// their widgets, then two level runs follow through the results' restart in one process.
TEST(Autoplay, FromTheWelcomeScenePlaysLevelsBackToBack) {
  fwtest::TestHome home;
  auto r = fwtest::RunFareway(home, {"--headless", "--autoplay", "--levels", "2", "--seed", "9", "--seconds", "3000",
                                     "--trace", home.Path("t.jsonl")});
  ASSERT_EQ(r.rc, 0) << r.err;
  const auto lines = fwtest::ReadTrace(home.Path("t.jsonl"));
  EXPECT_EQ(CountEvents(lines, "ArrivedDestination"), 2);
  EXPECT_EQ(CountEvents(lines, "PassengerWalkAroundFinished"), 2);
  EXPECT_NE(r.out.find("autoplay: level 1 of 2: arrived after "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("autoplay: level 2 of 2: arrived after "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("peak RSS "), std::string::npos);
  // The screen name typed in the setup is the player's on the level's HUD.
  bool named = false;
  for (const auto& j : lines)
    if (j.contains("state") && j["state"]["ui"]["widgets"].contains("GMScreenName"))
      named = named || j["state"]["ui"]["widgets"]["GMScreenName"]["text"] == "Autopilot";
  EXPECT_TRUE(named);
  EXPECT_LT(lines.back()["frame"].get<long long>(), 3000 * 60 - 60) << "it quit after the second";
}
