// Scripts that wait for events, and state lines on demand, played by the real program.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/RunProgram.h"

using fwtest::FindEvent;

TEST(ScriptRun, AfterCommandsFollowTheEventsTheyWaitFor) {
  fwtest::TestHome home;
  ASSERT_FALSE(home.dir().path().empty());
  home.Write("s.txt",
             "after SunRise state\n"
             "after SunRise#2 +0.25 state\n"
             "after SunRise#2 click \"Next View\"\n"
             "after onClick +0.5 quit\n");
  auto r = fwtest::RunFareway(home, {"--headless", "--scene", "Sandbox", "--seconds", "200", "--script",
                                     home.Path("s.txt"), "--trace", home.Path("t.jsonl")});
  ASSERT_EQ(r.rc, 0) << r.err;
  auto lines = fwtest::ReadTrace(home.Path("t.jsonl"));
  const auto* rise1 = FindEvent(lines, "SunRise", 1);
  const auto* rise2 = FindEvent(lines, "SunRise", 2);
  const auto* click = FindEvent(lines, "onClick", 1, "Next View");
  ASSERT_TRUE(rise1 && rise2 && click);
  // A command with no delay runs between the frame of the event and the next one: it is stamped
  // with the event's frame.
  EXPECT_EQ((*click)["frame"].get<long long>(), (*rise2)["frame"].get<long long>());

  // The state lines the script asked for, besides the one per second and the last one.
  auto stateAt = [&](double real) {
    for (const auto& j : lines)
      if (j.contains("state") && std::abs(j["real"].get<double>() - real) <= 1.0 / 60 + 1e-3) return true;
    return false;
  };
  EXPECT_TRUE(stateAt((*rise1)["real"].get<double>()));
  EXPECT_TRUE(stateAt((*rise2)["real"].get<double>() + 0.25));
  // quit half a second after the click: the run ends long before its 200 s.
  const auto& last = lines.back();
  ASSERT_TRUE(last.contains("state"));
  EXPECT_NEAR(last["real"].get<double>(), (*click)["real"].get<double>() + 0.5, 2.0 / 60);
  // State lines show the shown UI.
  const auto& ui = last["state"]["ui"];
  EXPECT_NE(std::find(ui["shown"].begin(), ui["shown"].end(), "HUD"), ui["shown"].end()) << ui["shown"];
  EXPECT_EQ(ui["widgets"]["Next View"]["text"], "Next view (C)");
}

TEST(ScriptRun, BadScriptsAreRejectedWithTheirLine) {
  fwtest::TestHome home;
  home.Write("s.txt", "at 1 state\nafter SunRise +nan state\n");
  auto r =
      fwtest::RunFareway(home, {"--headless", "--scene", "Sandbox", "--seconds", "1", "--script", home.Path("s.txt")});
  EXPECT_EQ(r.rc, 2);
  EXPECT_NE(r.err.find("fareway: bad script line: " + home.Path("s.txt") + ":2:"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(ScriptRun, NumbersThatAreNotNumbersAreBadArguments) {
  fwtest::TestHome home;
  home.Write("nan.txt", "at nan quit\n");
  home.Write("huge.txt", "at 1 select W 1e10\n");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--headless", "--scene", "Sandbox", "--seconds", "nan"}, "fareway: --seconds needs"},
      {{"--headless", "--scene", "Sandbox", "--seconds", "1e999"}, "fareway: --seconds needs"},
      {{"--headless", "--scene", "Sandbox", "--frames", "1", "--seed", "18446744073709551616"}, "fareway: --seed needs"},
      {{"--headless", "--scene", "Sandbox", "--seconds", "1", "--script", home.Path("nan.txt")},
       "fareway: bad script line: " + home.Path("nan.txt") + ":1:"},
      {{"--headless", "--scene", "Sandbox", "--seconds", "1", "--script", home.Path("huge.txt")},
       "fareway: bad script line: " + home.Path("huge.txt") + ":1:"},
  };
  for (const Case& c : cases) {
    auto r = fwtest::RunFareway(home, c.args);
    EXPECT_EQ(r.rc, 2) << c.message << ": " << r.err;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}
