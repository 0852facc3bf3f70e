// Runs the game in one of its three modes (window, headless, offscreen) with the options given.
#pragma once
#include <functional>

#include "app/Options.h"

namespace fw {
class World;
}

namespace fw::app {

// Exit codes of the program.
enum ExitCode {
  kExitOk = 0,
  kExitBadArguments = 2,  // also a script line that names no widget there is
  kExitNoDevice = 3,
  kExitScreenshotFailed = 4,
  kExitTraceFailed = 5,  // the --trace file could not be written to the end
};

using SceneRegistrar = std::function<void(World&)>;

// `registerScenes` registers every scene; the first registered is the default one.
int Run(const Options& options, const SceneRegistrar& registerScenes);

}  // namespace fw::app
