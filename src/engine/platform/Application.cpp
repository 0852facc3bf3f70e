/*
 * Answers questions about the running program from one process-wide state, g_app, which the
 * setters change directly. Reachability is settled in order: a forced answer, then a cached one
 * younger than two seconds, then a fresh look at the network interfaces. Links go to an external
 * opener through process::Launch.
 */
#include "engine/platform/Application.h"

#include "engine/platform/Process.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#ifndef FAREWAY_VERSION
// Fallback for builds that do not define the version themselves.
#define FAREWAY_VERSION "0.1.0"
#endif

namespace fw {

namespace {

struct AppState {
  PlatformKind platform = PlatformKind::DesktopPlayer;
  // The one atomic field; the others have no protection against use from several threads.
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

// The cast is valid only for AF_INET6 addresses, so the caller checks the family first.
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

std::string Application::urlOpener() { return g_app.opener.empty() ? kDefaultOpener : g_app.opener; }

bool Application::OpenURL(const std::string& url) {
  if (url.empty()) return false;
  std::string error;
  if (!process::Launch({urlOpener(), url}, &error)) {
    std::fprintf(stderr, "fareway: cannot open %s: %s\n", url.c_str(), error.c_str());
    return false;
  }
  return true;
}

// The first interface that qualifies decides. No packet is sent, so the answer says that a network
// is attached, not that a server responds.
NetworkReachability Application::ReachabilityOf(const ifaddrs* list) {
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    // getifaddrs may list an interface without an address.
    if (!i->ifa_addr) continue;
    // UP means switched on and RUNNING means operational, so an unplugged cable can fail the
    // second test alone.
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
  // A steady clock keeps the cache age right when the system time is changed.
  auto now = std::chrono::steady_clock::now();
  if (g_app.haveCached && now - g_app.cachedAt < std::chrono::seconds(2)) return g_app.cached;
  ifaddrs* list = nullptr;
  NetworkReachability r = NetworkReachability::NotReachable;
  if (::getifaddrs(&list) == 0) {
    r = ReachabilityOf(list);
    ::freeifaddrs(list);
  } else {
    // Reported once per process, since a lasting failure would otherwise print again whenever the
    // cache expires. The failure is cached as offline too.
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
  // Dropping the cache makes the next query look at the interfaces again.
  g_app.haveCached = false;
}

void Application::ResetForTesting() {
  g_app.platform = PlatformKind::DesktopPlayer;
  g_app.quit = false;
  g_app.opener.clear();
  ClearReachabilityForTesting();
}

}  // namespace fw
