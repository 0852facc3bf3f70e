// A test that needs something of the machine (a GL driver, a font, a display): without it the
// test is skipped on a developer's machine, but fails when CI=true, where it must be installed.
#pragma once
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace fwtest {
inline bool OnCi() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}
}  // namespace fwtest

// FW_NEED(condition, "what is missing" << detail); returns from the test (or SetUp) when missing.
#define FW_NEED(cond, why)                                                  \
  if (cond) {                                                               \
  } else if (::fwtest::OnCi()) {                                            \
    FAIL() << why << " (CI=true: this must be installed)";                  \
  } else                                                                    \
    GTEST_SKIP() << why
