// Starts a program the way the player does (no shell: one argv entry per argument) and waits for
// it with an upper bound; its output goes to files in the test's own folder. Also reads the
// program's JSON-lines trace.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "support/TempDir.h"
#include "support/TestHome.h"

namespace fwtest {

// Variables to set (a value) or remove (no value) in the child's environment.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct RunResult {
  int rc = -1;             // exit code; -1 when killed by a signal or not started
  bool timedOut = false;   // killed after the upper bound
  std::string out, err;    // what it wrote on stdout and stderr
  long peakRssKb = -1;     // the child's peak resident set size (its own, from wait4's rusage)
};

// Runs argv (argv[0] looked up on PATH) with stdout and stderr in files under `dir`.
RunResult Run(const std::vector<std::string>& argv, const TempDir& dir, const EnvChanges& env = {},
              double timeoutSeconds = 900);

// The built program (FAREWAY_BIN, set by the test driver).
std::string FarewayBin();
RunResult RunFareway(const std::vector<std::string>& args, const TempDir& dir, const EnvChanges& env = {});
// The program living in `home` alone: HOME, the XDG folders and the pictures folder point into it;
// an entry of `env` replaces the home's own of that name.
RunResult RunFareway(const TestHome& home, const std::vector<std::string>& args, const EnvChanges& env = {});

// Every line of a trace file; a line that is not JSON (a truncated trace) fails the test.
std::vector<nlohmann::json> ReadTrace(const std::string& path);

std::string ReadFile(const std::string& path);

// The nth trace line of event `name` (and of `object`, when given), or null.
const nlohmann::json* FindEvent(const std::vector<nlohmann::json>& lines, const std::string& name, int nth = 1,
                                const std::string& object = {});

}  // namespace fwtest
