// The real window on a virtual display of the test's own: a scripted tap goes through SDL's event
// queue like the player's mouse, and reaches the button once.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Need.h"
#include "support/RunProgram.h"
#include "support/TestHome.h"
#include "support/Xvfb.h"

TEST(Window, ScriptedTapThroughTheWindowClicksTheButtonOnce) {
  FW_NEED(fwtest::Xvfb::Installed(), "Xvfb is not installed (package xvfb)");
  fwtest::TestHome home;
  fwtest::Xvfb display(home.dir());
  ASSERT_TRUE(display.ok()) << display.error();
  const std::string script = home / "window_tap.txt", trace = home / "window.jsonl";
  // The "Next View" button sits at (12, 86) with size 160 x 36 from the top-left.
  std::ofstream(script) << "at 1.0 tap 92 104\nat 2.5 quit\n";
  fwtest::RunResult r = fwtest::RunFareway(
      {"--scene", "Sandbox", "--size", "1280x720", "--seconds", "3", "--script", script, "--trace", trace}, home.dir(),
      // A private display and no session bus: nothing of the desktop the tests run on (without a
      // bus address libdbus would try to start one through the X display).
      {{"DISPLAY", display.display()},
       {"WAYLAND_DISPLAY", std::nullopt},
       {"SDL_VIDEODRIVER", "x11"},
       {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string lastView;
  int clicks = 0;
  double lastReal = 0;
  for (const auto& j : fwtest::ReadTrace(trace)) {
    if (j.contains("event") && j["event"] == "onClick" && j["object"] == "Next View") ++clicks;
    if (j.contains("state") && j["state"].contains("cameraView")) lastView = j["state"]["cameraView"];
    if (j.contains("real")) lastReal = j["real"].get<double>();
  }
  // --seconds is real time in a window, however fast frames come: the run lasts until the quit.
  EXPECT_GE(lastReal, 2.4);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(lastView, "Follow") << "the click left the base view";
}
