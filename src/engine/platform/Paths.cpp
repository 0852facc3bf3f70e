/*
 * Works out the folders for settings, cache, saved data, pictures and packaged assets. The
 * per-user folders share one routine that reads the XDG variable, falls back to HOME and creates
 * the folder on request. The data folder comes from an override if one is set, else from a search
 * that starts at the running binary; nothing is cached, so each call looks again.
 */
#include "engine/platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "engine/platform/Files.h"
#include "engine/platform/Process.h"

#ifndef FAREWAY_DEFAULT_ASSET_DIR
#define FAREWAY_DEFAULT_ASSET_DIR "assets"
#endif

namespace fw {

namespace {

std::string g_dataDirOverride;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// XDG says relative values are to be ignored.
std::string UserDir(const char* xdgVar, const char* homeSuffix, bool create) {
  std::string base = Env(xdgVar);
  // With XDG_CONFIG_HOME unset or "conf" and HOME=/home/u, the base becomes /home/u/.config;
  // without HOME it is /tmp/.config.
  if (base.empty() || base[0] != '/') {
    std::string home = Env("HOME");
    base = (home.empty() ? std::string("/tmp") : home) + homeSuffix;
  }
  std::string dir = Paths::Combine(base, "fareway");
  if (!create) return dir;
  std::string error;
  if (!MakeDirs(dir, &error)) {
    // One report per folder for the whole run, however often the path is asked for. The path is
    // returned even when creation failed, so callers meet the failure when they write.
    static std::set<std::string> reported;
    if (reported.insert(dir).second)
      std::fprintf(stderr, "fareway: %s; files there cannot be written\n", error.c_str());
  }
  return dir;
}

bool IsDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Works on the text alone: "/usr/bin" gives "/usr", "/usr" gives "/", and "/" or a name without a
// slash gives "", which ends the upward search.
std::string Parent(const std::string& dir) {
  size_t slash = dir.find_last_of('/');
  if (slash == std::string::npos || dir == "/") return "";
  return slash == 0 ? "/" : dir.substr(0, slash);
}

}  // namespace

std::string Paths::ConfigDir(bool create) { return UserDir("XDG_CONFIG_HOME", "/.config", create); }
std::string Paths::TemporaryCacheDir(bool create) { return UserDir("XDG_CACHE_HOME", "/.cache", create); }
std::string Paths::PersistentDataDir(bool create) { return UserDir("XDG_DATA_HOME", "/.local/share", create); }

std::string Paths::PicturesDir() {
  std::string home = Env("HOME");
  // Trailing slashes come off here and off the tool's answer below, since the two are compared as
  // plain strings.
  if (home.empty()) home = "/tmp";
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  std::string error;
  if (auto out = process::Output({"xdg-user-dir", "PICTURES"}, 3.0, &error)) {
    std::string dir = *out;
    while (!dir.empty() && (dir.back() == '\n' || dir.back() == '\r' || dir.back() == '/')) dir.pop_back();
    // One absolute line is an answer. The home folder itself is what the tool says when no
    // pictures folder is set up: pictures do not go loose in there.
    if (!dir.empty() && dir[0] == '/' && dir.find('\n') == std::string::npos && dir != home) return dir;
  }
  return home + "/Pictures";
}

std::string Paths::ExecutableDir() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  // readlink adds no terminating NUL, so the string is built from the returned count.
  return Parent(std::string(buf, size_t(n)));
}

std::string Paths::FindDataDirFrom(const std::string& exeDir) {
  // An installed binary (PREFIX/bin) reads PREFIX/share/fareway first, so that a prefix inside a
  // checkout never picks up the checkout's assets instead of its own.
  if (!exeDir.empty()) {
    std::string installed = Combine(Combine(Parent(exeDir), "share"), "fareway");
    if (IsDir(installed) && FileExists(Combine(installed, "Fareway_en.json"))) return installed;
  }
  std::string dir = exeDir;
  // From /src/build/bin this tries assets in /src/build/bin, /src/build, /src and /. A folder
  // counts only if it holds Fareway_en.json, so an unrelated "assets" folder is passed over.
  for (int level = 0; level <= 3 && !dir.empty(); ++level) {
    std::string assets = Combine(dir, "assets");
    if (IsDir(assets) && FileExists(Combine(assets, "Fareway_en.json"))) return assets;
    std::string up = Parent(dir);
    if (up == dir) break;
    dir = up;
  }
  std::string env = Env("FAREWAY_ASSETS");
  // Taken as given, without the marker file check made above.
  if (!env.empty()) return env;
  return FAREWAY_DEFAULT_ASSET_DIR;
}

std::string Paths::DataDir() {
  if (!g_dataDirOverride.empty()) return g_dataDirOverride;
  return FindDataDirFrom(ExecutableDir());
}

void Paths::SetDataDir(std::string dirOrUrl) { g_dataDirOverride = std::move(dirOrUrl); }

bool Paths::IsUrl(const std::string& path) { return path.find("://") != std::string::npos; }

std::string Paths::Combine(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  if (b[0] == '/' || IsUrl(b)) return b;
  if (a.back() == '/') return a + b;
  return a + "/" + b;
}

}  // namespace fw
