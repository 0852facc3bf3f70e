// The real level played by the program with a real ride: a tap calls a taxi, the ride ends at the
// destination and the whole flow after the photo follows; a seed plays the same run headless and
// offscreen; the taxis keep wandering inside the city over long runs.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/RunProgram.h"

using fwtest::FindEvent;
using nlohmann::json;

namespace {

// The ride of this seed reaches its destination in well under the run's length (found by trying
// seeds; the run stops at the script's quit).
constexpr const char* kRideSeed = "4";

const char* kRide =
    "at 2 tap 640 520\n"
    "after ShareSheetOpened +0.3 click ShareClose\n"
    "after PassengerArrivedDestination +0.3 state\n"
    "after PassengerArrivedDestination +0.5 click GOMWalkAround\n"
    "after PassengerArrivedDestination +2 click WAMShot\n"
    "after ShareSheetOpened#2 +0.3 click ShareClose\n"
    "after PassengerWalkAroundFinished +0.3 state\n"
    "after PassengerWalkAroundFinished +0.5 quit\n";

std::vector<std::string> PassengerStatuses(const std::vector<json>& lines) {
  std::vector<std::string> out;
  for (const auto& j : lines)
    if (j.contains("state") && j["state"].contains("passenger")) {
      const std::string st = j["state"]["passenger"]["status"];
      if (out.empty() || out.back() != st) out.push_back(st);
    }
  return out;
}

}  // namespace

TEST(LevelRide, ATapOnTheCityTakesThePassengerToTheDestinationAndThroughTheResults) {
  fwtest::TestHome home;
  home.Write("s.txt", kRide);
  auto r = fwtest::RunFareway(home, {"--scene", "Vevudodu Rure", "--headless", "--seconds", "400", "--seed", kRideSeed,
                                     "--script", home.Path("s.txt"), "--trace", home.Path("t.jsonl")});
  ASSERT_EQ(r.rc, 0) << r.err;
  const auto lines = fwtest::ReadTrace(home.Path("t.jsonl"));
  // The ride's steps in order, then the photo, the share and the results.
  const std::vector<std::string> wanted = {"MetForHireCar",     "PulledUp",          "BoardedCar",
                                           "GotOffCar",         "ArrivedDestination", "PassengerTakingPhoto",
                                           "ShareSheetOpened",  "FinishedProcessing", "PassengerArrivedDestination",
                                           "ShareSheetOpened",  "FinishedProcessing", "PassengerWalkAroundFinished"};
  size_t next = 0;
  for (const auto& j : lines)
    if (j.contains("event") && next < wanted.size() && j["event"] == wanted[next]) ++next;
  ASSERT_EQ(next, wanted.size()) << "got as far as " << (next < wanted.size() ? wanted[next] : "the end");
  const json* photo = FindEvent(lines, "PassengerTakingPhoto");
  const json* results = FindEvent(lines, "PassengerArrivedDestination");
  const json* tap = FindEvent(lines, "BoardedCar");
  ASSERT_TRUE(photo && results && tap);
  EXPECT_LT((*photo)["time"].get<double>(), 300) << "the ride ends well inside the run";
  EXPECT_DOUBLE_EQ((*results)["time"].get<double>(), (*photo)["time"].get<double>()) << "the game stands still";

  const std::vector<std::string> order = {"Idling", "WaitingCar", "RidingCar", "ArrivedDestination"};
  const auto statuses = PassengerStatuses(lines);
  size_t k = 0;
  for (const auto& s : statuses)
    if (k < order.size() && s == order[k]) ++k;
  EXPECT_EQ(k, order.size()) << "statuses seen: " << ::testing::PrintToString(statuses);

  // The results count the taxi ridden, and the second results have no walk-around button.
  json first, last;
  for (const auto& j : lines)
    if (j.contains("state") && j["state"]["ui"]["canvas"] == "GameOverMenu") (first.is_null() ? first : last) = j["state"];
  ASSERT_FALSE(first.is_null());
  ASSERT_FALSE(last.is_null());
  EXPECT_EQ(first["level"]["carsRidden"], 1);
  EXPECT_TRUE(first["ui"]["widgets"].contains("GOMWalkAround"));
  EXPECT_FALSE(last["ui"]["widgets"].contains("GOMWalkAround"));
}

