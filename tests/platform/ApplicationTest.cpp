/*
 * Tests the static Application interface: platform kind, version, quit flag, opening URLs and
 * network reachability. Its state is shared by the whole process, so the fixture resets it after
 * each test. The URL tests install a small shell script as the opener and wait for the file it
 * leaves behind, because OpenURL does not hand back what the opener received. Reachability is
 * tested on hand-built interface lists and then against the machine's own list.
 */
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/EnvVar.h"
#include "support/TempDir.h"
#include "engine/platform/Application.h"

using namespace fw;
using fwtest::EnvVar;
using fwtest::TempDir;

namespace {

// Binary mode keeps the bytes as written, which matters for URLs with line breaks. A file that
// can't be opened reads as an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Any failure of stat counts as absent, not just a missing file.
bool Exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

// Polls because the opener runs in another process. The steady clock keeps the timeout independent
// of changes to the system time.
bool WaitForFile(const std::string& p, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!Exists(p) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Asks once more, so a file that appeared during the last sleep still counts.
  return Exists(p);
}

// An opener that records its argument count on the first line and its first argument after it.
std::string WriteRecorder(const TempDir& dir, const std::string& name) {
  const std::string script = dir / name;
  // The script writes to a temporary name and renames it at the end, so a test that sees "args"
  // can't read it half written. The stream is a temporary that closes with this statement, so the
  // script is complete before it is run.
  std::ofstream(script) << "#!/bin/sh\n"
                        << "printf '%s\\n' \"$#\" > '" << dir.path() << "/args.tmp'\n"
                        << "printf '%s' \"$1\" >> '" << dir.path() << "/args.tmp'\n"
                        << "mv '" << dir.path() << "/args.tmp' '" << dir.path() << "/args'\n";
  ::chmod(script.c_str(), 0755);
  return script;
}

class ApplicationTest : public ::testing::Test {
 protected:
  // A forced platform, quit request, opener or reachability would otherwise leak into the next
  // test.
  void TearDown() override { Application::ResetForTesting(); }
};

}  // namespace

TEST_F(ApplicationTest, PlatformKinds) {
  // Relies on the untouched default, so it has to come before the loop that sets other kinds.
  EXPECT_EQ(Application::platform(), PlatformKind::DesktopPlayer);
  struct Case {
    PlatformKind p;
    bool mobile, editor;
  } cases[] = {
      {PlatformKind::DesktopPlayer, false, false},
      {PlatformKind::DevelopmentEditor, false, true},
      {PlatformKind::TouchDevice, true, false},
      {PlatformKind::Other, false, false},
  };
  for (const auto& c : cases) {
    Application::SetPlatform(c.p);
    EXPECT_EQ(Application::platform(), c.p);
    EXPECT_EQ(Application::isMobilePlatform(), c.mobile);
    EXPECT_EQ(Application::isEditor(), c.editor);
  }
}

TEST_F(ApplicationTest, VersionIsTheProjectVersion) {
  // Three dot-separated numbers, e.g. "0.1.0".
  const std::string v = Application::version();
  // Counts the dots, while the digits flag tells whether the current number has started. "0.1.0"
  // ends with two dots and a digit seen; "1..2" fails at the second dot, and "1.2." ends without a
  // digit.
  int parts = 0;
  bool digits = false, ok = !v.empty();
  for (char c : v) {
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && digits) {
      ++parts;
      digits = false;
    } else {
      ok = false;
    }
  }
  EXPECT_TRUE(ok && digits && parts == 2) << v;
}

