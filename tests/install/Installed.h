// One installation of this build tree into a temporary prefix, shared by the suite's tests
// (`cmake --install BUILD --prefix TMP`, the way `make install PREFIX=TMP` does it).
#pragma once
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace installtest {

inline std::string EnvOr(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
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
