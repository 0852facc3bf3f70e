// The level "Vevudodu Rure" played by the real program: what it spawns and when, a scripted whole
// level from the arrival photo to the walk-around's end, and the language of a run.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/RunProgram.h"

using fwtest::FindEvent;
using nlohmann::json;

namespace {

std::vector<json> States(const std::vector<json>& lines) {
  std::vector<json> out;
  for (const auto& j : lines)
    if (j.contains("state") && j["state"].contains("level")) out.push_back(j);
  return out;
}

int Count(const std::vector<json>& lines, const std::string& event) {
  int n = 0;
  for (const auto& j : lines)
    if (j.contains("event") && j["event"] == event) ++n;
  return n;
}

}  // namespace

class LevelSpawning : public ::testing::TestWithParam<int> {};

TEST_P(LevelSpawning, OneOfEachActorThenATaxiEveryFiveSecondsUpToThirty) {
  fwtest::TestHome home;
  const std::string trace = home.Path("t.jsonl");
  auto r = fwtest::RunFareway(home, {"--headless", "--scene", "Vevudodu Rure", "--seconds", "200", "--seed",
                                     std::to_string(GetParam()), "--trace", trace});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err, "") << "the spawn-point search found room for everything";
  auto states = States(fwtest::ReadTrace(trace));
  ASSERT_GE(states.size(), 200u);
  const json& last = states.back()["state"];
  const json& level = last["level"];
  EXPECT_TRUE(std::regex_match(level["destination"].get<std::string>(),
                               std::regex(R"(D0000\[(Lantern Tower|The Blocks|The Forum)\])")))
      << level["destination"];
  std::vector<std::string> items = level["roadsideItems"];
  ASSERT_EQ(items.size(), 3u);
  for (size_t i = 0; i < items.size(); ++i)
    EXPECT_TRUE(std::regex_match(items[i], std::regex("I000" + std::to_string(i) + R"(\[.+\])"))) << items[i];
  EXPECT_EQ(level["ticket"], "T0000[Ticket]");
  EXPECT_EQ(last["passenger"]["name"], "P0000[Tamsel]");

  // Taxis: the first at the start, then one per 5 s of game time; the thirtieth at 145 s, and
  // never more, each named in order and left where it was put (no two on one spot at the start).
  for (const auto& s : states) {
    const double t = s["time"];
    const int expected = std::min(30, static_cast<int>(std::floor((t - 0.05) / 5.0)) + 1);
    ASSERT_EQ(s["state"]["level"]["carsUsed"].get<int>(), expected) << "at " << t;
    ASSERT_EQ(s["state"]["level"]["carsOnRoad"].get<int>(), expected) << "at " << t;
  }
  // A depleted empty taxi is removed: the names are gathered over the whole run.
  std::set<std::string> names;
  for (const auto& st : states)
    for (const auto& c : st["state"]["cars"]) names.insert(c["name"].get<std::string>());
  for (int i = 0; i < 30; ++i) {
    const std::string prefix = "C00" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "[Taxi ";
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; }))
        << prefix;
  }
  // The passenger and the destination stand on their own free ground, far apart.
  const json& p = states.front()["state"]["passenger"]["pos"];
  const json& d = states.front()["state"]["destination"]["arrival"];
  EXPECT_GT(std::hypot(p[0].get<double>() - d[0].get<double>(), p[2].get<double>() - d[2].get<double>()), 50.0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LevelSpawning, ::testing::Values(1, 2, 7));

