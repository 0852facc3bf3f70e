// The program's first run and the runs after it, played by scripts with empty settings folders of
// their own: the user setup, the title screen, the instructions, the privacy policy and the level.
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/HttpServer.h"
#include "support/RunProgram.h"

using nlohmann::json;

namespace {

// Keeps only the payload under "state", in trace order. Event lines and the time stamps are
// dropped, so callers can compare one screen with the next but not say when it was shown.
std::vector<json> States(const std::vector<json>& lines) {
  std::vector<json> out;
  for (const auto& j : lines)
    if (j.contains("state")) out.push_back(j["state"]);
  return out;
}

// The state line written by the script's "state" at that time: the command runs before the frame
// that ends at or after it, so the line carries the time of the frame before (to 4 decimals).
const json* StateAt(const std::vector<json>& lines, double real) {
  // The first match wins. For 0.3 the bound is 0.3 - 0.0167 - 0.001 = 0.2823, which lets in the
  // line stamped 0.2833 by frame 17; the extra 1e-3 absorbs the rounding of the stamp. The pointer
  // leads into the caller's lines, which must outlive it.
  for (const auto& j : lines)
    if (j.contains("state") && j["real"].get<double>() >= real - 1.0 / 60 - 1e-3) return &j["state"];
  // Null when the run ended before that time, so each test asserts the pointer before reading
  // through it.
  return nullptr;
}

std::string WidgetText(const json& state, const std::string& name) {
  const json& w = state["ui"]["widgets"];
  return w.contains(name) && w[name].contains("text") ? w[name]["text"].get<std::string>() : "<none>";
}

// Flattens the "items" array into key and value, the last one winning if a key repeats. Expected
// captions come from the same file the program ships with, so a changed translation needs no
// change here.
std::map<std::string, std::string> LanguageFile(const std::string& name) {
  const char* assets = std::getenv("FAREWAY_ASSETS");
  std::map<std::string, std::string> out;
  const std::string text = fwtest::ReadFile(std::string(assets ? assets : "assets") + "/" + name);
  const json doc = json::parse(text);
  for (const auto& it : doc["items"]) out[it["key"].get<std::string>()] = it["value"].get<std::string>();
  return out;
}

const char* kFirstRun = R"(at 0.1 state
at 0.2 click USMOK
at 0.3 state
at 0.4 type USMScreenName 小明
at 0.5 select USMLanguage 1
at 0.6 click USMOK
at 0.7 state
at 0.8 key space
at 0.9 state
at 1.5 key space
at 1.6 state
at 1.7 click INPrivacyPolicy
at 1.8 state
at 1.9 click PPMOK
at 2.0 state
at 2.1 click INAgree
at 5 state
)";

}  // namespace

// regex_match must cover the whole output, so an extra line or a missing final newline fails as
// well.
TEST(WelcomeRun, VersionOptionPrintsTheProgramsVersion) {
  fwtest::TestHome home;
  auto r = fwtest::RunFareway(home, {"--version"});
  ASSERT_FALSE(r.timedOut);
  ASSERT_NE(r.rc, -1) << "did not start or did not exit: " << r.err;
  EXPECT_EQ(r.rc, 0);
  EXPECT_TRUE(std::regex_match(r.out, std::regex(R"(fareway \d+\.\d+\.\d+\n)"))) << r.out;
}

