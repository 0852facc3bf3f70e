// Starting the desktop's programs: argv as given (no shell), output with a time limit, no child
// left behind; the pictures folder the tools point at, and copies that never replace a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/EnvVar.h"
#include "support/TempDir.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Process.h"

using namespace fw;
using fwtest::EnvVar;
using fwtest::TempDir;

namespace {

// Writes a shell script, makes it executable and returns its path. The stream is a temporary that
// closes at the end of its statement, so the script is complete before anything runs it.
std::string Tool(const TempDir& dir, const std::string& name, const std::string& body) {
  const std::string path = dir / name;
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  ::chmod(path.c_str(), 0755);
  return path;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// waitpid returns 0 for a child still running and a pid for one that ended but was not reaped.
// Only -1 with ECHILD means there is no child at all, so both kinds of leftover fail here.
void ExpectNoChildLeft() {
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(Process, OutputGivesEachArgumentAsOneEntry) {
  TempDir dir;
  // One argument a line, preceded by the count.
  const std::string echo = Tool(dir, "args", "printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done");
  const std::string marker = dir / "pwned";
  // A shell would split the first argument, run touch for the next two, choke on the quotes and
  // drop the empty one. Passed as argv they arrive as five entries, and the marker file is never
  // made.
  const std::vector<std::string> args = {echo, "two words", "a;touch " + marker, "$(touch " + marker + ")", "'\"", ""};
  std::string error;
  auto out = process::Output(args, 10, &error);
  ASSERT_TRUE(out) << error;
  EXPECT_EQ(*out, "5\n[two words]\n[a;touch " + marker + "]\n[$(touch " + marker + ")]\n['\"]\n[]\n");
  EXPECT_FALSE(FileExists(marker));
  ExpectNoChildLeft();
}

TEST(Process, OutputFailsClearly) {
  TempDir dir;
  // A non-zero exit fails the call even though some output arrived. The last case closes stdout
  // and sleeps on: end of output is not the end of the program, so the time limit must cover the
  // wait for its exit too. The exec makes sleep the direct child, leaving no shell in between.
  struct Case {
    const char* what;
    std::string body;
    double timeout;
    const char* reason;
  } cases[] = {
      {"non-zero exit", "echo partial; exit 3", 10, "failed"},
      {"never ends", "exec sleep 30", 0.2, "did not answer"},
      {"ends its output but not itself", "exec >&-; exec sleep 30", 0.2, "did not answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string t = Tool(dir, "t", c.body);
    std::string error;
    EXPECT_FALSE(process::Output({t}, c.timeout, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // Holds after a timeout too: the sleeping child must have been ended and reaped by the time
    // Output returns.
    ExpectNoChildLeft();
  }
  std::string error;
  EXPECT_FALSE(process::Output({dir / "missing"}, 1, &error));
  EXPECT_NE(error.find("not found"), std::string::npos) << error;
}

TEST(Process, LaunchReturnsAtOnceAndLeavesNoChild) {
  TempDir dir;
  const std::string done = dir / "done";
  // The text goes to a .tmp file that is then renamed, so once done exists it is complete and the
  // polling loop cannot read half of it.
  const std::string t = Tool(dir, "slow", "sleep 0.3; printf '%s' \"$1\" > '" + done + ".tmp'; mv '" + done + ".tmp' '" + done + "'");
  std::string error;
  ASSERT_TRUE(process::Launch({t, "a b;c"}, &error)) << error;
  EXPECT_FALSE(FileExists(done)) << "the game does not wait for it";
  // The tool is still sleeping here, yet it must not be a child of this process, so nobody has to
  // reap it later.
  ExpectNoChildLeft();
  // The 20 seconds are only a ceiling for slow machines; the loop stops as soon as the file
  // appears.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!FileExists(done) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(Slurp(done), "a b;c");
  EXPECT_FALSE(process::Launch({dir / "missing"}, &error));
}

TEST(Process, FindProgramLooksOnPath) {
  TempDir dir;
  Tool(dir, "fw-tool", "true");
  // Created without the execute bit, so it is on PATH but must not be found.
  std::ofstream(dir / "fw-plain") << "not executable";
  EnvVar path("PATH", (dir.path() + ":/usr/bin:/bin").c_str());
  EXPECT_EQ(process::FindProgram("fw-tool"), dir / "fw-tool");
  EXPECT_EQ(process::FindProgram("fw-plain"), "");
  EXPECT_EQ(process::FindProgram("fw-no-such-tool"), "");
  // A name that is already a path comes back unchanged.
  EXPECT_EQ(process::FindProgram(dir / "fw-tool"), dir / "fw-tool");
}

TEST(Paths, PicturesFolderComesFromXdgUserDirElseHomePictures) {
  struct Case {
    const char* what;
    const char* answer;  // what the tool prints; null: no tool
    bool useAnswer;
  } cases[] = {
      {"set up", "/srv/My Pictures\n", true},
      {"no tool", nullptr, false},
      {"relative answer", "Pictures\n", false},
      {"home itself (not set up)", "HOME\n", false},
      {"empty answer", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string home = dir / "home";
    EnvVar h("HOME", home.c_str());
    // PATH holds only the temp folder, so an xdg-user-dir installed on the machine is not found.
    // The fake one still runs, since its interpreter is given as an absolute path.
    EnvVar path("PATH", dir.path().c_str());
    if (c.answer) {
      std::string a = c.answer;
      // HOME stands for the temp home, whose path is known only at run time. An answer equal to it
      // is treated as no answer, giving home + "/Pictures".
      if (a == "HOME\n") a = home + "\n";
      // The script fails unless its first argument is PICTURES, so the argument is checked as
      // well.
      Tool(dir, "xdg-user-dir", "[ \"$1\" = PICTURES ] || exit 1\nprintf '%s' '" + a + "'");
    }
    const std::string expected = c.useAnswer ? "/srv/My Pictures" : home + "/Pictures";
    EXPECT_EQ(Paths::PicturesDir(), expected);
  }
}

TEST(Files, CopyIntoAFolderNeverReplacesAFile) {
  TempDir dir;
  const std::string src = dir / "20260102030405.png";
  // The length is given because the text holds a NUL: 3 + 1 + 5 = 9 bytes. Without it the string
  // would end after "png".
  std::ofstream(src, std::ios::binary) << std::string("png\0bytes", 9);
  const std::string target = dir / "new/deeper";
  std::string error;
  // The first copy also creates both missing folder levels. Later ones find the name taken and
  // count up from -2, placed before the extension.
  auto a = CopyFileInto(src, target, &error);
  auto b = CopyFileInto(src, target, &error);
  auto c = CopyFileInto(src, target, &error);
  ASSERT_TRUE(a && b && c) << error;
  EXPECT_EQ(*a, target + "/20260102030405.png");
  EXPECT_EQ(*b, target + "/20260102030405-2.png");
  EXPECT_EQ(*c, target + "/20260102030405-3.png");
  EXPECT_EQ(Slurp(*c), std::string("png\0bytes", 9));

  EXPECT_FALSE(CopyFileInto(dir / "missing.png", target, &error));
  EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
  std::ofstream(dir / "file") << "x";
  EXPECT_FALSE(CopyFileInto(src, dir / "file", &error)) << "a file where the folder should be";
}

}  // namespace
