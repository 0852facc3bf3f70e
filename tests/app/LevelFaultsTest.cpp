// Faults at the edges of the photo share, met by the real program: each is told once on stderr
// ("fareway: ..."), and the level still goes on to its results.
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/RunProgram.h"

using fwtest::FindEvent;
using nlohmann::json;

namespace {

// The check-photo level from its photo to the results, trying every share action on the way.
const char* kShareAndResults =
    "after ShareSheetOpened +0.3 click ShareSave\n"
    "after ShareSheetOpened +0.4 click ShareMail\n"
    "after ShareSheetOpened +0.6 state\n"
    "after ShareSheetOpened +0.8 click ShareClose\n"
    "after PassengerArrivedDestination +0.3 state\n"
    "after PassengerArrivedDestination +0.5 quit\n";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Blocks the shot's own file name: a folder named like every picture the next two minutes would
// write ("yyyyMMddHHmmss.png", local time) stands where the file would go.
void BlockShotNames(const std::string& dir) {
  std::filesystem::create_directories(dir);
  const std::time_t now = std::time(nullptr);
  for (int s = -2; s < 120; ++s) {
    std::time_t t = now + s;
    std::tm local{};
    localtime_r(&t, &local);
    char name[32];
    std::strftime(name, sizeof name, "%Y%m%d%H%M%S.png", &local);
    std::filesystem::create_directory(dir + "/" + name);
  }
}

}  // namespace

TEST(LevelFaults, EachShareFaultIsToldOnceAndTheResultsStillCome) {
  struct Case {
    const char* what;
    std::vector<std::string> env;  // relative values are made absolute under the test's folder
    std::vector<std::string> told;  // what each line on stderr says, in order
    bool shotWritten;
    const char* dialogSays;  // in the dialog's hint or status
  };
  const Case cases[] = {
      {"all well", {}, {}, true, "Saved as"},
      // The folder is told once, when the level first asks for it, and the shot that needed it.
      {"the cache folder cannot be made",
       {"XDG_CACHE_HOME=file/cache"},
       {"files there cannot be written", "cannot write screenshot"},
       false,
       ""},
      {"the pictures folder cannot be made", {"XDG_PICTURES_DIR=file/pictures"}, {"cannot save the picture"}, true,
       "Cannot save"},
      // A tool that is missing switches its action off: the dialog says so, stderr stays quiet.
      {"no xdg-email on the PATH", {"PATH=bin"}, {}, true, "xdg-email is not installed"},
      {"the screenshot write fails", {"BLOCK"}, {"cannot write screenshot"}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fwtest::TestHome home;
    home.Write("s.txt", kShareAndResults);
    home.Write("file", "a file where a folder should be\n");
    std::filesystem::create_directories(home.Path("bin"));
    // The GL driver's shader cache would add its own complaint about a cache folder it cannot make.
    fwtest::EnvChanges env = {{"MESA_SHADER_CACHE_DISABLE", "true"}};
    for (const std::string& e : c.env) {
      if (e == "BLOCK") {
        BlockShotNames(home.Path("cache/fareway"));
        continue;
      }
      const size_t eq = e.find('=');
      env.emplace_back(e.substr(0, eq), home.Path(e.substr(eq + 1)));
    }
    auto r = fwtest::RunFareway(home,
                                {"--scene", "Vevudodu Rure", "--offscreen", "--check-photo", "--seconds", "30",
                                 "--seed", "3", "--script", home.Path("s.txt"), "--trace", home.Path("t.jsonl")},
                                env);
    if (r.rc == 3 && !std::getenv("CI")) GTEST_SKIP() << "no offscreen GL here: " << r.err;
    ASSERT_EQ(r.rc, 0) << r.err;
    const auto err = Lines(r.err);
    ASSERT_EQ(err.size(), c.told.size()) << r.err;
    for (size_t i = 0; i < err.size(); ++i) {
      EXPECT_EQ(err[i].rfind("fareway: ", 0), 0u) << err[i];
      EXPECT_NE(err[i].find(c.told[i]), std::string::npos) << err[i];
    }
    const auto lines = fwtest::ReadTrace(home.Path("t.jsonl"));
    const json* opened = FindEvent(lines, "ShareSheetOpened");
    ASSERT_TRUE(opened) << "the dialog opens even without a picture";
    EXPECT_TRUE(FindEvent(lines, "FinishedProcessing"));
    EXPECT_TRUE(FindEvent(lines, "PassengerArrivedDestination")) << "the flow goes on to the results";
    json sharing;
    for (const auto& j : lines)
      if (j.contains("state") && j["state"].contains("share")) sharing = j["state"];
    ASSERT_FALSE(sharing.is_null());
    EXPECT_EQ(sharing["share"]["written"], c.shotWritten);
    if (*c.dialogSays) {
      const std::string shown = sharing["ui"]["widgets"]["ShareHint"].dump() + sharing["ui"]["widgets"]["ShareStatus"].dump();
      EXPECT_NE(shown.find(c.dialogSays), std::string::npos) << shown;
    }
  }
}
