// Runs the game in one of its three modes (window, headless, offscreen) with the options given.
#pragma once
#include <functional>

#include "app/Options.h"

namespace fw {
class World;
}

namespace fw::app {

// Exit codes of the program.
enum ExitCode { kExitOk = 0, kExitBadArguments = 2, kExitNoDevice = 3, kExitScreenshotFailed = 4 };

using SceneRegistrar = std::function<void(World&)>;

// `registerScenes` registers every scene; the first registered is the default one.
int Run(const Options& options, const SceneRegistrar& registerScenes);

}  // namespace fw::app
