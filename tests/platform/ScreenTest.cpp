/*
 * Checks the size, orientation and display sleep values kept by Screen. They are reached through
 * static calls and outlive a single test, so the fixture resets them before and after each one,
 * and every test starts from the defaults.
 */
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"

using namespace fw;

namespace {
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::ResetForTesting(); }
  void TearDown() override { Screen::ResetForTesting(); }
};
}  // namespace

TEST_F(ScreenTest, SizeIgnoresUnusableValues) {
  Screen::SetSize(1920, 1080);
  // One unusable side drops the whole call: the 500 is not taken over as height, so 1920x1080
  // stays.
  Screen::SetSize(0, 500);
  Screen::SetSize(500, -1);
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::height(), 1080);
}

// Width equal to or above height counts as landscape, so 800x800 is LandscapeLeft and 800x801 is
// Portrait.
TEST_F(ScreenTest, DeviceOrientationFollowsTheShapeUnlessReported) {
  struct Case {
    int w, h;
    DeviceOrientation o;
  } cases[] = {
      {1280, 720, DeviceOrientation::LandscapeLeft},
      {720, 1280, DeviceOrientation::Portrait},
      {800, 800, DeviceOrientation::LandscapeLeft},
      {801, 800, DeviceOrientation::LandscapeLeft},
      {800, 801, DeviceOrientation::Portrait},
  };
  for (const auto& c : cases) {
    Screen::SetSize(c.w, c.h);
    EXPECT_EQ(Screen::deviceOrientation(), c.o) << c.w << "x" << c.h;
  }
  // A reported orientation wins over the shape, here still 800x801 from the last case.
  Screen::SetDeviceOrientation(DeviceOrientation::FaceUp);
  EXPECT_EQ(Screen::deviceOrientation(), DeviceOrientation::FaceUp);
  // Unknown withdraws the report, and the shape decides again.
  Screen::SetDeviceOrientation(DeviceOrientation::Unknown);
  EXPECT_EQ(Screen::deviceOrientation(), DeviceOrientation::Portrait);
}

TEST_F(ScreenTest, OrientationIsStored) {
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
  Screen::SetOrientation(ScreenOrientation::AutoRotation);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::AutoRotation);
}

TEST_F(ScreenTest, DisplaySleepSetting) {
  EXPECT_EQ(Screen::displaySleep(), DisplaySleep::System);
  for (int t : {DisplaySleep::Never, 30, 0, DisplaySleep::System}) {
    Screen::SetDisplaySleep(t);
    EXPECT_EQ(Screen::displaySleep(), t);
  }
  // -7 is not stored as given; it reads back as System.
  Screen::SetDisplaySleep(-7);
  EXPECT_EQ(Screen::displaySleep(), DisplaySleep::System);
}
