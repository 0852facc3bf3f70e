// Faults the program once passed over in silence: a data folder that is not there, a language
// file that is missing or served with an error, a script naming a widget the scene lacks, a trace
// that cannot be written. Each is told in one "fareway: ..." line, and what cannot be done ends
// with its exit code.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/HttpServer.h"
#include "support/RunProgram.h"

namespace {

int LineCount(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

struct Case {
  const char* what;
  std::vector<std::string> args;  // "HOME/" at the start of an argument: a path in the test's home
  int rc;
  std::vector<std::string> says;  // each in the one stderr line (none: stderr stays empty)
};

void RunCases(const fwtest::TestHome& home, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(a.rfind("HOME/", 0) == 0 ? home.Path(a.substr(5)) : a);
    auto r = fwtest::RunFareway(home, args);
    EXPECT_EQ(r.rc, c.rc) << r.err;
    if (c.says.empty()) {
      EXPECT_EQ(r.err, "");
      continue;
    }
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    EXPECT_EQ(r.err.rfind("fareway: ", 0), 0u) << r.err;
    for (const std::string& s : c.says) EXPECT_NE(r.err.find(s), std::string::npos) << s << " in " << r.err;
  }
}

}  // namespace

TEST(SilentFaults, DataFoldersThatAreNotThereAreBadArguments) {
  fwtest::TestHome home;
  home.Write("file", "a file, not a folder\n");
  std::filesystem::create_directories(home.Path("empty"));
  std::filesystem::create_directories(home.Path("onlyzh"));
  const char* assets = std::getenv("FAREWAY_ASSETS");
  ASSERT_TRUE(assets) << "set by the test driver";
  std::filesystem::copy_file(std::filesystem::path(assets) / "Fareway_zh.json", home.Path("onlyzh/Fareway_zh.json"));
  const std::vector<std::string> level = {"--headless", "--scene", "Vevudodu Rure", "--seconds", "2", "--data"};
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> a = level;
    a.insert(a.end(), tail.begin(), tail.end());
    return a;
  };
  RunCases(home, {
                     {"a missing folder", with({"HOME/nowhere"}), 2, {"--data", "nowhere", "No such file"}},
                     {"a regular file", with({"HOME/file"}), 2, {"--data", "is not a folder"}},
                     {"an empty name", with({""}), 2, {"--data needs a folder"}},
                     // A folder without the language file: said once, the level runs on.
                     {"no language file", with({"HOME/empty"}), 0, {"no language file", "Fareway_en.json"}},
                     {"not the chosen language", with({"HOME/onlyzh", "--lang", "jp"}), 0, {"Fareway_jp.json"}},
                     {"the chosen language is there", with({"HOME/onlyzh", "--lang", "zh"}), 0, {}},
                 });
}

TEST(SilentFaults, AScriptNamingAWidgetTheSceneLacksStopsThere) {
  fwtest::TestHome home;
  struct Line {
    const char* text;
    const char* says;
  } lines[] = {
      {"at 0.5 click Nowhere", "click: no button or toggle named \"Nowhere\""},
      {"at 0.5 type Nowhere Mia", "type: no input field named \"Nowhere\""},
      {"at 0.5 select Nowhere 1", "select: no drop-down named \"Nowhere\""},
      {"at 0.5 toggle Nowhere on", "toggle: no toggle named \"Nowhere\""},
      // A widget of another kind is not the one the command needs.
      {"at 0.5 type \"Next View\" x", "type: no input field named \"Next View\""},
      {"at 0.5 toggle \"Next View\" on", "toggle: no toggle named \"Next View\""},
  };
  std::vector<Case> cases;
  int n = 0;
  for (const Line& l : lines) {
    const std::string name = "s" + std::to_string(n++) + ".txt";
    // The first line is fine; the bad one is the second, and nothing after it runs.
    home.Write(name, std::string("at 0.2 click \"Next View\"\n") + l.text + "\nat 1 state\n");
    cases.push_back({l.text,
                     {"--headless", "--scene", "Sandbox", "--seconds", "3", "--script", "HOME/" + name, "--trace",
                      "HOME/" + name + ".jsonl"},
                     2,
                     {name + ":2: ", l.says}});
  }
  RunCases(home, cases);
  // The script stopped at the bad line: the run ended there, without the state it asked for later.
  const auto trace = fwtest::ReadTrace(home.Path("s0.txt.jsonl"));
  ASSERT_FALSE(trace.empty());
  EXPECT_TRUE(fwtest::FindEvent(trace, "onClick", 1, "Next View"));
  EXPECT_LT(trace.back()["real"].get<double>(), 0.6);
}

TEST(SilentFaults, ATraceThatCannotBeWrittenEndsWithItsOwnCode) {
  ASSERT_TRUE(std::filesystem::exists("/dev/full")) << "the full device of every Linux system";
  fwtest::TestHome home;
  RunCases(home, {
                     // Buffered: the loss shows when the file is closed.
                     {"at the close", {"--headless", "--scene", "Sandbox", "--frames", "1", "--trace", "/dev/full"}, 5,
                      {"cannot write trace file \"/dev/full\"", "No space left"}},
                     // Many lines: the loss shows at a write in the middle of the run, once.
                     {"during the run", {"--headless", "--scene", "Sandbox", "--seconds", "30", "--trace", "/dev/full"},
                      5, {"cannot write trace file \"/dev/full\"", "No space left"}},
                     {"at the open",
                      {"--headless", "--scene", "Sandbox", "--frames", "1", "--trace", "HOME/no/t.jsonl"},
                      2,
                      {"cannot write trace file", "No such file"}},
                 });
}

TEST(SilentFaults, AnErrorAnswerIsNotLoadedAsTheTexts) {
  fwtest::HttpServer server;
  ASSERT_TRUE(server.ok());
  // A body that reads like a language file, with a text the game would show on its HUD.
  const std::string body = R"({"items":[{"key":"STATUS_IDLING","value":"SERVED-IDLING"}]})";
  server.Serve("/ok/Fareway_en.json", body);
  server.Serve("/e500/Fareway_en.json", body, 500);
  server.Serve("/e300/Fareway_en.json", body, 300);
  fwtest::TestHome home;
  struct Answer {
    const char* folder;
    bool loaded;
    const char* says;
  } answers[] = {{"/ok", true, ""}, {"/e500", false, "HTTP 500"}, {"/e300", false, "HTTP 300"}};
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.folder);
    auto r = fwtest::RunFareway(home, {"--headless", "--scene", "Vevudodu Rure", "--seconds", "3", "--lang", "en",
                                       "--data", server.Url(a.folder), "--trace", home.Path("t.jsonl")});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(fwtest::ReadFile(home.Path("t.jsonl")).find("SERVED-IDLING") != std::string::npos, a.loaded);
    if (a.loaded) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(LineCount(r.err), 1) << r.err;
      EXPECT_EQ(r.err.rfind("fareway: GET " + server.Url(a.folder) + "/Fareway_en.json failed: " + a.says, 0), 0u)
          << r.err;
    }
  }
}
