// fareway: the game in a window, or unattended (headless / offscreen) for tests and tools.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Help.h"
#include "app/Options.h"
#include "app/Runner.h"
#include "content/Scenes.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Paths.h"

// The informational options return before any game is run; help wins over version, and version
// over the scene list.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = fw::app::ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "fareway: %s\n", error.c_str());
    return fw::app::kExitBadArguments;
  }
  if (options->help) {
    // Set before the help text is built, which names the folders in use at that moment.
    if (!options->dataDir.empty()) fw::Paths::SetDataDir(options->dataDir);
    std::fputs(fw::app::HelpText(fw::app::CurrentHelpFolders()).c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::printf("fareway %s\n", fw::Application::version().c_str());
    return 0;
  }
  if (options->listScenes) {
    // A throwaway world: scenes are registered only to read their names back.
    fw::World world;
    fw::content::RegisterScenes(world);
    for (const auto& n : world.SceneNames()) std::printf("%s\n", n.c_str());
    return 0;
  }
  fw::content::SceneOptions scenes;
  scenes.language = options->language;
  scenes.checkPhoto = options->checkPhoto;
  // The lambda holds `scenes` by reference, which is valid because `scenes` outlives the call to
  // Run.
  return fw::app::Run(*options, [&scenes](fw::World& world) { fw::content::RegisterScenes(world, scenes); });
}
