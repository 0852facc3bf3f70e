#include "engine/platform/Application.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifndef FAREWAY_VERSION
#define FAREWAY_VERSION "0.1.0"
#endif

extern char** environ;

namespace fw {

namespace {

struct AppState {
  PlatformKind platform = PlatformKind::DesktopPlayer;
  std::atomic<bool> quit{false};
  std::string opener;
  bool reachabilityForced = false;
  NetworkReachability forced = NetworkReachability::NotReachable;
  NetworkReachability cached = NetworkReachability::NotReachable;
  bool haveCached = false;
  std::chrono::steady_clock::time_point cachedAt;
};
AppState g_app;

const char* kDefaultOpener = "xdg-open";

bool Executable(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

// The PATH search happens here, before fork, so the child only calls async-signal-safe functions.
std::string Resolve(const std::string& program) {
  if (program.find('/') != std::string::npos) return Executable(program) ? program : "";
  const char* env = std::getenv("PATH");
  std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t colon = path.find(':', pos);
    if (colon == std::string::npos) colon = path.size();
    // An empty PATH entry means the current folder.
    const std::string dir = colon > pos ? path.substr(pos, colon - pos) : std::string(".");
    std::string candidate = dir + "/" + program;
    if (Executable(candidate)) return candidate;
    pos = colon + 1;
  }
  return "";
}

bool IsLinkLocal6(const sockaddr* sa) {
  auto* a6 = reinterpret_cast<const sockaddr_in6*>(sa);
  return IN6_IS_ADDR_LINKLOCAL(&a6->sin6_addr);
}

}  // namespace

PlatformKind Application::platform() { return g_app.platform; }
void Application::SetPlatform(PlatformKind p) { g_app.platform = p; }
bool Application::isMobilePlatform() { return g_app.platform == PlatformKind::TouchDevice; }
bool Application::isEditor() { return g_app.platform == PlatformKind::DevelopmentEditor; }
std::string Application::version() { return FAREWAY_VERSION; }

void Application::Quit() { g_app.quit = true; }
bool Application::quitRequested() { return g_app.quit; }

void Application::SetUrlOpenerForTesting(const std::string& program) { g_app.opener = program; }

bool Application::OpenURL(const std::string& url) {
  if (url.empty()) return false;
  const std::string program = g_app.opener.empty() ? kDefaultOpener : g_app.opener;
  const std::string exe = Resolve(program);
  if (exe.empty()) {
    std::fprintf(stderr, "fareway: cannot open %s: %s not found\n", url.c_str(), program.c_str());
    return false;
  }
  // The grandchild reports a failed exec through this pipe; a successful exec closes it.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "fareway: cannot open %s: %s\n", url.c_str(), std::strerror(errno));
    return false;
  }
  std::vector<char*> argv = {const_cast<char*>(exe.c_str()), const_cast<char*>(url.c_str()), nullptr};
  // Everything the child needs is prepared here: between fork and exec it may only make
  // async-signal-safe calls, as another thread may hold the allocator's lock.
  sigset_t none;
  sigemptyset(&none);
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  // Twice forked: the middle child exits at once and is reaped here, the opener is adopted by
  // init, so nothing waits on it and no zombie is left.
  pid_t child = ::fork();
  if (child < 0) {
    int e = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    std::fprintf(stderr, "fareway: cannot open %s: %s\n", url.c_str(), std::strerror(e));
    return false;
  }
  if (child == 0) {
    ::close(fds[0]);
    ::setsid();
    pid_t grandchild = ::fork();
    if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::sigaction(SIGPIPE, &dfl, nullptr);
#ifdef SYS_close_range
    // Keep stdio and the report pipe; the game's sockets and files stay with the game.
    if (fds[1] > 3) ::syscall(SYS_close_range, 3u, unsigned(fds[1] - 1), 0u);
    ::syscall(SYS_close_range, unsigned(fds[1] + 1), ~0u, 0u);
#endif
    ::execve(argv[0], argv.data(), environ);
    int e = errno;
    ssize_t ignored = ::write(fds[1], &e, sizeof e);
    (void)ignored;
    ::_exit(127);
  }
  ::close(fds[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int execErrno = 0;
  ssize_t n;
  while ((n = ::read(fds[0], &execErrno, sizeof execErrno)) < 0 && errno == EINTR) {
  }
  ::close(fds[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "fareway: cannot open %s: fork failed\n", url.c_str());
    return false;
  }
  if (n == sizeof execErrno) {
    std::fprintf(stderr, "fareway: cannot open %s: %s: %s\n", url.c_str(), exe.c_str(),
                 std::strerror(execErrno));
    return false;
  }
  return true;
}

NetworkReachability Application::ReachabilityOf(const ifaddrs* list) {
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr) continue;
    if (!(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING) || (i->ifa_flags & IFF_LOOPBACK))
      continue;
    int family = i->ifa_addr->sa_family;
    if (family == AF_INET) return NetworkReachability::ReachableViaLocalAreaNetwork;
    // An IPv6 link-local address alone reaches no router.
    if (family == AF_INET6 && !IsLinkLocal6(i->ifa_addr))
      return NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  return NetworkReachability::NotReachable;
}

NetworkReachability Application::internetReachability() {
  if (g_app.reachabilityForced) return g_app.forced;
  auto now = std::chrono::steady_clock::now();
  if (g_app.haveCached && now - g_app.cachedAt < std::chrono::seconds(2)) return g_app.cached;
  ifaddrs* list = nullptr;
  NetworkReachability r = NetworkReachability::NotReachable;
  if (::getifaddrs(&list) == 0) {
    r = ReachabilityOf(list);
    ::freeifaddrs(list);
  } else {
    static bool reported = false;
    if (!reported) {
      reported = true;
      std::fprintf(stderr, "fareway: cannot list network interfaces: %s; taking it as offline\n",
                   std::strerror(errno));
    }
  }
  g_app.cached = r;
  g_app.haveCached = true;
  g_app.cachedAt = now;
  return r;
}

void Application::SetReachabilityForTesting(NetworkReachability r) {
  g_app.reachabilityForced = true;
  g_app.forced = r;
}

void Application::ClearReachabilityForTesting() {
  g_app.reachabilityForced = false;
  g_app.haveCached = false;
}

void Application::ResetForTesting() {
  g_app.platform = PlatformKind::DesktopPlayer;
  g_app.quit = false;
  g_app.opener.clear();
  ClearReachabilityForTesting();
}

}  // namespace fw
