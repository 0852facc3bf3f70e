// One installation of this build tree into a temporary prefix, shared by the suite's tests
// (`cmake --install BUILD --prefix TMP`, the way `make install PREFIX=TMP` does it), and a PATH look-up.
#pragma once
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace installtest {

inline std::string EnvOr(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

// Whether a tool is an executable on PATH.
inline bool OnPath(const std::string& tool) {
  std::stringstream path(EnvOr("PATH", "/usr/bin:/bin"));
  std::string dir;
  while (std::getline(path, dir, ':'))
    if (!dir.empty() && ::access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
  return false;
}

struct Installed {
  fwtest::TempDir root{"fw-install"};
  std::string prefix = root / "prefix";
  fwtest::RunResult install;
};

// Installs on first use; a failed install fails every test that asks for it.
inline const Installed& Install() {
  static std::unique_ptr<Installed> once;
  if (!once) {
    once = std::make_unique<Installed>();
    once->install = fwtest::Run({EnvOr("FAREWAY_CMAKE", "cmake"), "--install", EnvOr("FAREWAY_BUILD_DIR", "build"),
                                 "--prefix", once->prefix},
                                once->root);
  }
  EXPECT_EQ(once->install.rc, 0) << once->install.out << once->install.err;
  return *once;
}

}  // namespace installtest