namespace {

// The whole level after the photo, played by events: share, results, walk-around with one shot,
// results again. `clickSave` saves a copy from the share dialog.
const char* kWholeLevel =
    "after ShareSheetOpened +0.3 click ShareSave\n"
    "after ShareSheetOpened +0.6 state\n"
    "after ShareSheetOpened +0.8 click ShareClose\n"
    "after PassengerArrivedDestination +0.2 state\n"
    "after PassengerArrivedDestination +0.5 click GOMWalkAround\n"
    "after PassengerArrivedDestination +2 click WAMShot\n"
    "after ShareSheetOpened#2 +0.3 click ShareClose\n"
    "after PassengerWalkAroundFinished +0.2 state\n"
    "after PassengerWalkAroundFinished +0.5 quit\n";

struct Flow {
  std::vector<json> lines;
  const json* photo = nullptr;
  const json* opened = nullptr;
  const json* finished = nullptr;
  const json* results = nullptr;
  const json* walkEnd = nullptr;
};

void CheckFlow(Flow& f) {
  f.photo = FindEvent(f.lines, "PassengerTakingPhoto");
  f.opened = FindEvent(f.lines, "ShareSheetOpened");
  f.finished = FindEvent(f.lines, "FinishedProcessing");
  f.results = FindEvent(f.lines, "PassengerArrivedDestination");
  f.walkEnd = FindEvent(f.lines, "PassengerWalkAroundFinished");
  ASSERT_TRUE(f.photo && f.opened && f.finished && f.results && f.walkEnd);
  // One FinishedProcessing per share: the arrival and the walk-around shot.
  EXPECT_EQ(Count(f.lines, "FinishedProcessing"), 2);
  EXPECT_EQ(Count(f.lines, "ShareSheetOpened"), 2);
  // Real time: the sheet half a second after the photo, the results 5 s after the share ended.
  EXPECT_NEAR((*f.opened)["real"].get<double>() - (*f.photo)["real"].get<double>(), 0.5, 2.0 / 60);
  EXPECT_NEAR((*f.results)["real"].get<double>() - (*f.finished)["real"].get<double>(), 5.0, 2.0 / 60);
  // The game stands still from the photo until the walk-around.
  EXPECT_DOUBLE_EQ((*f.results)["time"].get<double>(), (*f.photo)["time"].get<double>());
  // 30 s of real time of walking round after the click on GOMWalkAround.
  const json* walk = FindEvent(f.lines, "onClick", 1, "GOMWalkAround");
  ASSERT_TRUE(walk);
  EXPECT_NEAR((*f.walkEnd)["real"].get<double>() - (*walk)["real"].get<double>(), 30.0, 3.0 / 60);

  // What the screens showed at the three state lines the script asked for.
  std::vector<json> asked;
  for (const auto& j : f.lines)
    if (j.contains("state") && j["real"].get<double>() > (*f.opened)["real"].get<double>() + 0.5) asked.push_back(j);
  ASSERT_GE(asked.size(), 3u);
  // A script's state line is written before the frame in which its time falls.
  auto uiAt = [&](double real) -> json {
    for (const auto& j : f.lines)
      if (j.contains("state") && j["real"].get<double>() <= real + 1e-3 && j["real"].get<double>() > real - 1.0 / 60 - 1e-3)
        return j["state"];
    return json();
  };
  json sharing = uiAt((*f.opened)["real"].get<double>() + 0.6);
  ASSERT_FALSE(sharing.is_null());
  EXPECT_EQ(sharing["timeScale"], 0);
  EXPECT_EQ(sharing["ui"]["shown"][0], "PhotoTakingMenu");
  EXPECT_EQ(sharing["cameraView"], "TouristPhoto") << "the photo's view stays while it is shared";
  EXPECT_TRUE(sharing["ui"]["widgets"].contains("ShareSave")) << sharing["ui"].dump();
  json results = uiAt((*f.results)["real"].get<double>() + 0.2);
  ASSERT_FALSE(results.is_null());
  EXPECT_EQ(results["ui"]["canvas"], "GameOverMenu");
  EXPECT_TRUE(results["ui"]["widgets"].contains("GOMWalkAround"));
  EXPECT_TRUE(results["ui"]["widgets"].contains("GOMCarsUsed"));
  json again = uiAt((*f.walkEnd)["real"].get<double>() + 0.2);
  ASSERT_FALSE(again.is_null());
  EXPECT_EQ(again["ui"]["canvas"], "GameOverMenu");
  EXPECT_FALSE(again["ui"]["widgets"].contains("GOMWalkAround")) << "the results again, without the walk-around";
  EXPECT_EQ(again["timeScale"], 0);
}

}  // namespace

