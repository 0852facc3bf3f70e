// Runs the real program the way CI and the player do, and reads its trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

std::string Bin() {
  const char* b = std::getenv("FAREWAY_BIN");
  return b ? b : "fareway";
}

struct Result {
  int rc = -1;
  std::string err;
};

Result RunFareway(const std::string& args) {
  std::string errFile = ::testing::TempDir() + "fareway_err.txt";
  std::string cmd = Bin() + " " + args + " 2>" + errFile;
  int status = std::system(cmd.c_str());
  Result r;
  r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errFile);
  std::stringstream ss;
  ss << in.rdbuf();
  r.err = ss.str();
  return r;
}

std::vector<nlohmann::json> ReadTrace(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
  return out;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(Runner, SandboxDayNightTraceIsCompleteAndRepeatable) {
  const std::string t1 = ::testing::TempDir() + "sandbox1.jsonl", t2 = ::testing::TempDir() + "sandbox2.jsonl";
  ASSERT_EQ(RunFareway("--headless --scene Sandbox --seconds 130 --seed 5 --trace " + t1).rc, 0);
  ASSERT_EQ(RunFareway("--headless --scene Sandbox --seconds 130 --seed 5 --trace " + t2).rc, 0);
  EXPECT_EQ(Slurp(t1), Slurp(t2)) << "same seed, same trace";

  auto lines = ReadTrace(t1);
  // Per game day (60 s of game time), each sun event exactly once.
  std::map<std::string, std::map<int, int>> perDay;
  int maxFieldDays = 0, stateLines = 0;
  for (const auto& j : lines) {
    if (j.contains("event") && j["object"] == "Level") {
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
  EXPECT_GE(stateLines, 130);
  for (const char* ev : {"SunRise", "SunSet", "MidDay", "MidNight"}) {
    ASSERT_TRUE(perDay.count(ev)) << ev;
    for (int day = 0; day < 2; ++day) EXPECT_EQ(perDay[ev][day], 1) << ev << " on day " << day;
  }
}

TEST(Runner, BadInputGivesOneLineAndTheRightExitCode) {
  const std::string script = ::testing::TempDir() + "bad_script.txt";
  std::ofstream(script) << "at 1 tap 10 10\nat two key escape\n";
  struct Case {
    std::string args;
    int rc;
    std::string mentions;
  } cases[] = {
      {"--headless --scene Nowhere --frames 2", 2, "Nowhere"},
      {"--headless --frames 2 --script " + script, 2, ":2:"},
      {"--headless --frames 2 --script /nonexistent/script.txt", 2, "script"},
      {"--headless", 2, "--frames"},
      {"--frobnicate", 2, "--frobnicate"},
  };
  for (const auto& c : cases) {
    Result r = RunFareway(c.args);
    EXPECT_EQ(r.rc, c.rc) << c.args;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << " said: " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << " said: " << r.err;
  }
}

TEST(Runner, MissingDevicesExitWithCodeThreeAndOneLine) {
  struct Case {
    std::string env, args, mentions;
  } cases[] = {
      {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--frames 3", "xvfb-run"},
      {"env LIBGL_DRIVERS_PATH=/nonexistent", "--offscreen --frames 3", "offscreen"},
  };
  for (const auto& c : cases) {
    std::string errFile = ::testing::TempDir() + "fareway_dev_err.txt";
    int status = std::system((c.env + " " + Bin() + " " + c.args + " 2>" + errFile).c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << c.args;
    std::string err = Slurp(errFile);
    EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

TEST(Runner, DataFolderUrlThatDoesNotAnswerLetsTheGameGoOn) {
  // Port 9 on loopback: nothing listens there, the request fails at once.
  Result r = RunFareway("--headless --scene Sandbox --frames 120 --data http://127.0.0.1:9/assets");
  EXPECT_EQ(r.rc, 0);
  EXPECT_FALSE(r.err.empty()) << "the failed download is reported";
}

TEST(Runner, ScriptedClickReachesTheButton) {
  const std::string script = ::testing::TempDir() + "click.txt", trace = ::testing::TempDir() + "click.jsonl";
  std::ofstream(script) << "at 0.5 click \"Next View\"\nat 1.0 tap 92 104\nat 1.5 quit\n";
  ASSERT_EQ(RunFareway("--headless --scene Sandbox --seconds 5 --script " + script + " --trace " + trace).rc, 0);
  int clicks = 0;
  double lastReal = 0;
  for (const auto& j : ReadTrace(trace)) {
    if (j.contains("event") && j["event"] == "onClick" && j["object"] == "Next View") ++clicks;
    lastReal = j["real"].get<double>();
  }
  EXPECT_EQ(clicks, 2) << "once by name, once by a tap on its rectangle";
  EXPECT_LT(lastReal, 2.0) << "quit ends the run";
}
