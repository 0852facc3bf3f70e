/*
 * Checks how folders are chosen: the per-user ones from XDG variables or HOME, and the assets
 * folder by a search that starts at the binary and moves upwards. Each test builds a small tree in
 * a temp folder and points the environment at it, so the real home is not touched. In the search
 * tests FAREWAY_ASSETS holds a path that need not exist; getting it back shows that the search
 * found nothing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/EnvVar.h"
#include "support/TempDir.h"
#include "engine/platform/Paths.h"

using namespace fw;
using fwtest::EnvVar;
using fwtest::TempDir;

namespace {

bool IsDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the parent folders too, so a test can place a file deep in a tree with one call.
void Touch(const std::string& p) {
  std::filesystem::create_directories(std::filesystem::path(p).parent_path());
  std::ofstream(p) << "{}";
}

// One row per user folder: its XDG variable, the fallback below HOME and the getter as a function
// pointer, so the same checks run for all of them.
struct UserDirCase {
  const char* xdgVar;
  const char* homeSuffix;
  std::string (*get)(bool create);
};

const UserDirCase kUserDirs[] = {
    {"XDG_CONFIG_HOME", "/.config", &Paths::ConfigDir},
    {"XDG_CACHE_HOME", "/.cache", &Paths::TemporaryCacheDir},
    {"XDG_DATA_HOME", "/.local/share", &Paths::PersistentDataDir},
};

}  // namespace

TEST(Paths, UserFoldersFollowXdgAndAreCreated) {
  for (const auto& c : kUserDirs) {
    SCOPED_TRACE(c.xdgVar);
    TempDir base;
    // Neither nested nor x exists yet, so the getter has to create several levels. The variable is
    // restored at the end of each round.
    EnvVar xdg(c.xdgVar, (base.path() + "/nested/x").c_str());
    const std::string dir = c.get(true);
    EXPECT_EQ(dir, base.path() + "/nested/x/fareway");
    EXPECT_TRUE(IsDir(dir));
  }
}

// The help text names the folders without making them.
TEST(Paths, UserFoldersAskedWithoutCreateAreOnlyNamed) {
  for (const auto& c : kUserDirs) {
    SCOPED_TRACE(c.xdgVar);
    TempDir base;
    EnvVar xdg(c.xdgVar, (base.path() + "/nested/x").c_str());
    EXPECT_EQ(c.get(false), base.path() + "/nested/x/fareway");
    // Looks at the topmost missing level, so a partly created path would be noticed as well.
    EXPECT_FALSE(std::filesystem::exists(base.path() + "/nested"));
  }
}

TEST(Paths, UserFoldersFallBackToHome) {
  for (const auto& c : kUserDirs) {
    SCOPED_TRACE(c.xdgVar);
    TempDir home;
    EnvVar h("HOME", home.path().c_str());
    // Unset, empty and relative values all count as not set. The cast gives the list one element
    // type; a bare nullptr beside string literals would not compile here.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
      EnvVar xdg(c.xdgVar, value);
      const std::string dir = c.get(true);
      EXPECT_EQ(dir, home.path() + c.homeSuffix + "/fareway");
      EXPECT_TRUE(IsDir(dir));
    }
  }
}

TEST(Paths, UncreatableFolderIsReportedOnceAndStillReturned) {
  TempDir base;
  Touch(base / "file");
  // The cache base is a regular file, so no folder can be made below it, whoever runs the test.
  EnvVar xdg("XDG_CACHE_HOME", (base / "file").c_str());
  testing::internal::CaptureStderr();
  EXPECT_EQ(Paths::TemporaryCacheDir(), base / "file/fareway");
  EXPECT_EQ(Paths::TemporaryCacheDir(), base / "file/fareway");
  std::string err = testing::internal::GetCapturedStderr();
  // Two calls but one line: the failure is remembered between calls, and the path is returned both
  // times.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("fareway: cannot create"), std::string::npos) << err;
}

TEST(Paths, Combine) {
  struct Case {
    std::string a, b, joined;
  } cases[] = {
      {"/data/assets", "Fareway_en.json", "/data/assets/Fareway_en.json"},
      {"/data/assets/", "Fareway_en.json", "/data/assets/Fareway_en.json"},
      {"http://x/y", "f.json", "http://x/y/f.json"},
      {"http://x/y/", "f.json", "http://x/y/f.json"},
      {"https://host:8080/a/b", "c/d.json", "https://host:8080/a/b/c/d.json"},
      {"", "f.json", "f.json"},
      {"dir", "", "dir"},
      {"relative", "f.json", "relative/f.json"},
      {"/data", "/abs/f.json", "/abs/f.json"},
      {"/data", "file:///x/f.json", "file:///x/f.json"},
      {"/", "f.json", "/f.json"},
  };
  // One slash joins the parts, whether or not the first ends in one, and an empty part adds none.
  // A second part that is absolute or a URL replaces the first: "/data" + "/abs/f.json" gives
  // "/abs/f.json".
  for (const auto& c : cases) EXPECT_EQ(Paths::Combine(c.a, c.b), c.joined) << c.a << " + " << c.b;
}

TEST(Paths, AssetsFolderIsFoundNextToTheBinaryOrUpToThreeLevelsAbove) {
  EnvVar env("FAREWAY_ASSETS", "/from/env");
  for (int level = 0; level <= 4; ++level) {
    SCOPED_TRACE(level);
    TempDir root;
    std::string exeDir = root / "a/b/c/d";
    std::filesystem::create_directories(exeDir);
    std::string holder = exeDir;
    // Level 0 is a/b/c/d itself, level 3 is a, and level 4 is the root, one step out of reach.
    for (int i = 0; i < level; ++i) holder = std::filesystem::path(holder).parent_path().string();
    Touch(holder + "/assets/Fareway_en.json");
    if (level <= 3)
      EXPECT_EQ(Paths::FindDataDirFrom(exeDir), holder + "/assets");
    else
      EXPECT_EQ(Paths::FindDataDirFrom(exeDir), "/from/env");
  }
}

TEST(Paths, AssetsFolderWithoutTheEnglishFileIsPassedOver) {
  EnvVar env("FAREWAY_ASSETS", "/from/env");
  TempDir root;
  std::filesystem::create_directories(root / "bin/assets");
  // The nearer assets folder lacks Fareway_en.json, so the one above must win.
  Touch(root / "bin/assets/other.json");
  Touch(root / "assets/Fareway_en.json");
  EXPECT_EQ(Paths::FindDataDirFrom(root / "bin"), root / "assets");
  // The assets folder itself stays; only the missing file disqualifies it.
  std::filesystem::remove(root / "assets/Fareway_en.json");
  EXPECT_EQ(Paths::FindDataDirFrom(root / "bin"), "/from/env");
}

// A prefix inside a checkout: PREFIX/bin/../share/fareway wins over the checkout's assets above.
TEST(Paths, InstalledShareFolderComesBeforeAnAssetsFolderAbove) {
  EnvVar env("FAREWAY_ASSETS", "/from/env");
  TempDir root;
  std::filesystem::create_directories(root / "stage/bin");
  Touch(root / "assets/Fareway_en.json");
  Touch(root / "stage/share/fareway/Fareway_en.json");
  // The result is compared as text, so it must come back without a ".." in it.
  EXPECT_EQ(Paths::FindDataDirFrom(root / "stage/bin"), root / "stage/share/fareway");
  // Without its English file the share folder is not ours: the search goes on upwards.
  std::filesystem::remove(root / "stage/share/fareway/Fareway_en.json");
  EXPECT_EQ(Paths::FindDataDirFrom(root / "stage/bin"), root / "assets");
}

TEST(Paths, WithoutAssetsOrEnvTheBuildsAssetFolderIsUsed) {
  EnvVar env("FAREWAY_ASSETS", nullptr);
  TempDir root;
  const std::string dir = Paths::FindDataDirFrom(root.path());
  EXPECT_FALSE(dir.empty());
  // The full path depends on where the build was made, so only its last part is compared.
  EXPECT_EQ(std::filesystem::path(dir).filename(), "assets");
}

TEST(Paths, DataDirOverrideTakesDirsAndUrls) {
  for (const char* value : {"/opt/fareway/data", "http://127.0.0.1:8000/assets"}) {
    // The override is handed back as given: neither the folder nor the server has to exist.
    Paths::SetDataDir(value);
    EXPECT_EQ(Paths::DataDir(), value);
  }
  EXPECT_TRUE(Paths::IsUrl(Paths::DataDir()));
  // An empty value drops the override, which also keeps it from leaking into later tests.
  Paths::SetDataDir("");
  EXPECT_EQ(Paths::DataDir(), Paths::FindDataDirFrom(Paths::ExecutableDir()));
}

TEST(Paths, ExecutableDirHoldsThisTest) {
  const std::string dir = Paths::ExecutableDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(IsDir(dir));
  // Relies on the test binary being built under the name test_platform.
  EXPECT_TRUE(std::filesystem::exists(dir + "/test_platform"));
}
