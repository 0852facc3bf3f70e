// The player's --help: every option the parser takes is explained, and the folders shown are the
// ones this run uses.
#include <gtest/gtest.h>

#include "app/Help.h"

using namespace fw::app;

TEST(Help, ExplainsEveryOptionTheParserTakes) {
  const std::string help = HelpText({});
  const char* options[] = {"--dev", "--touch", "--scene", "--seed", "--size", "--data", "--lang", "--check-photo",
                           "--render-scale", "--quality", "--autoplay", "--levels", "--headless", "--offscreen", "--frames", "--seconds", "--script", "--trace",
                           "--screenshot", "--list-scenes", "--version", "--help"};
  for (const char* o : options) {
    SCOPED_TRACE(o);
    // An option line starts with two spaces and the option.
    EXPECT_NE(help.find(std::string("\n  ") + o), std::string::npos);
  }
  for (const char* part : {"controls:", "Escape", "F11", "folders:"}) EXPECT_NE(help.find(part), std::string::npos) << part;
}

TEST(Help, ShowsTheFoldersItIsGiven) {
  HelpFolders f{"/c/fareway/settings.json", "/k/fareway", "/home/p/Pictures", "/d/fareway", "/usr/share/fareway"};
  const std::string help = HelpText(f);
  for (const char* line : {"settings      /c/fareway/settings.json\n", "screenshots   /k/fareway/\n",
                                  "saved copies  /home/p/Pictures/\n", "player data   /d/fareway/\n",
                                  "game data     /usr/share/fareway\n"})
    EXPECT_NE(help.find(line), std::string::npos) << line << help;
}
