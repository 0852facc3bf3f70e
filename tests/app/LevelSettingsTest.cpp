// The HUD's sound and radar toggles are the player's settings: a click stores "SoundOn" or
// "RadarOn", and the next start of the program shows them as they were left.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/RunProgram.h"

using nlohmann::json;

namespace {

json LastState(const std::string& trace) {
  json last;
  for (const auto& j : fwtest::ReadTrace(trace))
    if (j.contains("state") && j["state"].contains("level")) last = j["state"];
  return last;
}

}  // namespace

TEST(LevelSettings, TheSoundAndRadarTogglesAreKeptOverARestart) {
  const struct {
    const char* toggle;
    const char* key;    // in the settings file
    const char* state;  // in the trace's state line
  } cases[] = {{"GMToggleSound", "SoundOn", "soundOn"}, {"GMToggleRadarCamera", "RadarOn", "radarOn"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toggle);
    fwtest::TestHome home;
    home.Write("off.txt", std::string("at 1 click ") + c.toggle + "\n");
    const std::string trace = home.Path("t.jsonl");
    auto first = fwtest::RunFareway(home, {"--scene", "Vevudodu Rure", "--headless", "--seconds", "3", "--script",
                                           home.Path("off.txt"), "--trace", trace});
    ASSERT_EQ(first.rc, 0) << first.err;
    json s = LastState(trace);
    EXPECT_EQ(s[c.state], false) << "the click switched it off";
    EXPECT_EQ(s["ui"]["widgets"][c.toggle]["on"], false);
    const json stored = json::parse(fwtest::ReadFile(home.Path("config/fareway/settings.json")));
    EXPECT_EQ(stored["ints"][c.key], 0) << stored.dump();

    // A new start, nothing clicked: it comes up off, and the other toggle is untouched.
    auto second =
        fwtest::RunFareway(home, {"--scene", "Vevudodu Rure", "--headless", "--seconds", "2", "--trace", trace});
    ASSERT_EQ(second.rc, 0) << second.err;
    s = LastState(trace);
    EXPECT_EQ(s[c.state], false);
    EXPECT_EQ(s["ui"]["widgets"][c.toggle]["on"], false);
    const char* other = c.toggle == std::string("GMToggleSound") ? "GMToggleRadarCamera" : "GMToggleSound";
    EXPECT_EQ(s["ui"]["widgets"][other]["on"], true);

    // Switched on again, and a third start has it on.
    home.Write("on.txt", std::string("at 1 click ") + c.toggle + "\n");
    auto third = fwtest::RunFareway(home, {"--scene", "Vevudodu Rure", "--headless", "--seconds", "3", "--script",
                                           home.Path("on.txt"), "--trace", trace});
    ASSERT_EQ(third.rc, 0) << third.err;
    auto fourth =
        fwtest::RunFareway(home, {"--scene", "Vevudodu Rure", "--headless", "--seconds", "2", "--trace", trace});
    ASSERT_EQ(fourth.rc, 0) << fourth.err;
    s = LastState(trace);
    EXPECT_EQ(s[c.state], true);
    EXPECT_EQ(s["ui"]["widgets"][c.toggle]["on"], true);
  }
}
