// The program's memory, measured from outside: a longer run must not hold more than a short one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Need.h"
#include "support/RunProgram.h"
#include "support/TestHome.h"

using fwtest::RunFareway;
using fwtest::RunResult;

namespace {

RunResult Offscreen(const fwtest::TestHome& home, int frames) {
  // A small frame keeps the test quick; unfinished frames pile up whatever their size.
  return RunFareway(home, {"--offscreen", "--scene", "Sandbox", "--size", "320x180", "--frames", std::to_string(frames)});
}

}  // namespace

TEST(Memory, OffscreenFramesAreFinishedNotPiledUp) {
  fwtest::TestHome home;
  RunResult shortRun = Offscreen(home, 30);
  FW_NEED(shortRun.rc != 3, "no offscreen GL: " << shortRun.err);
  ASSERT_EQ(shortRun.rc, 0) << shortRun.err;
  RunResult longRun = Offscreen(home, 400);
  ASSERT_EQ(longRun.rc, 0) << longRun.err;
  ASSERT_GT(shortRun.peakRssKb, 0);
  // Unfinished frames cost the software driver about 0.4 MB each here (140 MB over these 370
  // frames); finished ones cost nothing once the scene is up.
  EXPECT_LT(longRun.peakRssKb - shortRun.peakRssKb, 48 * 1024)
      << "peak " << shortRun.peakRssKb << " kB after 30 frames, " << longRun.peakRssKb << " kB after 400";
}

TEST(Memory, HeadlessPlayHoldsNoMoreAfterTenTimesLonger) {
  fwtest::TestHome home;
  auto run = [&](const char* seconds) {
    return RunFareway(home, {"--headless", "--scene", "Vevudodu Rure", "--seed", "3", "--seconds", seconds});
  };
  RunResult shortRun = run("30");
  ASSERT_EQ(shortRun.rc, 0) << shortRun.err;
  RunResult longRun = run("300");
  ASSERT_EQ(longRun.rc, 0) << longRun.err;
  ASSERT_GT(shortRun.peakRssKb, 0);
  // Ten times the play: objects, events or buffers that are never let go show here.
  EXPECT_LT(longRun.peakRssKb, shortRun.peakRssKb * 11 / 10)
      << "peak " << shortRun.peakRssKb << " kB after 30 s, " << longRun.peakRssKb << " kB after 300 s";
}
