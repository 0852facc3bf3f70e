// The window shows the taxi icon in its title bar: the X server holds a 64 px _NET_WM_ICON for it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "install/Installed.h"
#include "support/Need.h"
#include "support/RunProgram.h"
#include "support/TestHome.h"
#include "support/Xvfb.h"

namespace {

TEST(WindowIcon, TheWindowCarriesTheTaxiIcon) {
  FW_NEED(fwtest::Xvfb::Installed(), "Xvfb is not installed (package xvfb)");
  FW_NEED(installtest::OnPath("xwininfo") && installtest::OnPath("xprop"), "xwininfo and xprop are not installed (package x11-utils)");
  fwtest::TestHome home;
  fwtest::Xvfb display(home.dir());
  ASSERT_TRUE(display.ok()) << display.error();
  const std::string script = home / "quit.txt";
  // Long enough for a loaded machine to map the window; the test looks as soon as it is up.
  std::ofstream(script) << "at 10 quit\n";
  std::atomic<bool> ended{false};
  fwtest::RunResult game;
  std::thread run([&] {
    game = fwtest::RunFareway({"--scene", "Sandbox", "--seconds", "30", "--script", script}, home.dir(),
                              {{"DISPLAY", display.display()},
                               {"WAYLAND_DISPLAY", std::nullopt},
                               {"SDL_VIDEODRIVER", "x11"},
                               {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}});
    ended = true;
  });
  std::string icon;
  while (!ended && icon.empty()) {
    auto win = fwtest::Run({"xwininfo", "-display", display.display(), "-name", "Fareway"}, home.dir());
    size_t at = win.out.find("Window id: ");
    if (win.rc == 0 && at != std::string::npos) {
      std::string id = win.out.substr(at + 11, win.out.find(' ', at + 11) - at - 11);
      auto prop = fwtest::Run({"xprop", "-display", display.display(), "-id", id, "_NET_WM_ICON"}, home.dir());
      if (prop.out.find("Icon (") != std::string::npos) icon = prop.out;
    }
    if (icon.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  run.join();
  EXPECT_EQ(game.rc, 0) << game.err;
  EXPECT_NE(icon.find("Icon (64 x 64)"), std::string::npos) << "no icon on the window: " << icon;
}

}  // namespace
