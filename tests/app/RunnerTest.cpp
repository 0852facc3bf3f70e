// Runs the real program the way CI and the player do, and reads its trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunProgram.h"
#include "support/TestHome.h"

using fwtest::ReadFile;
using fwtest::ReadTrace;
using fwtest::RunFareway;
using fwtest::RunResult;

// At 60 s a day, 130 s hold days 0 and 1 in full and 10 s of day 2. That is why the events are
// counted for the first two days only, while `fieldDays` must still reach 2.
TEST(Runner, SandboxDayNightTraceIsCompleteAndRepeatable) {
  fwtest::TestHome home;
  const std::string t1 = home / "sandbox1.jsonl", t2 = home / "sandbox2.jsonl";
  const std::vector<std::string> args = {"--headless", "--scene", "Sandbox", "--seconds", "130", "--seed", "5", "--trace"};
  // The path is appended right behind `--trace`, so that option has to stay last in `args`.
  auto with = [&](const std::string& t) {
    std::vector<std::string> a = args;
    a.push_back(t);
    return a;
  };
  ASSERT_EQ(RunFareway(with(t1), home.dir()).rc, 0);
  ASSERT_EQ(RunFareway(with(t2), home.dir()).rc, 0);
  // The whole files are compared, and the two runs write to different paths. Anything in the trace
  // that varies from run to run, such as a wall-clock date or its own path, would fail here.
  EXPECT_EQ(ReadFile(t1), ReadFile(t2)) << "same seed, same trace";

  auto lines = ReadTrace(t1);
  // Per game day (60 s of game time), each sun event exactly once.
  std::map<std::string, std::map<int, int>> perDay;
  int maxFieldDays = 0, stateLines = 0;
  for (const auto& j : lines) {
    if (j.contains("event") && j["object"] == "Level") {
      // The cast drops the fraction: an event at 75 s gives 1.25 and counts for day 1.
      int day = static_cast<int>(j["time"].get<double>() / 60.0);
      perDay[j["event"]][day]++;
    }
    if (j.contains("state")) {
      ++stateLines;
      const auto& s = j["state"];
      ASSERT_TRUE(s.contains("solarAltitude"));
      ASSERT_TRUE(s.contains("solarAzimuth"));
      ASSERT_TRUE(s.contains("timeScale"));
      ASSERT_TRUE(s.contains("daySection"));
      maxFieldDays = std::max(maxFieldDays, s["fieldDays"].get<int>());
    }
  }
  EXPECT_GE(maxFieldDays, 2);
  // In a run of 130 s this asks for one state line a second on average.
  EXPECT_GE(stateLines, 130);
  for (const char* ev : {"SunRise", "SunSet", "MidDay", "MidNight"}) {
    // Looked up with `count` first, since `perDay[ev]` would add an empty entry. A day without the
    // event then reads as 0 and fails the comparison with 1.
    ASSERT_TRUE(perDay.count(ev)) << ev;
    for (int day = 0; day < 2; ++day) EXPECT_EQ(perDay[ev][day], 1) << ev << " on day " << day;
  }
}

// Covers an unknown scene, a script with a bad line, a script that is not there, a missing run
// length and an unknown option. All five end with code 2.
TEST(Runner, BadInputGivesOneLineAndTheRightExitCode) {
  fwtest::TestHome home;
  const std::string script = home / "bad_script.txt";
  // The first line is good and the second has a word for its time, so the message must hold `:2:`.
  std::ofstream(script) << "at 1 tap 10 10\nat two key escape\n";
  struct Case {
    std::vector<std::string> args;
    int rc;
    std::string mentions;
  } cases[] = {
      {{"--headless", "--scene", "Nowhere", "--frames", "2"}, 2, "Nowhere"},
      {{"--headless", "--frames", "2", "--script", script}, 2, ":2:"},
      {{"--headless", "--frames", "2", "--script", "/nonexistent/script.txt"}, 2, "script"},
      {{"--headless"}, 2, "--frames"},
      {{"--frobnicate"}, 2, "--frobnicate"},
  };
  for (const auto& c : cases) {
    const std::string shown = ::testing::PrintToString(c.args);
    RunResult r = RunFareway(c.args, home.dir());
    EXPECT_EQ(r.rc, c.rc) << shown;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << shown << " said: " << r.err;
    // Exactly one newline means one finished line: an unended message would count 0, extra output
    // 2 or more.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << " said: " << r.err;
  }
}