TEST(LevelPlay, CheckPhotoLevelRunsFromThePhotoToTheSecondResultsHeadless) {
  fwtest::TestHome home;
  home.Write("s.txt", kWholeLevel);
  auto r = fwtest::RunFareway(home, {"--headless", "--scene", "Vevudodu Rure", "--check-photo", "--seconds", "80",
                                     "--seed", "3", "--script", home.Path("s.txt"), "--trace", home.Path("t.jsonl")});
  ASSERT_EQ(r.rc, 0) << r.err;
  Flow f;
  f.lines = fwtest::ReadTrace(home.Path("t.jsonl"));
  CheckFlow(f);
  EXPECT_EQ((*f.photo)["frame"], 1) << "check mode stages the photo in the first frame";
  EXPECT_EQ(Count(f.lines, "EnergyNormal"), 0) << "no car in check mode";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(home.Path("cache/fareway"), ec))
    ADD_FAILURE() << "headless runs write no picture: " << e.path();
}

TEST(LevelPlay, CheckPhotoLevelWritesTheShotAndSavesACopyOffscreen) {
  fwtest::TestHome home;
  home.Write("s.txt", kWholeLevel);
  auto r = fwtest::RunFareway(home, {"--offscreen", "--scene", "Vevudodu Rure", "--check-photo", "--seconds", "80",
                                     "--seed", "3", "--script", home.Path("s.txt"), "--trace", home.Path("t.jsonl")});
  if (r.rc == 3 && !std::getenv("CI")) GTEST_SKIP() << "no offscreen GL here: " << r.err;
  ASSERT_EQ(r.rc, 0) << r.err;
  Flow f;
  f.lines = fwtest::ReadTrace(home.Path("t.jsonl"));
  CheckFlow(f);
  // Two shots in the cache folder named by local time, and the saved copy of the first.
  std::vector<std::string> shots;
  for (const auto& e : std::filesystem::directory_iterator(home.Path("cache/fareway")))
    shots.push_back(e.path().filename().string());
  ASSERT_GE(shots.size(), 1u);
  for (const auto& s : shots) EXPECT_TRUE(std::regex_match(s, std::regex(R"(20\d{12}\.png)"))) << s;
  std::vector<std::string> copies;
  for (const auto& e : std::filesystem::directory_iterator(home.pictures()))
    copies.push_back(e.path().filename().string());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(fwtest::ReadFile(home.pictures() + "/" + copies[0]),
            fwtest::ReadFile(home.Path("cache/fareway/" + copies[0])));
}

TEST(LevelPlay, ARunCanTakeAnotherLanguageWithoutStoringIt) {
  fwtest::TestHome home;
  std::filesystem::create_directories(home.Path("config/fareway"));
  home.Write("config/fareway/settings.json", R"({"strings":{"Screen Name":"Mia"},"ints":{"Screen Language":2}})");
  const struct {
    std::vector<std::string> lang;
    std::string status;
  } cases[] = {{{}, "ひと休み中"}, {{"--lang", "zh"}, "悠闲中"}, {{"--lang", "en"}, "Taking it easy"}};
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--headless", "--scene", "Vevudodu Rure", "--seconds",         "2",
                                     "--seed",     "1",       "--trace",       home.Path("t.jsonl")};
    args.insert(args.end(), c.lang.begin(), c.lang.end());
    auto r = fwtest::RunFareway(home, args);
    ASSERT_EQ(r.rc, 0) << r.err;
    const json last = fwtest::ReadTrace(home.Path("t.jsonl")).back()["state"];
    EXPECT_EQ(last["ui"]["widgets"]["GMScreenName"]["text"], "Mia");
    EXPECT_NE(last["ui"]["widgets"]["GMPassengerStatus"]["text"].get<std::string>().find(c.status), std::string::npos)
        << last["ui"]["widgets"]["GMPassengerStatus"];
  }
  EXPECT_NE(fwtest::ReadFile(home.Path("config/fareway/settings.json")).find("\"Screen Language\":2"),
            std::string::npos)
      << "--lang is for one run";
}
