// The real window under Xvfb: a scripted tap goes through SDL's event queue like the player's
// mouse, and reaches the button once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {
std::string Bin() {
  const char* b = std::getenv("FAREWAY_BIN");
  return b ? b : "fareway";
}
}  // namespace

TEST(Window, ScriptedTapThroughTheWindowClicksTheButtonOnce) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string script = ::testing::TempDir() + "window_tap.txt", trace = ::testing::TempDir() + "window.jsonl";
  // The "Next View" button sits at (12, 86) with size 160 x 36 from the top-left.
  std::ofstream(script) << "at 1.0 tap 92 104\nat 2.5 quit\n";
  std::string cmd = "xvfb-run -a -s '-screen 0 1280x720x24' " + Bin() +
                    " --scene Sandbox --size 1280x720 --seconds 6 --script " + script + " --trace " + trace +
                    " 2>/dev/null";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(trace);
  std::string line, lastView;
  int clicks = 0;
  while (std::getline(in, line)) {
    auto j = nlohmann::json::parse(line);
    if (j.contains("event") && j["event"] == "onClick" && j["object"] == "Next View") ++clicks;
    if (j.contains("state") && j["state"].contains("cameraView")) lastView = j["state"]["cameraView"];
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(lastView, "Follow") << "the click left the base view";
}