// Code 3 stands for a machine without the display or GL a run needs, as opposed to 2 for bad
// input. The picture test relies on it to tell a missing GL from a real failure, so the two must
// not be mixed.
TEST(Runner, MissingDevicesExitWithCodeThreeAndOneLine) {
  fwtest::TestHome home;
  struct Case {
    fwtest::EnvChanges env;
    std::vector<std::string> args;
    std::string mentions;
  } cases[] = {
      {{{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}},
       {"--frames", "3"},
       "xvfb-run"},
      {{{"LIBGL_DRIVERS_PATH", "/nonexistent"}}, {"--offscreen", "--frames", "3"}, "offscreen"},
  };
  for (const auto& c : cases) {
    RunResult r = RunFareway(c.args, home.dir(), c.env);
    EXPECT_EQ(r.rc, 3) << c.args[0];
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// Code 4 keeps a lost picture apart from bad input (2) and a missing device (3). The message must
// name the full path that could not be written.
TEST(Runner, AScreenshotThatCannotBeWrittenHasAnExitCodeOfItsOwn) {
  fwtest::TestHome home;
  // A file where the picture's folder should be: no one can write there, root neither.
  const std::string blocker = home.dir() / "blocker";
  std::ofstream(blocker) << "x";
  const std::string shot = blocker + "/shot.png";
  RunResult r = RunFareway({"--offscreen", "--scene", "Sandbox", "--frames", "2", "--screenshot", shot}, home.dir());
  EXPECT_EQ(r.rc, 4) << r.err;
  EXPECT_EQ(r.err.rfind("fareway: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(shot), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// A failed download is reported but is not fatal: the exit code stays 0 and the frames run on to
// the end.
TEST(Runner, DataFolderUrlThatDoesNotAnswerLetsTheGameGoOn) {
  fwtest::TestHome home;
  const std::string trace = home / "data.jsonl";
  // Port 9 on loopback: nothing listens there, the request fails at once.
  const std::string url = "http://127.0.0.1:9/assets";
  RunResult r = RunFareway({"--headless", "--scene", "Sandbox", "--frames", "120", "--data", url, "--trace", trace},
                           home.dir());
  EXPECT_EQ(r.rc, 0);
  std::vector<std::string> failures;
  // Starts at -1 so that a trace without frame lines fails the check below.
  long long lastFrame = -1;
  for (const auto& j : ReadTrace(trace)) {
    if (j.contains("webFailure")) failures.push_back(j["webFailure"]);
    if (j.contains("frame")) lastFrame = std::max(lastFrame, j["frame"].get<long long>());
  }
  ASSERT_EQ(failures.size(), 1u) << "the failed download is in the trace once; stderr: " << r.err;
  // The entry starts with the URL that was asked for, which is the `--data` value, a slash and the
  // file's path.
  EXPECT_EQ(failures[0].rfind(url + "/", 0), 0u) << failures[0];
  EXPECT_GE(lastFrame, 120) << "the run went on to its end";
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("fareway: GET " + url), std::string::npos) << r.err;
}

// The button is clicked by name at 0.5 s and by position at 1.0 s, and both must raise the same
// `onClick`. The tap goes to the middle of its rectangle: 12 + 160 / 2 = 92 and 86 + 36 / 2 = 104.
TEST(Runner, ScriptedClickReachesTheButton) {
  fwtest::TestHome home;
  const std::string script = home / "click.txt", trace = home / "click.jsonl";
  std::ofstream(script) << "at 0.5 click \"Next View\"\nat 1.0 tap 92 104\nat 1.5 quit\n";
  ASSERT_EQ(RunFareway({"--headless", "--scene", "Sandbox", "--seconds", "5", "--script", script, "--trace", trace},
                       home.dir())
                .rc,
            0);
  int clicks = 0;
  double lastReal = 0;
  for (const auto& j : ReadTrace(trace)) {
    if (j.contains("event") && j["event"] == "onClick" && j["object"] == "Next View") ++clicks;
    // Overwritten line by line, so it ends as the time of the last line. With `quit` at 1.5 that
    // stays below 2.0, though the run was allowed 5 s.
    lastReal = j["real"].get<double>();
  }
  EXPECT_EQ(clicks, 2) << "once by name, once by a tap on its rectangle";
  EXPECT_LT(lastReal, 2.0) << "quit ends the run";
}
