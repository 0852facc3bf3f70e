// The installed desktop entry and AppStream metainfo pass the desktop's own validators.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "install/Installed.h"
#include "support/Need.h"
#include "support/RunProgram.h"

namespace {

using installtest::Install;

// The validators are not ours: in the sanitizer tree the suite preloads the sanitizer runtime for
// our programs, and appstreamcli hangs at exit with it.
const fwtest::EnvChanges kNotOurs = {{"LD_PRELOAD", std::nullopt}};

TEST(DesktopFiles, DesktopEntryPassesDesktopFileValidate) {
  FW_NEED(installtest::OnPath("desktop-file-validate"), "desktop-file-validate is not installed (desktop-file-utils)");
  const auto& in = Install();
  fwtest::TempDir dir;
  auto r = fwtest::Run({"desktop-file-validate", in.prefix + "/share/applications/org.fareway.Fareway.desktop"}, dir,
                       kNotOurs, 120);
  EXPECT_EQ(r.rc, 0) << r.out << r.err;
  EXPECT_EQ(r.out + r.err, "") << "hints and warnings count too";
}

TEST(DesktopFiles, MetainfoPassesAppstreamValidate) {
  FW_NEED(installtest::OnPath("appstreamcli"), "appstreamcli is not installed (appstream)");
  const auto& in = Install();
  fwtest::TempDir dir;
  auto r = fwtest::Run(
      {"appstreamcli", "validate", "--no-net", in.prefix + "/share/metainfo/org.fareway.Fareway.metainfo.xml"}, dir,
      kNotOurs, 120);
  EXPECT_EQ(r.rc, 0) << r.out << r.err;
}

// The validators accept an entry without translations or the game category; players of the
// three languages and the desktop's game menu need them.
TEST(DesktopFiles, EntryIsAGameNamedInEveryLanguageOfTheGame) {
  const auto& in = Install();
  const std::string entry = fwtest::ReadFile(in.prefix + "/share/applications/org.fareway.Fareway.desktop");
  for (const char* line : {"\nCategories=Game;", "\nKeywords=", "\nName[zh_CN]=", "\nName[ja]=", "\nComment[zh_CN]=",
                           "\nComment[ja]=", "\nExec=fareway\n", "\nIcon=fareway\n"})
    EXPECT_NE(entry.find(line), std::string::npos) << line;
  const std::string meta = fwtest::ReadFile(in.prefix + "/share/metainfo/org.fareway.Fareway.metainfo.xml");
  EXPECT_NE(meta.find("<release version=\"" + installtest::EnvOr("FAREWAY_VERSION", "?") + "\""), std::string::npos)
      << "the metainfo's release follows the project version";
}

}  // namespace