// Headless and offscreen runs of one seed and script raise the same events at the same frames.
TEST(LevelRide, ASeedPlaysTheSameRunHeadlessAndOffscreen) {
  fwtest::TestHome home;
  home.Write("s.txt", "at 2 tap 640 520\nat 20 click GMShuffleCameraView\n");
  using Line = std::tuple<long long, std::string, std::string>;
  std::map<std::string, std::vector<Line>> events;
  std::map<std::string, json> lastState;
  for (const std::string mode : {"--headless", "--offscreen"}) {
    const std::string trace = home.Path(mode.substr(2) + ".jsonl");
    auto r = fwtest::RunFareway(home, {"--scene", "Vevudodu Rure", mode, "--seconds", "40", "--seed", "5", "--script",
                                       home.Path("s.txt"), "--trace", trace});
    if (mode == "--offscreen" && r.rc == 3 && !std::getenv("CI")) GTEST_SKIP() << "no offscreen GL here: " << r.err;
    ASSERT_EQ(r.rc, 0) << mode << ": " << r.err;
    for (const auto& j : fwtest::ReadTrace(trace)) {
      if (j.contains("event")) events[mode].emplace_back(j["frame"].get<long long>(), j["event"], j["object"]);
      if (j.contains("state")) lastState[mode] = j["state"];
    }
  }
  const auto& h = events["--headless"];
  const auto& o = events["--offscreen"];
  ASSERT_GT(h.size(), 50u) << "the run raised the events of a ride in progress";
  const auto diff = std::mismatch(h.begin(), h.end(), o.begin(), o.end());
  if (diff.first != h.end() || diff.second != o.end()) {
    auto show = [](const std::vector<Line>& v, std::vector<Line>::const_iterator it) {
      if (it == v.end()) return std::string("(the end)");
      return std::to_string(std::get<0>(*it)) + " " + std::get<1>(*it) + " " + std::get<2>(*it);
    };
    ADD_FAILURE() << "first difference: headless " << show(h, diff.first) << " / offscreen " << show(o, diff.second);
  }
  // Where everyone is at the end agrees too.
  const json& hs = lastState["--headless"];
  const json& os = lastState["--offscreen"];
  EXPECT_EQ(hs["passenger"]["pos"], os["passenger"]["pos"]);
  EXPECT_EQ(hs["passenger"]["status"], os["passenger"]["status"]);
  ASSERT_EQ(hs["cars"].size(), os["cars"].size());
  for (size_t i = 0; i < hs["cars"].size(); ++i) EXPECT_EQ(hs["cars"][i]["pos"], os["cars"][i]["pos"]) << hs["cars"][i]["name"];
}

namespace {

struct CarTrack {
  std::vector<double> time;
  std::vector<std::array<double, 3>> pos;
  std::vector<bool> stopped;
  std::vector<double> energy;
};

}  // namespace

class LevelWandering : public ::testing::TestWithParam<int> {};

// Over ten minutes nobody taps: every taxi wanders inside the city's inner area from the moment it
// comes, none stands still for long unless stopped, and one that keeps its energy covers ground.
TEST_P(LevelWandering, EveryTaxiKeepsWanderingInsideTheCity) {
  const int seed = GetParam();
  fwtest::TestHome home;
  const std::string trace = home.Path("t.jsonl");
  auto r = fwtest::RunFareway(home, {"--scene", "Vevudodu Rure", "--headless", "--seconds", "600", "--seed",
                                     std::to_string(seed), "--trace", trace});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::map<std::string, CarTrack> cars;
  for (const auto& j : fwtest::ReadTrace(trace)) {
    if (!j.contains("state") || !j["state"].contains("cars")) continue;
    const double t = j["time"];
    for (const auto& c : j["state"]["cars"]) {
      CarTrack& track = cars[c["name"]];
      track.time.push_back(t);
      track.pos.push_back({c["pos"][0], c["pos"][1], c["pos"][2]});
      track.stopped.push_back(c["stopped"]);
      track.energy.push_back(c["energy"]);
    }
  }
  ASSERT_EQ(cars.size(), 30u);
  for (const auto& [name, t] : cars) {
    double covered = 0, stillSince = t.time.front(), longestStill = 0;
    for (size_t i = 1; i < t.pos.size(); ++i) {
      const double dx = t.pos[i][0] - t.pos[i - 1][0], dz = t.pos[i][2] - t.pos[i - 1][2];
      const double d = std::sqrt(dx * dx + dz * dz);
      covered += d;
      if (d > 0.05 || t.stopped[i]) stillSince = t.time[i];
      longestStill = std::max(longestStill, t.time[i] - stillSince);
      EXPECT_GE(t.pos[i][0], 50 - 3) << name;
      EXPECT_LE(t.pos[i][0], 550 + 3) << name;
      EXPECT_GE(t.pos[i][2], 50 - 3) << name;
      EXPECT_LE(t.pos[i][2], 550 + 3) << name;
    }
    // At about 12 units per second a taxi on the road for minutes covers thousands of units; one
    // caught on a building or boxed in does not. A taxi that ran dry stops short of that.
    const double onRoad = t.time.back() - t.time.front();
    if (t.energy.back() > 0 && onRoad > 300) {
      EXPECT_GE(covered, 1000) << name << " (seed " << seed << ")";
    }
    EXPECT_LE(longestStill, 20.0) << name << " stood still while not stopped (seed " << seed << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, LevelWandering, ::testing::Values(1, 2, 3));