TEST_F(ApplicationTest, QuitIsAFlagForTheRunner) {
  EXPECT_FALSE(Application::quitRequested());
  Application::Quit();
  // Quit must return and leave the process running; the runner reads the flag and ends the loop
  // itself.
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(ApplicationTest, OpenUrlPassesTheUrlAsOneArgumentWithoutAShell) {
  // Several of these would create the marker file if a shell parsed them, through a separator, a
  // closed quote, a substitution or a line break. The last one begins with a dash and must still
  // arrive as the plain first argument.
  const std::string urls[] = {
      "https://example.org/page?a=1&b=2",
      "market://details?id=com.example.app",
      "http://x/; touch MARKER",
      "http://x/\"; touch MARKER; echo \"",
      "http://x/'; touch MARKER; echo '",
      "http://x/$(touch MARKER)`touch MARKER`",
      "http://x/ two words | touch MARKER && touch MARKER\n touch MARKER",
      "-not-an-option",
  };
  // Taken by value because the placeholder is replaced by a path in this round's own directory.
  for (std::string url : urls) {
    TempDir dir;
    const std::string marker = dir / "pwned";
    for (size_t at; (at = url.find("MARKER")) != std::string::npos;) url.replace(at, 6, marker);
    SCOPED_TRACE(url);
    Application::SetUrlOpenerForTesting(WriteRecorder(dir, "opener"));
    ASSERT_TRUE(Application::OpenURL(url));
    ASSERT_TRUE(WaitForFile(dir / "args", 10));
    // The count of 1 shows that spaces and line breaks did not split the URL, and the rest
    // compares it byte for byte.
    EXPECT_EQ(Slurp(dir / "args"), "1\n" + url);
    EXPECT_FALSE(Exists(marker));
  }
}

TEST_F(ApplicationTest, OpenUrlLeavesNoChildToReap) {
  TempDir dir;
  Application::SetUrlOpenerForTesting(WriteRecorder(dir, "opener"));
  ASSERT_TRUE(Application::OpenURL("http://x/"));
  ASSERT_TRUE(WaitForFile(dir / "args", 10));
  // Cleared so that an old error can't pass for the one expected below.
  errno = 0;
  // With a running child waitpid would return 0, and with a finished one its process id. Failure
  // with ECHILD means the opener was not left as a child of this process.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(ApplicationTest, OpenUrlUsesXdgOpenFromPath) {
  TempDir dir;
  WriteRecorder(dir, "xdg-open");
  // No opener is set here, so the lookup goes through PATH. The test directory comes first to win
  // over an installed xdg-open, and the system directories stay because the script needs mv.
  EnvVar path("PATH", (dir.path() + ":/usr/bin:/bin").c_str());
  ASSERT_TRUE(Application::OpenURL("https://example.org/"));
  ASSERT_TRUE(WaitForFile(dir / "args", 10));
  EXPECT_EQ(Slurp(dir / "args"), "1\nhttps://example.org/");
}

TEST_F(ApplicationTest, OpenUrlIgnoresEmptyUrls) {
  TempDir dir;
  Application::SetUrlOpenerForTesting(WriteRecorder(dir, "opener"));
  // An empty URL is refused silently, unlike an opener that fails to start, which prints a line.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Application::OpenURL(""));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(Exists(dir / "args"));
}

TEST_F(ApplicationTest, OpenerThatCannotRunIsReported) {
  TempDir dir;
  // Executable by its mode, but neither a binary nor a script with an interpreter line. Together
  // with the missing file and the one without execute permission, this gives three different ways
  // for the start to fail.
  std::ofstream(dir / "garbage") << "\x7f\x01\x02\x03 not a program";
  ::chmod((dir / "garbage").c_str(), 0755);
  std::ofstream(dir / "noexec") << "#!/bin/sh\n";
  ::chmod((dir / "noexec").c_str(), 0644);
  for (const std::string& opener : {dir / "missing", dir / "noexec", dir / "garbage"}) {
    SCOPED_TRACE(opener);
    Application::SetUrlOpenerForTesting(opener);
    testing::internal::CaptureStderr();
    // The failed start has to get back to the caller, as the result must be false and not just a
    // message from the new process.
    EXPECT_FALSE(Application::OpenURL("http://x/"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("fareway: cannot open http://x/"), std::string::npos) << err;
  }
}

namespace {

// The entry points at the name and addresses stored beside it, so an object must stay where it was
// created once it is filled in.
struct FakeInterface {
  ifaddrs entry{};
  sockaddr_in v4{};
  sockaddr_in6 v6{};
  char name[16] = "eth0";
};

// A getifaddrs-style list built from (flags, family, address) triples; family 0 = no address.
struct FakeList {
  // Held by pointer so that growing the vector does not move the entries, which are also linked to
  // each other.
  std::vector<std::unique_ptr<FakeInterface>> items;
  void Add(unsigned flags, int family, const char* addr) {
    auto f = std::make_unique<FakeInterface>();
    f->entry.ifa_name = f->name;
    f->entry.ifa_flags = flags;
    if (family == AF_INET) {
      f->v4.sin_family = AF_INET;
      inet_pton(AF_INET, addr, &f->v4.sin_addr);
      f->entry.ifa_addr = reinterpret_cast<sockaddr*>(&f->v4);
    } else if (family == AF_INET6) {
      f->v6.sin6_family = AF_INET6;
      inet_pton(AF_INET6, addr, &f->v6.sin6_addr);
      f->entry.ifa_addr = reinterpret_cast<sockaddr*>(&f->v6);
    }
    // Links the old last entry to the new one before the new one is stored. The new entry's next
    // pointer stays null from its initialisation and ends the list.
    if (!items.empty()) items.back()->entry.ifa_next = &f->entry;
    items.push_back(std::move(f));
  }
  // The list keeps ownership, so the pointer is good only while it lives; an empty list gives
  // null, as the "nothing" case needs.
  const ifaddrs* head() const { return items.empty() ? nullptr : &items.front()->entry; }
};

}  // namespace

TEST_F(ApplicationTest, ReachabilityRule) {
  // IFF_UP means the interface is switched on and IFF_RUNNING that it is operational. The cases
  // drop one at a time to show that both are needed, besides an address that is neither loopback
  // nor link-local IPv6.
  const unsigned upRunning = IFF_UP | IFF_RUNNING;
  const unsigned loop = IFF_UP | IFF_RUNNING | IFF_LOOPBACK;
  struct Case {
    const char* what;
    std::vector<std::tuple<unsigned, int, const char*>> ifs;
    NetworkReachability expected;
  } cases[] = {
      {"nothing", {}, NetworkReachability::NotReachable},
      {"loopback only", {{loop, AF_INET, "127.0.0.1"}, {loop, AF_INET6, "::1"}}, NetworkReachability::NotReachable},
      {"ethernet up", {{loop, AF_INET, "127.0.0.1"}, {upRunning, AF_INET, "192.0.2.7"}},
       NetworkReachability::ReachableViaLocalAreaNetwork},
      {"ethernet down", {{IFF_RUNNING, AF_INET, "192.0.2.7"}}, NetworkReachability::NotReachable},
      {"no carrier", {{IFF_UP, AF_INET, "192.0.2.7"}}, NetworkReachability::NotReachable},
      {"up without address", {{upRunning, 0, nullptr}}, NetworkReachability::NotReachable},
      {"link-local IPv6 only", {{upRunning, AF_INET6, "fe80::1"}}, NetworkReachability::NotReachable},
      {"global IPv6", {{upRunning, AF_INET6, "fe80::1"}, {upRunning, AF_INET6, "2001:db8::5"}},
       NetworkReachability::ReachableViaLocalAreaNetwork},
  };
  for (const auto& c : cases) {
    FakeList list;
    for (auto& [flags, family, addr] : c.ifs) list.Add(flags, family, addr);
    EXPECT_EQ(Application::ReachabilityOf(list.head()), c.expected) << c.what;
  }
}

TEST_F(ApplicationTest, ReachabilityCanBeForced) {
  for (auto r : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                 NetworkReachability::ReachableViaLocalAreaNetwork}) {
    Application::SetReachabilityForTesting(r);
    EXPECT_EQ(Application::internetReachability(), r);
  }
  Application::ClearReachabilityForTesting();
  ifaddrs* list = nullptr;
  ASSERT_EQ(::getifaddrs(&list), 0);
  // The machine may or may not be online, so the expected value comes from its real interface
  // list. The result is a plain enum value and outlives the list freed next.
  NetworkReachability real = Application::ReachabilityOf(list);
  ::freeifaddrs(list);
  EXPECT_EQ(Application::internetReachability(), real);
}
