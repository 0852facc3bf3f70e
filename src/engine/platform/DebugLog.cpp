/*
 * Prints a line and flushes, so a later crash cannot lose it.
 */
#include "engine/platform/DebugLog.h"

#include <cstdio>

namespace fw {

void DebugLog(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace fw
