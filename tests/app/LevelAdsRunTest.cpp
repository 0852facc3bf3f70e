// The house ads in the level as the real program plays it: the banner up while playing, the
// restart and quit interstitials on a touch device, and none of them on the desktop player.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/RunProgram.h"

using fwtest::FindEvent;
using nlohmann::json;

namespace {

const json* StateNear(const std::vector<json>& lines, double real) {
  for (const auto& j : lines)
    if (j.contains("state") && std::abs(j["real"].get<double>() - real) <= 1.0 / 60 + 1e-3) return &j;
  return nullptr;
}

bool Shown(const json& state, const std::string& canvas) {
  const json& shown = state["state"]["ui"]["shown"];
  return std::find(shown.begin(), shown.end(), canvas) != shown.end();
}

}  // namespace

TEST(LevelAds, OnATouchDeviceTheRestartAndQuitWaitForTheInterstitial) {
  fwtest::TestHome home;
  home.Write("s.txt",
             "at 3 state\n"
             "at 4 key escape\n"
             "at 4.5 click PauseRestart\n"
             "at 5 state\n"
             "at 6 click AdClose\n"
             "at 8 key escape\n"
             "at 8.5 click PauseQuit\n"
             "at 9 state\n"
             "at 10 click AdClose\n");
  auto r = fwtest::RunFareway(home, {"--headless", "--touch", "--scene", "Vevudodu Rure", "--seconds", "30", "--script",
                                     home.Path("s.txt"), "--trace", home.Path("t.jsonl")});
  ASSERT_EQ(r.rc, 0) << r.err;
  auto lines = fwtest::ReadTrace(home.Path("t.jsonl"));

  // The banner is up from the start of play, laid over the bottom of the game menu.
  const json* playing = StateNear(lines, 3);
  ASSERT_NE(playing, nullptr);
  EXPECT_TRUE((*playing)["state"]["houseBanner"]["showing"].get<bool>());
  EXPECT_TRUE(Shown(*playing, "AdBanner Canvas"));
  EXPECT_EQ((*playing)["state"]["ui"]["canvas"], "GameMenu") << "the banner stays under the screens";
  EXPECT_TRUE((*playing)["state"]["ui"]["widgets"].contains("AdBanner"));

  // The restart waits for the interstitial's close.
  const json* asked = StateNear(lines, 5);
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ((*asked)["state"]["ui"]["canvas"], "AdInterstitial Panel");
  EXPECT_TRUE((*asked)["state"]["ui"]["widgets"].contains("AdClose"));
  const json* firstDone = FindEvent(lines, "InterstitialAds_Completed", 1);
  ASSERT_NE(firstDone, nullptr);
  EXPECT_NEAR((*firstDone)["real"].get<double>(), 6, 2.0 / 60) << "completed by the close, not before";

  // Quitting too; the program ends with the second close.
  const json* quitting = StateNear(lines, 9);
  ASSERT_NE(quitting, nullptr);
  EXPECT_EQ((*quitting)["state"]["ui"]["canvas"], "AdInterstitial Panel");
  const json* secondDone = FindEvent(lines, "InterstitialAds_Completed", 2);
  ASSERT_NE(secondDone, nullptr);
  EXPECT_NEAR((*secondDone)["real"].get<double>(), 10, 2.0 / 60);
  EXPECT_LT(lines.back()["real"].get<double>(), 11) << "quit after the close, long before 30 s";
}

TEST(LevelAds, OnTheDesktopPlayerRestartAndQuitComeAtOnce) {
  fwtest::TestHome home;
  home.Write("s.txt", "at 2 key escape\nat 2.5 click PauseRestart\nat 4 key escape\nat 4.5 click PauseQuit\n");
  auto r = fwtest::RunFareway(home, {"--headless", "--scene", "Vevudodu Rure", "--seconds", "30", "--script",
                                     home.Path("s.txt"), "--trace", home.Path("t.jsonl")});
  ASSERT_EQ(r.rc, 0) << r.err;
  auto lines = fwtest::ReadTrace(home.Path("t.jsonl"));
  EXPECT_EQ(FindEvent(lines, "InterstitialAds_Closed", 1), nullptr) << "no interstitial shown";
  const json* restart = FindEvent(lines, "InterstitialAds_Completed", 1);
  ASSERT_NE(restart, nullptr);
  EXPECT_NEAR((*restart)["real"].get<double>(), 2.5, 2.0 / 60);
  EXPECT_LT(lines.back()["real"].get<double>(), 5);
}