TEST(WelcomeRun, AFirstRunSetsUpReadsTheInstructionsAndTheLevelSpeaksTheChosenLanguage) {
  fwtest::TestHome home;
  home.Write("s.txt", kFirstRun);
  auto r = fwtest::RunFareway(home, {"--headless", "--seconds", "5", "--seed", "2", "--script", home.Path("s.txt"),
                                     "--trace", home.Path("t.jsonl")});
  ASSERT_EQ(r.rc, 0) << r.err;
  // A click on a widget that is not on the screen would be reported here and end the run with code
  // 2, so this also shows that every step of the script found its target.
  EXPECT_EQ(r.err, "");
  const auto lines = fwtest::ReadTrace(home.Path("t.jsonl"));
  const auto zh = LanguageFile("Fareway_zh.json");

  // Without --scene the program starts in the welcome scene, with the setup menu.
  const json* s = StateAt(lines, 0.1);
  ASSERT_TRUE(s);
  EXPECT_EQ((*s)["scene"], "Root");
  EXPECT_EQ((*s)["ui"]["canvas"], "userSetupMenu");
  EXPECT_EQ(WidgetText(*s, "USMScreenName"), "");
  EXPECT_EQ((*s)["ui"]["widgets"]["USMLanguage"]["selected"], "English");
  // The game clock stands still under the setup menu, yet the script goes on, since its times are
  // real time.
  EXPECT_EQ((*s)["timeScale"], 0);

  s = StateAt(lines, 0.3);
  ASSERT_TRUE(s);
  EXPECT_EQ((*s)["ui"]["canvas"], "userSetupMenu") << "OK with an empty name does nothing";
  EXPECT_EQ((*s)["welcome"]["state"], "InitialUserSetup");

  s = StateAt(lines, 0.7);
  ASSERT_TRUE(s);
  EXPECT_EQ((*s)["ui"]["canvas"], "welcomeScreen");
  // The prefix is already the Chinese one although the run began in English: the choice made at
  // 0.5 holds from the very next screen.
  const std::string versionLine = WidgetText(*s, "WMVersion");
  EXPECT_TRUE(std::regex_match(versionLine, std::regex(zh.at("GREETING_VERSION_PREFIX") + R"( \d+\.\d+\.\d+)")))
      << versionLine;
  // Read after the program has exited, so this shows what was stored for the next run, not the
  // moment of storing. The language is kept as the index given to select.
  const json stored = json::parse(fwtest::ReadFile(home.Path("config/fareway/settings.json")));
  EXPECT_EQ(stored["strings"]["Screen Name"], "小明");
  EXPECT_EQ(stored["ints"]["Screen Language"], 1);

  s = StateAt(lines, 0.9);
  ASSERT_TRUE(s);
  EXPECT_EQ((*s)["ui"]["canvas"], "welcomeScreen") << "a key within half a second is ignored";

  s = StateAt(lines, 1.6);
  ASSERT_TRUE(s);
  EXPECT_EQ((*s)["ui"]["canvas"], "instructionsScreen");
  for (const char* b : {"INChangeSetup", "INPrivacyPolicy", "INAgree"})
    EXPECT_TRUE((*s)["ui"]["widgets"].contains(b)) << b;
  EXPECT_EQ(WidgetText(*s, "INAgree"), zh.at("IN_AGREE"));

  s = StateAt(lines, 1.8);
  ASSERT_TRUE(s);
  EXPECT_EQ((*s)["ui"]["canvas"], "privacyPolicyMenu");
  // A caption widget is named "Caption " plus its language key, which the loop at the end of this
  // test relies on.
  EXPECT_EQ(WidgetText(*s, "Caption PPM_TEXT"), zh.at("PPM_TEXT"));
  EXPECT_TRUE((*s)["ui"]["widgets"].contains("PPMOK"));

  s = StateAt(lines, 2.0);
  ASSERT_TRUE(s);
  EXPECT_EQ((*s)["ui"]["canvas"], "instructionsScreen") << "back from the policy";

  // Agreed: the level, with the player's name and every caption in Chinese.
  s = StateAt(lines, 5);
  ASSERT_TRUE(s);
  EXPECT_EQ((*s)["scene"], "Vevudodu Rure");
  EXPECT_EQ((*s)["ui"]["canvas"], "GameMenu");
  EXPECT_EQ(WidgetText(*s, "GMScreenName"), "小明");
  EXPECT_EQ(WidgetText(*s, "GMPassengerStatus"), zh.at("STATUS_IDLING"));
  // Counted because the loop would pass without checking anything if no widget matched.
  int captions = 0;
  for (auto& [name, w] : (*s)["ui"]["widgets"].items()) {
    if (name.rfind("Caption ", 0) != 0 || !w.contains("text")) continue;
    ++captions;
    // Cutting the 8 characters of "Caption " leaves the key: "Caption PPM_TEXT" gives "PPM_TEXT".
    // A key missing from the file makes at() throw, which fails the test.
    EXPECT_EQ(w["text"], zh.at(name.substr(8))) << name;
  }
  EXPECT_GT(captions, 5);
}

