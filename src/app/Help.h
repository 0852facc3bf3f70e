// The player's `fareway --help`: the usage, every option, the controls and the folders the game
// reads and writes, with the paths this run would use.
#pragma once
#include <string>

namespace fw::app {

struct HelpFolders {
  std::string settings, screenshots, pictures, persistent, data;
};

// The folders of this run (nothing is created); `data` follows --data when it was given.
HelpFolders CurrentHelpFolders();
std::string HelpText(const HelpFolders& folders);

}  // namespace fw::app
