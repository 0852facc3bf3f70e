// The test city run as the player runs it: cars wander for ten minutes, and a tap takes the
// passenger on a whole ride. Reads the headless trace.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppProcess.h"

namespace {

using apptest::ReadTrace;

// One car's samples over the run. The four vectors grow together, so index i means the same trace
// line in each of them.
struct CarTrack {
  std::vector<double> real;
  std::vector<std::array<double, 3>> pos;
  std::vector<bool> stopped;
  std::vector<double> energy;
};

}  // namespace

class CityWandering : public ::testing::TestWithParam<int> {};

// Replays ten minutes of city traffic for one seed, gathers a track per car from the trace, then
// checks each track for distance, standing still and staying within bounds.
TEST_P(CityWandering, EveryCarKeepsWanderingInsideTheCity) {
  const int seed = GetParam();
  apptest::TempHome home;
  const std::string trace = home.Path("city.jsonl");
  auto run = apptest::Run(home, {"--headless", "--scene", "City", "--seconds", "600", "--seed", std::to_string(seed), "--trace", trace});
  ASSERT_EQ(run.rc, 0) << run.err;
  std::map<std::string, CarTrack> cars;
  for (const auto& j : ReadTrace(trace)) {
    // Other trace lines, such as events, carry no car state.
    if (!j.contains("state") || !j["state"].contains("cars")) continue;
    double real = j["real"];
    for (const auto& c : j["state"]["cars"]) {
      // The first sighting of a name creates its empty track.
      CarTrack& t = cars[c["name"]];
      t.real.push_back(real);
      t.pos.push_back({c["pos"][0], c["pos"][1], c["pos"][2]});
      t.stopped.push_back(c["stopped"]);
      t.energy.push_back(c["energy"]);
    }
  }
  // Stops the test when cars are missing; otherwise an empty map would skip the loop and pass. A
  // track in the map has at least one sample, so front() and back() below are valid.
  ASSERT_EQ(cars.size(), 30u);
  for (const auto& [name, t] : cars) {
    // `stillSince` is the time of the last sample at which the car moved or was properly stopped.
    double covered = 0, stillSince = t.real.front(), longestStill = 0;
    for (size_t i = 1; i < t.pos.size(); ++i) {
      // Only x and z count, so a change of height is not taken for driving.
      double dx = t.pos[i][0] - t.pos[i - 1][0], dz = t.pos[i][2] - t.pos[i - 1][2];
      double d = std::sqrt(dx * dx + dz * dz);
      covered += d;
      // Standing without being stopped (a car stuck on the mesh) must not last.
      if (d > 0.05 || t.stopped[i]) stillSince = t.real[i];
      // Example: last moved at 100 s and still unmoved at 121 s gives 21, which exceeds the limit
      // of 20. A moving or stopped sample has just reset the start, so it adds 0.
      longestStill = std::max(longestStill, t.real[i] - stillSince);
      // The city spans 50 to 550 on both axes; 3 units of slack allow 47 to 553.
      EXPECT_GE(t.pos[i][0], 50 - 3) << name;
      EXPECT_LE(t.pos[i][0], 550 + 3) << name;
      EXPECT_GE(t.pos[i][2], 50 - 3) << name;
      EXPECT_LE(t.pos[i][2], 550 + 3) << name;
    }
    // A car out of energy is excused from the distance check only.
    bool ranOut = t.energy.back() <= 0;
    if (!ranOut) EXPECT_GE(covered, 1000) << name << " (seed " << seed << ")";
    EXPECT_LE(longestStill, 20.0) << name << " stood still while not stopped (seed " << seed << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CityWandering, ::testing::Values(1, 2, 3));

TEST(CityRide, ATapTakesThePassengerToADestination) {
  apptest::TempHome home;
  const std::string script = home.Path("ride.txt"), trace = home.Path("ride.jsonl");
  // A tap in the lower part of the screen while the passenger idles calls a car.
  home.Write("ride.txt", "at 2 tap 640 600\n");
  auto run = apptest::Run(home, {"--headless", "--scene", "City", "--seconds", "400", "--seed", "4", "--script", script, "--trace", trace});
  ASSERT_EQ(run.rc, 0) << run.err;
  // Must appear in this order, though other events may come between them.
  const std::vector<std::string> wanted = {"MetForHireCar", "PulledUp", "ArrivedWaitingPoint", "BoardedCar",
                                           "FoundDestination", "GotOffCar", "ArrivedDestination"};
  size_t next = 0;
  std::vector<std::string> statuses;
  for (const auto& j : ReadTrace(trace)) {
    // The size check comes before the lookup, so nothing is read past the end once all are found.
    if (j.contains("event") && next < wanted.size() && j["event"] == wanted[next]) ++next;
    if (j.contains("state") && j["state"].contains("passenger")) {
      std::string st = j["state"]["passenger"]["status"];
      // Keeps changes only: Idling, Idling, WaitingCar is stored as Idling, WaitingCar.
      if (statuses.empty() || statuses.back() != st) statuses.push_back(st);
    }
  }
  EXPECT_EQ(next, wanted.size()) << "got as far as " << (next < wanted.size() ? wanted[next] : "the end");
  // The passenger's statuses follow the ride.
  std::vector<std::string> order = {"Idling", "WaitingCar", "RidingCar", "ArrivedDestination"};
  // Matched as a subsequence too, so extra statuses in between do no harm.
  size_t k = 0;
  for (const auto& s : statuses)
    if (k < order.size() && s == order[k]) ++k;
  EXPECT_EQ(k, order.size()) << "statuses seen: " << ::testing::PrintToString(statuses);
}
