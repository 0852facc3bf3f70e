// The installed program runs from its prefix and reads the data installed beside it, not the
// source tree's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "install/Installed.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

using installtest::Install;

// Sets one localised value in a copy of the English file (the level shows STATUS_IDLING at once).
void SetText(const std::string& file, const std::string& key, const std::string& value) {
  // The whole document is parsed before the file is reopened for writing below, so reading and
  // truncating the same path do not overlap.
  nlohmann::json j = nlohmann::json::parse(fwtest::ReadFile(file));
  bool found = false;
  for (auto& item : j["items"])
    if (item["key"] == key) item["value"] = value, found = true;
  // A fatal assertion in a helper leaves only the helper, so callers wrap SetText in
  // ASSERT_NO_FATAL_FAILURE to stop the test too. With a missing key the file is left unwritten.
  ASSERT_TRUE(found) << key << " not in " << file;
  // The temporary stream closes at the end of this statement, so the text is flushed before the
  // game starts.
  std::ofstream(file) << j.dump(2);
}

TEST(InstalledGame, FilesGoWhereTheDesktopLooks) {
  const auto& in = Install();
  const char* files[] = {
      "bin/fareway",
      "share/fareway/Fareway_en.json",
      "share/fareway/Fareway_zh.json",
      "share/fareway/Fareway_jp.json",
      "share/applications/org.fareway.Fareway.desktop",
      "share/metainfo/org.fareway.Fareway.metainfo.xml",
      "share/man/man6/fareway.6.gz",
      "share/icons/hicolor/scalable/apps/fareway.svg",
  };
  for (const char* f : files) EXPECT_TRUE(std::filesystem::is_regular_file(in.prefix + "/" + f)) << f;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const std::string png = in.prefix + "/share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                            "/apps/fareway.png";
    // n receives the channel count stored in the file, while the final 4 asks for RGBA pixels
    // whatever the file holds. Checking n therefore tests the file's own alpha channel.
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(png.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << png;
    EXPECT_EQ(w, size);
    EXPECT_EQ(h, size);
    EXPECT_EQ(n, 4) << "the icon keeps its alpha";
    // px[3] is the fourth byte of the first pixel, the alpha of the top-left corner.
    EXPECT_EQ(px[3], 0) << "the tile's rounded corner is see-through";
    stbi_image_free(px);
  }
}

TEST(InstalledGame, VersionAndHelpComeFromTheInstalledBinary) {
  const auto& in = Install();
  fwtest::TempDir dir;
  auto v = fwtest::Run({in.prefix + "/bin/fareway", "--version"}, dir);
  EXPECT_EQ(v.rc, 0) << v.err;
  // The whole output is compared, so an extra line fails too. Without FAREWAY_VERSION the expected
  // text is "fareway ?".
  EXPECT_EQ(v.out, "fareway " + installtest::EnvOr("FAREWAY_VERSION", "?") + "\n");

  auto h = fwtest::Run({in.prefix + "/bin/fareway", "--help"}, dir);
  EXPECT_EQ(h.rc, 0) << h.err;
  EXPECT_NE(h.out.find("game data     " + in.prefix + "/share/fareway\n"), std::string::npos) << h.out;
  for (const char* part : {"--headless", "--data DIR|URL", "controls:", "Escape", "settings", "screenshots"})
    EXPECT_NE(h.out.find(part), std::string::npos) << part;
}

// FAREWAY_ASSETS names the source tree's assets (the test driver sets it), so a binary that
// passed over its own share folder would show the source text instead of the marker.
TEST(InstalledGame, LevelReadsItsTextsFromTheInstalledShareFolderOrFromData) {
  const auto& in = Install();
  fwtest::TempDir dir;
  const std::string installedEn = in.prefix + "/share/fareway/Fareway_en.json";
  // This edits the shared installation, so later tests in the same process see the changed text as
  // well.
  ASSERT_NO_FATAL_FAILURE(SetText(installedEn, "STATUS_IDLING", "idling, installed copy"));
  std::filesystem::create_directories(dir / "other");
  for (const char* lang : {"en", "zh", "jp"})
    std::filesystem::copy_file(in.prefix + "/share/fareway/Fareway_" + std::string(lang) + ".json",
                               dir / ("other/Fareway_" + std::string(lang) + ".json"));
  // The copies were made after the installed file was edited, so this one starts with the
  // installed marker and needs its own, or both runs would show the same string.
  ASSERT_NO_FATAL_FAILURE(SetText(dir / "other/Fareway_en.json", "STATUS_IDLING", "idling, --data copy"));

  struct Case {
    std::vector<std::string> extra;
    std::string shown;
  } cases[] = {
      {{}, "idling, installed copy"},
      {{"--data", dir / "other"}, "idling, --data copy"},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // Each run writes its own file, trace0.jsonl then trace1.jsonl, so states from the first
    // cannot satisfy the second.
    const std::string trace = dir / ("trace" + std::to_string(run++) + ".jsonl");
    std::vector<std::string> argv{in.prefix + "/bin/fareway", "--headless", "--scene", "Vevudodu Rure",
                                  "--seconds", "2", "--trace", trace, "--lang", "en"};
    argv.insert(argv.end(), c.extra.begin(), c.extra.end());
    auto r = fwtest::Run(argv, dir);
    ASSERT_EQ(r.rc, 0) << r.err;
    std::string shown;
    for (const auto& line : fwtest::ReadTrace(trace))
      if (line.contains("state"))
        shown = line["state"]["ui"]["widgets"].value("GMPassengerStatus", nlohmann::json::object()).value("text", "");
    // Each state line overwrites shown, so the last one counts. A missing widget or text gives ""
    // and fails here.
    EXPECT_EQ(shown, c.shown);
  }
}

// What the package build does: the same layout under DESTDIR.
TEST(InstalledGame, DestdirStagesThePrefixUnderIt) {
  fwtest::TempDir stage;
  auto r = fwtest::Run({installtest::EnvOr("FAREWAY_CMAKE", "cmake"), "--install",
                        installtest::EnvOr("FAREWAY_BUILD_DIR", "build"), "--prefix", "/usr"},
                       stage, {{"DESTDIR", stage / "root"}});
  ASSERT_EQ(r.rc, 0) << r.out << r.err;
  // DESTDIR goes in front of the absolute prefix: stage/root, then /usr, then bin/fareway.
  EXPECT_TRUE(std::filesystem::is_regular_file(stage / "root/usr/bin/fareway"));
  EXPECT_TRUE(std::filesystem::is_regular_file(stage / "root/usr/share/fareway/Fareway_en.json"));
}

}  // namespace
