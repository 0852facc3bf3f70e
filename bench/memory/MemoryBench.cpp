// Peak memory of the whole program in each mode, measured from outside (wait4's rusage): the
// built fareway is started per run, as the player starts it. Short runs by default; `--long`
// adds the full ones (offscreen 60 s and 90 s, the window 90 s, an hour headless).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TestHome.h"
#include "support/Xvfb.h"

namespace {

enum class Mode { Headless, Offscreen, Window };

// Null for the window mode: it has no flag of its own, and PeakRss then passes none.
const char* Flag(Mode m) { return m == Mode::Headless ? "--headless" : m == Mode::Offscreen ? "--offscreen" : nullptr; }

// Each iteration starts the program once with a fixed seed and reads the peak from that child's
// result, so this process's own memory doesn't count.
void PeakRss(benchmark::State& state, Mode mode, std::string scene, int seconds) {
  for (auto _ : state) {
    fwtest::TestHome home;
    std::vector<std::string> args;
    if (const char* f = Flag(mode)) args.push_back(f);
    args.insert(args.end(), {"--scene", scene, "--seconds", std::to_string(seconds), "--seed", "1"});
    fwtest::EnvChanges env;
    // Declared outside the branch so that the display lives until RunFareway has returned.
    std::unique_ptr<fwtest::Xvfb> display;
    if (mode == Mode::Window) {
      display = std::make_unique<fwtest::Xvfb>(home.dir());
      if (!display->ok()) {
        state.SkipWithError(display->error().c_str());
        return;
      }
      env.push_back({"DISPLAY", display->display()});
    }
    fwtest::RunResult r = fwtest::RunFareway(home, args, env);
    // A run without a positive peak counts as failed too, rather than reporting 0 MB.
    if (r.rc != 0 || r.peakRssKb <= 0) {
      state.SkipWithError(("fareway failed: " + r.err).c_str());
      return;
    }
    // From kilobytes: 524288 becomes 512.
    state.counters["peak_MB"] = static_cast<double>(r.peakRssKb) / 1024.0;
    state.counters["game_s"] = seconds;
  }
}

void Register(const char* name, Mode mode, const char* scene, int seconds) {
  // The lambda runs only later, from RunSpecifiedBenchmarks, so it captures copies; the scene
  // pointer must stay valid until then, which string literals do. One iteration is a whole program
  // run, and real time is used because the work happens in another process.
  benchmark::RegisterBenchmark(name, [=](benchmark::State& s) { PeakRss(s, mode, scene, seconds); })
      ->Iterations(1)
      ->Unit(benchmark::kSecond)
      ->UseRealTime();
}

}  // namespace

// Takes `--long` out of the arguments, registers the runs and then hands over to the benchmark
// library. Registration has to come before RunSpecifiedBenchmarks, which runs only what is
// registered by then.
int main(int argc, char** argv) {
  // The program next to this build unless FAREWAY_BIN names another.
  setenv("FAREWAY_BIN", FAREWAY_BUILT_BIN, 0);
  bool longRuns = false;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    // Kept from the library, which would report the flag as unrecognised and end the program with
    // 1.
    if (std::strcmp(argv[i], "--long") == 0) longRuns = true;
    else rest.push_back(argv[i]);
  }
  const char* level = "Vevudodu Rure";
  Register("PeakRss/headless/level/60s", Mode::Headless, level, 60);
  Register("PeakRss/headless/level/600s", Mode::Headless, level, 600);
  Register("PeakRss/offscreen/Sandbox/10s", Mode::Offscreen, "Sandbox", 10);
  Register("PeakRss/offscreen/level/10s", Mode::Offscreen, level, 10);
  Register("PeakRss/window/level/10s", Mode::Window, level, 10);
  if (longRuns) {
    Register("PeakRss/offscreen/Sandbox/60s", Mode::Offscreen, "Sandbox", 60);
    Register("PeakRss/offscreen/level/90s", Mode::Offscreen, level, 90);
    Register("PeakRss/window/level/90s", Mode::Window, level, 90);
    Register("PeakRss/headless/level/3600s", Mode::Headless, level, 3600);
  }
  int n = static_cast<int>(rest.size());
  // Initialize removes the flags it knows and lowers n, so whatever is left after the program's
  // name is an error.
  benchmark::Initialize(&n, rest.data());
  if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
