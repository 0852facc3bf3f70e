// The graphics options in the stored settings: read back over a restart, bad values clamped or
// ignored with one line each, and only the fields the player changes are written.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/Settings.h"
#include "engine/render/GraphicsSettings.h"
#include "support/TempDir.h"

namespace fw {
namespace {

// Every test runs against a settings file in its own temporary directory, with default options in
// force at the start. Both the stored settings and the current graphics are reached through static
// or free functions and so outlive a test, which is why SetUp and TearDown each reset the pair.
// The tests store values directly or through ChangeGraphics, then check what LoadGraphicsSettings
// makes of them.
class GraphicsSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings::SetFileForTesting(dir / "settings.json");
    SetCurrentGraphics({});
  }
  void TearDown() override {
    Settings::SetFileForTesting("");
    SetCurrentGraphics({});
  }
  // As a member it is built before SetUp and destroyed after TearDown, so the directory exists for
  // as long as the settings point into it.
  fwtest::TempDir dir{"fw-graphics"};
};

TEST_F(GraphicsSettingsTest, NothingStoredGivesTheDefaults) {
  // Absent keys must stay silent; only bad values earn a line.
  testing::internal::CaptureStderr();
  GraphicsOptions g = LoadGraphicsSettings();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FLOAT_EQ(g.renderScale, 1);
  EXPECT_EQ(g.quality, Quality::High);
  EXPECT_TRUE(g.vsync);
  EXPECT_FALSE(g.fullscreen);
}

TEST_F(GraphicsSettingsTest, ChangesAreStoredAndReadBackAfterARestart) {
  GraphicsOptions g;
  g.renderScale = 0.75f;
  g.quality = Quality::Medium;
  g.vsync = false;
  g.fullscreen = true;
  ChangeGraphics(g);
  EXPECT_FLOAT_EQ(CurrentGraphics().renderScale, 0.75f) << "in force at once";
  EXPECT_EQ(CurrentGraphics().quality, Quality::Medium);
  Settings::Reload();
  // The scale is stored as a whole percentage, so 0.75 becomes 75.
  EXPECT_EQ(Settings::GetInt(kRenderScaleKey), 75);
  EXPECT_EQ(Settings::GetString(kQualityKey), "medium");
  // The fallback of -1 tells a missing key from a stored 0.
  EXPECT_EQ(Settings::GetInt(kVsyncKey, -1), 0);
  EXPECT_EQ(Settings::GetInt(kFullscreenKey, -1), 1);
  GraphicsOptions back = LoadGraphicsSettings();
  EXPECT_FLOAT_EQ(back.renderScale, 0.75f);
  EXPECT_EQ(back.quality, Quality::Medium);
  EXPECT_FALSE(back.vsync);
  EXPECT_TRUE(back.fullscreen);
}

TEST_F(GraphicsSettingsTest, OnlyTheFieldsThatChangeAreWritten) {
  // A run with --quality low: in force, not stored; the player then changes vsync only.
  GraphicsOptions run;
  run.quality = Quality::Low;
  SetCurrentGraphics(run);
  // Starting from the options in force matters: a fresh GraphicsOptions would also differ in
  // quality, High against Low, and that would count as a change.
  GraphicsOptions g = CurrentGraphics();
  g.vsync = false;
  ChangeGraphics(g);
  EXPECT_FALSE(Settings::HasKey(kQualityKey));
  EXPECT_FALSE(Settings::HasKey(kRenderScaleKey));
  EXPECT_FALSE(Settings::HasKey(kFullscreenKey));
  EXPECT_EQ(Settings::GetInt(kVsyncKey, -1), 0);
}

TEST_F(GraphicsSettingsTest, BadStoredValuesAreClampedOrIgnoredWithOneLineEach) {
  const struct {
    const char* what;
    void (*store)();
    // 20 and 400 are clamped to 0.5 and 1.0, while -7 is ignored and leaves the default 1.0 rather
    // than the lower limit.
    float scale;
    Quality quality;
    bool vsync, fullscreen;
  } cases[] = {
      {"scale too small", [] { Settings::SetInt(kRenderScaleKey, 20); }, 0.5f, Quality::High, true, false},
      {"scale too big", [] { Settings::SetInt(kRenderScaleKey, 400); }, 1.0f, Quality::High, true, false},
      {"scale not a percentage", [] { Settings::SetInt(kRenderScaleKey, -7); }, 1.0f, Quality::High, true, false},
      {"scale stored as text", [] { Settings::SetString(kRenderScaleKey, "75"); }, 1.0f, Quality::High, true, false},
      {"unknown quality", [] { Settings::SetString(kQualityKey, "ultra\n"); }, 1.0f, Quality::High, true, false},
      {"quality as a number", [] { Settings::SetInt(kQualityKey, 0); }, 1.0f, Quality::High, true, false},
      {"vsync 2", [] { Settings::SetInt(kVsyncKey, 2); }, 1.0f, Quality::High, true, false},
      {"fullscreen as text", [] { Settings::SetString(kFullscreenKey, "yes"); }, 1.0f, Quality::High, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one file, so a bad value left from the previous row would add a second line.
    Settings::DeleteAll();
    c.store();
    testing::internal::CaptureStderr();
    GraphicsOptions g = LoadGraphicsSettings();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FLOAT_EQ(g.renderScale, c.scale);
    EXPECT_EQ(g.quality, c.quality);
    EXPECT_EQ(g.vsync, c.vsync);
    EXPECT_EQ(g.fullscreen, c.fullscreen);
    EXPECT_EQ(err.rfind("fareway: stored setting \"Graphics ", 0), 0u) << err;
    // The "ultra" row carries a newline in its value, so echoing it raw would raise this count to
    // two.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

}  // namespace
}  // namespace fw
