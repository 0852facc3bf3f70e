// The graphics options screen played by scripts: opened from the pause menu and from the
// instructions, operated by widget name, mouse and touch; the choices apply at once, are
// stored, and come back on the next start; the command line's choices hold for one run.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/RunProgram.h"

using nlohmann::json;

namespace {

json LastState(const std::string& trace) {
  json last;
  for (const auto& j : fwtest::ReadTrace(trace))
    if (j.contains("state")) last = j["state"];
  return last;
}

json Stored(const fwtest::TestHome& home) {
  return json::parse(fwtest::ReadFile(home.Path("config/fareway/settings.json")));
}

const json kChosen = {{"renderScale", 0.75}, {"quality", "medium"}, {"vsync", false}, {"fullscreen", true}};

}  // namespace

TEST(GraphicsOptionsRun, ChoicesFromThePauseMenuApplyAtOnceAndSurviveARestart) {
  fwtest::TestHome home;
  home.Write("set.txt",
             "at 1 key escape\n"
             "at 1.3 click PauseOptions\n"
             "at 1.5 click OMScale75\n"
             "at 1.6 select OMQuality 1\n"
             "at 1.7 toggle OMVsync off\n"
             "at 1.8 toggle OMFullscreen on\n"
             "at 1.9 state\n"
             "at 2.0 click OMBack\n");
  const std::string trace = home.Path("t.jsonl");
  auto first = fwtest::RunFareway(home, {"--scene", "Vevudodu Rure", "--headless", "--seconds", "2.5", "--script",
                                         home.Path("set.txt"), "--trace", trace});
  ASSERT_EQ(first.rc, 0) << first.err;
  json shown;
  for (const auto& j : fwtest::ReadTrace(trace))
    if (j.contains("state") && j["real"].get<double>() < 1.95) shown = j["state"];
  ASSERT_TRUE(shown.contains("graphics")) << shown.dump();
  EXPECT_EQ(shown["graphics"], kChosen) << "in force as soon as chosen";
  EXPECT_EQ(shown["ui"]["canvas"], "OptionsMenu");
  EXPECT_EQ(shown["ui"]["widgets"]["OMScaleValue"]["text"], "75 %");
  json s = LastState(trace);
  EXPECT_EQ(s["ui"]["canvas"], "PauseMenu") << "Back returns to the pause menu";
  const json stored = Stored(home);
  EXPECT_EQ(stored["ints"]["Graphics Render Scale"], 75) << stored.dump();
  EXPECT_EQ(stored["strings"]["Graphics Quality"], "medium");
  EXPECT_EQ(stored["ints"]["Graphics Vsync"], 0);
  EXPECT_EQ(stored["ints"]["Graphics Fullscreen"], 1);

  // The next start has them, and the options screen shows them.
  home.Write("look.txt", "at 0.5 key escape\nat 0.8 click PauseOptions\nat 1 state\n");
  auto second = fwtest::RunFareway(home, {"--scene", "Vevudodu Rure", "--headless", "--seconds", "1.2", "--script",
                                          home.Path("look.txt"), "--trace", trace});
  ASSERT_EQ(second.rc, 0) << second.err;
  s = LastState(trace);
  EXPECT_EQ(s["graphics"], kChosen);
  EXPECT_EQ(s["ui"]["widgets"]["OMQuality"]["selected"], "Medium");
  EXPECT_EQ(s["ui"]["widgets"]["OMVsync"]["on"], false);
  EXPECT_EQ(s["ui"]["widgets"]["OMFullscreen"]["on"], true);

  // The command line wins for one run and is not stored; changing one option stores that one only.
  home.Write("vsync.txt", "at 0.5 key escape\nat 0.8 click PauseOptions\nat 1 toggle OMVsync on\nat 1.1 state\n");
  auto third = fwtest::RunFareway(home, {"--scene", "Vevudodu Rure", "--headless", "--seconds", "1.3", "--quality",
                                         "low", "--render-scale", "0.6", "--script", home.Path("vsync.txt"), "--trace",
                                         trace});
  ASSERT_EQ(third.rc, 0) << third.err;
  s = LastState(trace);
  EXPECT_EQ(s["graphics"]["quality"], "low");
  EXPECT_NEAR(s["graphics"]["renderScale"].get<double>(), 0.6, 1e-6);
  EXPECT_EQ(s["ui"]["widgets"]["OMScaleValue"]["text"], "60 %");
  const json after = Stored(home);
  EXPECT_EQ(after["strings"]["Graphics Quality"], "medium");
  EXPECT_EQ(after["ints"]["Graphics Render Scale"], 75);
  EXPECT_EQ(after["ints"]["Graphics Vsync"], 1);
}

TEST(GraphicsOptionsRun, MouseAndTouchWorkTheScreenFromTheInstructions) {
  // Positions on the 1280 x 720 screen: the options button of the instructions, the 50 % step,
  // the quality drop-down and its first row, the vsync row, Back.
  const char* taps[] = {"1100 44", "643 223", "759 331", "759 381", "759 436", "640 560"};
  const struct {
    const char* mode;
    bool fingers;  // touch events rather than the mouse standing in for a finger
  } cases[] = {{"--dev", false}, {"--touch", false}, {"--touch", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.fingers ? " fingers" : ""));
    fwtest::TestHome home;
    // A returning player: straight to the title screen, a key to the instructions.
    std::filesystem::create_directories(home.config() + "/fareway");
    home.Write("config/fareway/settings.json",
               R"({"strings": {"Screen Name": "Tamsel"}, "ints": {"Screen Language": 0}})");
    std::string script = "at 1 key space\n";
    double t = 1.5;
    for (const char* p : taps) {
      if (c.fingers)
        script += "at " + std::to_string(t) + " touch " + p + " began\nat " + std::to_string(t + 0.1) + " touch " + p +
                  " ended\n";
      else
        script += "at " + std::to_string(t) + " tap " + p + "\n";
      t += 0.4;
      if (std::string(p) == "640 560") break;
      if (std::string(p) == "759 436") script += "at " + std::to_string(t - 0.1) + " state\n";
    }
    home.Write("s.txt", script);
    const std::string trace = home.Path("t.jsonl");
    auto r = fwtest::RunFareway(home, {c.mode, "--headless", "--seconds", std::to_string(t + 0.5), "--script",
                                       home.Path("s.txt"), "--trace", trace});
    ASSERT_EQ(r.rc, 0) << r.err;
    json open;
    for (const auto& j : fwtest::ReadTrace(trace))
      if (j.contains("state") && j["state"]["ui"]["canvas"] == "OptionsMenu") open = j["state"];
    ASSERT_FALSE(open.is_null()) << "the options screen was shown";
    EXPECT_EQ(open["graphics"]["renderScale"], 0.5);
    EXPECT_EQ(open["graphics"]["quality"], "low");
    EXPECT_EQ(open["graphics"]["vsync"], false);
    json last = LastState(trace);
    EXPECT_EQ(last["ui"]["canvas"], "instructionsScreen") << "Back returns to the instructions";
    const json stored = Stored(home);
    EXPECT_EQ(stored["ints"]["Graphics Render Scale"], 50) << stored.dump();
    EXPECT_EQ(stored["strings"]["Graphics Quality"], "low");
  }
}
