/*
 * Exercises the static Settings store, which keeps strings and ints in memory and mirrors them to
 * a JSON file. A setter changes memory and rewrites the file at once; Reload drops memory and
 * reads the file again, which is how the tests tell stored values from remembered ones.
 * SetFileForTesting picks the file, and the next access loads it. A file that cannot be used is
 * moved to a .bad name with one line on stderr, and the store goes on with defaults.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "support/EnvVar.h"
#include "support/TempDir.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Settings.h"

using namespace fw;
using fwtest::TempDir;

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The stream closes on return, so the file is complete before Settings looks at it.
void Spit(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// lstat does not follow links, so a dangling link counts as existing too.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// A report is one line, so counting newlines counts reports and also catches one that was broken
// in two.
int CountLines(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }

// Each test gets its own fixture and so its own empty folder: the settings file does not exist
// until a test writes it.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir / "settings.json";
    Settings::SetFileForTesting(file);
  }
  // The store outlives the fixture. Letting go of the path here comes before the dir member is
  // destroyed and its folder removed.
  void TearDown() override { Settings::SetFileForTesting(""); }
  TempDir dir;
  std::string file;
};

}  // namespace

TEST_F(SettingsTest, ValuesSurviveReload) {
  Settings::SetString("Screen Name", "Tamsel");
  Settings::SetString("Chinese", "出租车 \"quoted\"\nnew line");
  Settings::SetString("Empty", "");
  Settings::SetInt("Screen Language", -1);
  Settings::SetInt("Max", INT_MAX);
  Settings::SetInt("Min", INT_MIN);
  Settings::Reload();
  EXPECT_EQ(Settings::GetString("Screen Name"), "Tamsel");
  EXPECT_EQ(Settings::GetString("Chinese"), "出租车 \"quoted\"\nnew line");
  EXPECT_TRUE(Settings::HasKey("Empty"));
  // An empty string is a stored value, so the default is not used.
  EXPECT_EQ(Settings::GetString("Empty", "default"), "");
  EXPECT_EQ(Settings::GetInt("Screen Language", 7), -1);
  EXPECT_EQ(Settings::GetInt("Max"), INT_MAX);
  EXPECT_EQ(Settings::GetInt("Min"), INT_MIN);
  EXPECT_FALSE(Settings::HasKey("SoundOn"));
  EXPECT_EQ(Settings::GetInt("SoundOn", 1), 1);
  EXPECT_EQ(Settings::GetString("Missing", "fallback"), "fallback");
  // The wrong kind reads as missing.
  EXPECT_EQ(Settings::GetInt("Screen Name", 42), 42);
  EXPECT_EQ(Settings::GetString("Max", "none"), "none");
}

// A key lives in one map at a time. If SetInt left the old string in place, the file would hold k
// in both maps and the string would return after Reload.
TEST_F(SettingsTest, SettingTheOtherKindReplacesTheKey) {
  Settings::SetString("k", "text");
  Settings::SetInt("k", 3);
  Settings::Reload();
  EXPECT_EQ(Settings::GetInt("k"), 3);
  EXPECT_EQ(Settings::GetString("k", "gone"), "gone");
  Settings::SetString("k", "back");
  Settings::Reload();
  EXPECT_EQ(Settings::GetString("k"), "back");
  EXPECT_EQ(Settings::GetInt("k", -5), -5);
}

TEST_F(SettingsTest, DeletionsAreStored) {
  Settings::SetString("a", "1");
  Settings::SetInt("b", 2);
  Settings::SetInt("c", 3);
  // Deleting takes only the name and works for either kind.
  Settings::DeleteKey("a");
  Settings::DeleteKey("b");
  Settings::Reload();
  EXPECT_FALSE(Settings::HasKey("a"));
  EXPECT_FALSE(Settings::HasKey("b"));
  EXPECT_EQ(Settings::GetInt("c"), 3);
  Settings::DeleteAll();
  Settings::Reload();
  EXPECT_FALSE(Settings::HasKey("c"));
}

TEST_F(SettingsTest, FileHasStringsAndIntsMaps) {
  Settings::SetString("Screen Name", "Ann");
  Settings::SetInt("SoundOn", 1);
  auto doc = nlohmann::json::parse(Slurp(file));
  // Compared as parsed JSON, so spacing and key order in the file are free to change.
  EXPECT_EQ(doc, nlohmann::json::parse(R"({"strings": {"Screen Name": "Ann"}, "ints": {"SoundOn": 1}})"));
}

TEST_F(SettingsTest, ReadsAFileWrittenByHandOnFirstUse) {
  // The unknown top-level key "extra" is tolerated and does not make the file count as corrupted.
  Spit(file, R"({"strings": {"Screen Name": "Bo"}, "ints": {"RadarOn": 0}, "extra": true})");
  Settings::SetFileForTesting(file);
  EXPECT_EQ(Settings::GetString("Screen Name"), "Bo");
  EXPECT_EQ(Settings::GetInt("RadarOn", 1), 0);
}

TEST_F(SettingsTest, WritesReplaceTheFileAndLeaveNoTempFiles) {
  Settings::SetInt("n", 1);
  // A hard link keeps the old file's inode: writing in place would change it too.
  ASSERT_EQ(::link(file.c_str(), (dir / "snapshot").c_str()), 0);
  const std::string before = Slurp(dir / "snapshot");
  for (int i = 2; i <= 40; ++i) Settings::SetInt("n", i);
  // The snapshot still holds n = 1 after 39 more writes, so each write put a new file in place of
  // the old one.
  EXPECT_EQ(Slurp(dir / "snapshot"), before);
  auto names = dir.Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"settings.json", "snapshot"}));
  Settings::Reload();
  EXPECT_EQ(Settings::GetInt("n"), 40);
}

TEST_F(SettingsTest, TextThatIsNotUtf8IsStoredWithoutLosingTheFile) {
  Settings::SetInt("keep", 5);
  // The literal is split because B is a hex digit: written together, \xfeB would be read as one
  // escape.
  Settings::SetString("Screen Name", std::string("A\xff\xfe" "B"));
  Settings::Reload();
  EXPECT_EQ(Settings::GetInt("keep"), 5);
  std::string name = Settings::GetString("Screen Name");
  ASSERT_GE(name.size(), 2u);
  EXPECT_EQ(name.front(), 'A');
  EXPECT_EQ(name.back(), 'B');
  // EF BF BD is U+FFFD in UTF-8, so the two bad bytes become six and the name is 8 bytes long.
  EXPECT_EQ(name, "A\xEF\xBF\xBD\xEF\xBF\xBD" "B") << "each bad byte is one U+FFFD, as the screens read it";
}

TEST_F(SettingsTest, CorruptedFileIsMovedAsideAndReportedOnce) {
  // Besides broken JSON, these are well-formed files of the wrong shape or range: 4294967296 is
  // 2^32 and does not fit an int, and 1e400 is beyond a double. The arrays nested 100 deep are
  // valid JSON under an unknown key, refused for their depth; a million open brackets must not
  // exhaust the stack. The explicit length 10 keeps the bytes after the NUL.
  const std::vector<std::string> cases = {
      "{not json",
      "",
      "[1, 2]",
      R"({"strings": 5})",
      R"({"ints": {"a": "x"}})",
      R"({"ints": {"a": 1.5}})",
      R"({"ints": {"a": 4294967296}})",
      R"({"strings": {"a": null}})",
      std::string("\xff\xfe\x00garbage", 10),
      R"({"ints": {"a": 1e400}})",
      R"({"strings": {"a": "b"}, "x": )" + std::string(100, '[') + std::string(100, ']') + "}",
      std::string(1 << 20, '['),
      // A key that would make the line long and break it in two is quoted and cut.
      R"({"strings": {")" + std::string(100000, 'k') + R"(\nfareway: fake": 5}})",
  };
  for (const std::string& content : cases) {
    SCOPED_TRACE(content);
    Spit(file, content);
    ::unlink((file + ".bad").c_str());
    // Choosing the same path again makes the store forget the previous round, where SoundOn was
    // set to 0, and load the new content.
    Settings::SetFileForTesting(file);
    testing::internal::CaptureStderr();
    // This first read loads the file, moves it aside and reports it; the reads after it must add
    // no further line.
    EXPECT_EQ(Settings::GetString("Screen Name", "def"), "def");
    EXPECT_EQ(Settings::GetInt("SoundOn", 1), 1);
    // One case holds a valid "a" beside the bad part: nothing is salvaged from a file that is
    // refused.
    EXPECT_FALSE(Settings::HasKey("a"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountLines(err), 1) << err;
    // The message names the path twice, hence 2 * file.size(), with 250 bytes left for the rest.
    // The 100000-character key would exceed that if it were not cut.
    EXPECT_LT(err.size(), 2 * file.size() + 250) << err;
    EXPECT_NE(err.find("fareway: settings file " + file + " is corrupted"), std::string::npos) << err;
    EXPECT_NE(err.find("moved aside to " + file + ".bad, starting with defaults"), std::string::npos)
        << err;
    // The moved file keeps its exact bytes, so its content can still be recovered by hand.
    EXPECT_EQ(Slurp(file + ".bad"), content);
    // Loading alone writes no new file; that waits for the first setter.
    EXPECT_FALSE(Exists(file));

    // The game goes on and stores new values in a fresh file.
    testing::internal::CaptureStderr();
    Settings::SetInt("SoundOn", 0);
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("SoundOn", 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

TEST_F(SettingsTest, UnreadableFileIsMovedAsideAndReportedOnce) {
  // A folder in the file's place cannot be read, even by root.
  ASSERT_EQ(::mkdir(file.c_str(), 0700), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Settings::GetString("Screen Name", "def"), "def");
  EXPECT_EQ(Settings::GetInt("Screen Language", -1), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(CountLines(err), 1) << err;
  EXPECT_NE(err.find(file + " is unreadable"), std::string::npos) << err;
  EXPECT_NE(err.find("moved aside to " + file + ".bad"), std::string::npos) << err;
  // Moving the folder aside freed the path, so this write can create a regular file there.
  Settings::SetString("Screen Name", "Cy");
  Settings::Reload();
  EXPECT_EQ(Settings::GetString("Screen Name"), "Cy");
}

TEST_F(SettingsTest, AFileThatIsNoRegularFileOrTooLargeIsMovedAsideWithoutWaiting) {
  // Opening a fifo for reading normally blocks until a writer comes. The large file is valid JSON
  // of a little over 5 MiB (5 << 20 bytes of x), so only its size can be the reason to refuse it.
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* why;
  } cases[] = {
      {"fifo", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
      {"large", [&] { Spit(file, R"({"strings": {"a": ")" + std::string(5 << 20, 'x') + R"("}})"); }, "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(file.c_str());
    ::unlink((file + ".bad").c_str());
    c.make();
    // Should the read wait for a writer, this one comes by and lets it fail instead of hanging.
    std::atomic<bool> done{false};
    // With O_NONBLOCK, opening a fifo for writing fails at once while nobody reads it. If the load
    // is stuck in open, it succeeds, and the close then gives the reader end of file. Without
    // O_CREAT or O_TRUNC it neither makes a new file nor changes the large one.
    std::thread rescuer([&] {
      while (!done) {
        int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    Settings::SetFileForTesting(file);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Settings::GetInt("a", 7), 7);
    std::string err = testing::internal::GetCapturedStderr();
    // Stop and join before the checks and the write below: the thread uses locals of this round,
    // and destroying it unjoined would end the process.
    done = true;
    rescuer.join();
    EXPECT_EQ(CountLines(err), 1) << err;
    EXPECT_NE(err.find(file + " is unreadable (" + c.why), std::string::npos) << err;
    EXPECT_TRUE(Exists(file + ".bad"));
    Settings::SetInt("a", 1);
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("a", 7), 1);
  }
}

TEST_F(SettingsTest, TempFilesOfWritersThatDiedAreRemovedOnLoad) {
  // A child that has exited and been waited for leaves a pid with no process behind it. Without
  // the waitpid it would remain as a zombie, which still holds its pid.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = ".settings.json.tmp." + std::to_string(child) + ".0";
  // The parent of the test is alive while the test runs, so its temp file may still be in use and
  // must stay.
  const std::string running = ".settings.json.tmp." + std::to_string(::getppid()) + ".3";
  const std::string mine = ".settings.json.tmp." + std::to_string(::getpid()) + ".1";
  const std::string other = ".other.json.tmp." + std::to_string(child) + ".0";
  // "x1" is not a pid, so the name does not match the pattern and is left alone.
  const std::string odd = ".settings.json.tmp.x1.0";
  for (const std::string& n : {dead, running, mine, other, odd}) Spit(dir / n, "{");
  // The first access loads the settings, which triggers the cleanup, and then writes
  // settings.json. Of the five planted files only dead goes.
  Settings::SetInt("a", 1);
  auto names = dir.Names();
  std::sort(names.begin(), names.end());
  std::vector<std::string> kept = {other, odd, running, mine, "settings.json"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(names, kept);
}

TEST_F(SettingsTest, FailedWritesAreReportedOnceAndKeptInMemory) {
  Spit(dir / "blocker", "a file where a folder should be");
  // The parent of this path is a regular file, so its folder cannot be made and each write fails,
  // even for root.
  const std::string blocked = dir / "blocker/settings.json";
  Settings::SetFileForTesting(blocked);
  testing::internal::CaptureStderr();
  Settings::SetInt("SoundOn", 0);
  Settings::SetInt("RadarOn", 0);
  Settings::SetString("Screen Name", "Di");
  std::string err = testing::internal::GetCapturedStderr();
  // Three failed writes give one line; the values stay readable from memory.
  EXPECT_EQ(CountLines(err), 1) << err;
  EXPECT_NE(err.find("cannot write settings file " + blocked), std::string::npos) << err;
  EXPECT_EQ(Settings::GetInt("SoundOn", 1), 0);
  EXPECT_EQ(Settings::GetString("Screen Name"), "Di");

  // Once the folder can be made, Save writes what was kept.
  ::unlink((dir / "blocker").c_str());
  // Save creates the folder and writes all that memory holds, including values whose own writes
  // failed. The Reload then proves they reached the file.
  Settings::Save();
  Settings::Reload();
  EXPECT_EQ(Settings::GetInt("RadarOn", 1), 0);
  EXPECT_EQ(Settings::GetString("Screen Name"), "Di");
}

TEST_F(SettingsTest, DefaultFileIsInTheConfigFolder) {
  TempDir home;
  // Set before the store goes back to its default path, so that the write lands in the temp folder
  // and not in the user's own settings.
  fwtest::EnvVar xdg("XDG_CONFIG_HOME", home.path().c_str());
  Settings::SetFileForTesting("");
  Settings::SetInt("SoundOn", 1);
  EXPECT_EQ(Settings::FilePath(), home.path() + "/fareway/settings.json");
  EXPECT_NE(Slurp(home.path() + "/fareway/settings.json").find("SoundOn"), std::string::npos);
}