TEST(WelcomeRun, ALaterRunGoesFromTheWaitingScreenStraightToTheWelcome) {
  fwtest::TestHome home;
  std::filesystem::create_directories(home.Path("config/fareway"));
  home.Write("config/fareway/settings.json", R"({"strings":{"Screen Name":"さくら"},"ints":{"Screen Language":2}})");
  // A state line after each of the first frames.
  std::string script;
  // Taking 0.005 s off keeps each command clear of the frame boundary: for f = 2 it is due at
  // 0.0283, between frame 1 at 0.0167 and frame 2 at 0.0333.
  for (int f = 2; f <= 6; ++f) script += "at " + std::to_string(f / 60.0 - 0.005) + " state\n";
  home.Write("s.txt", script);
  auto r = fwtest::RunFareway(
      home, {"--headless", "--seconds", "0.2", "--script", home.Path("s.txt"), "--trace", home.Path("t.jsonl")});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::vector<std::string> canvases;
  for (const json& st : States(fwtest::ReadTrace(home.Path("t.jsonl")))) {
    // A state without a canvas becomes "" and stays in the list, so a blank frame between the two
    // screens would fail the comparison. Repeats in a row are folded into one.
    const std::string c = st["ui"]["canvas"].is_string() ? st["ui"]["canvas"].get<std::string>() : "";
    if (canvases.empty() || canvases.back() != c) canvases.push_back(c);
  }
  // The setup menu must not appear, not even for one frame, when a name and a language are already
  // stored.
  const std::vector<std::string> expected = {"waitingScreen", "welcomeScreen"};
  EXPECT_EQ(canvases, expected);
}

TEST(WelcomeRun, TheWaitingTextCyclesWhileTheLanguageFileDownloads) {
  fwtest::HttpServer server;
  ASSERT_TRUE(server.ok());
  server.Serve("/Fareway_en.json", R"({"items":[]})");
  // Holding the answer back keeps the program on the waiting screen long enough for its text to
  // change many times.
  server.Hold(true);
  fwtest::TestHome home;
  std::filesystem::create_directories(home.Path("config/fareway"));
  home.Write("config/fareway/settings.json", R"({"strings":{"Screen Name":"Mia"},"ints":{"Screen Language":0}})");
  std::string script;
  for (int f = 1; f <= 40; ++f) script += "at " + std::to_string(f / 60.0 - 0.005) + " state\n";
  home.Write("s.txt", script);
  auto r = fwtest::RunFareway(home, {"--headless", "--seconds", "0.7", "--data", server.Url("/"), "--script",
                                     home.Path("s.txt"), "--trace", home.Path("t.jsonl")});
  server.Hold(false);
  ASSERT_EQ(r.rc, 0) << r.err;
  std::vector<std::string> texts;
  for (const json& st : States(fwtest::ReadTrace(home.Path("t.jsonl")))) {
    if (st["ui"]["canvas"] != "waitingScreen") continue;
    const std::string t = WidgetText(st, "WTMessage");
    // One text lasts several frames, so only changes are kept.
    if (texts.empty() || texts.back() != t) texts.push_back(t);
  }
  // Eight texts are two full rounds of the four, which proves that the cycle starts over and does
  // not stop at three dots.
  ASSERT_GE(texts.size(), 8u);
  const char* cycle[] = {"A moment please. Loading", "A moment please. Loading .", "A moment please. Loading ..",
                         "A moment please. Loading ..."};
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], cycle[i % 4]) << i;
}
