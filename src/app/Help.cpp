/*
 * Composes the long help as one string and leaves the printing to the caller. CurrentHelpFolders
 * collects the paths of this run, and HelpText sets them into otherwise fixed text after the short
 * usage from UsageText. Because the paths come in as an argument, HelpText itself looks nothing up
 * and can be given any set of folders. The folders are a snapshot, so a data folder chosen by
 * option has to be in force before they are collected.
 */
#include "app/Help.h"

#include "app/Options.h"
#include "engine/platform/Paths.h"

namespace fw::app {

// The false arguments go with the header's promise that nothing is created: asking for help must
// not leave new folders behind.
HelpFolders CurrentHelpFolders() {
  HelpFolders f;
  // This one is a file, not a folder, which is why HelpText prints it without a closing slash.
  f.settings = Paths::Combine(Paths::ConfigDir(false), "settings.json");
  f.screenshots = Paths::TemporaryCacheDir(false);
  f.pictures = Paths::PicturesDir();
  f.persistent = Paths::PersistentDataDir(false);
  f.data = Paths::DataDir();
  return f;
}

// The option list is written by hand and nothing ties it to the parser. A new option has to be
// added in ParseOptions, in UsageText and here, and a changed limit, such as 0.5..1 for the render
// scale, has to be changed here as well.
std::string HelpText(const HelpFolders& f) {
  std::string t = "Fareway: guide a passenger through a city of driverless taxis.\n\n";
  t += UsageText();
  // The literals up to the folders heading join into one string, so each line carries its own
  // newline. Descriptions start after 23 characters, and continuation lines are padded to the same
  // column.
  t +=
      "\noptions:\n"
      "  --dev                walk-around keys, screenshot path printed, no share dialog\n"
      "  --touch              touch-device behaviour; the mouse acts as one finger\n"
      "  --scene NAME         start in a scene: Root (default), \"Vevudodu Rure\", Sandbox\n"
      "  --seed N             seed of the game's random numbers (same seed, same run)\n"
      "  --size WxH           window or frame size (default 1280x720)\n"
      "  --data DIR|URL       packaged data folder (localisation files); a URL is read by HTTP GET\n"
      "  --lang en|zh|jp      language for this run, not stored\n"
      "  --check-photo        the level stages its photo at once, no cars\n"
      "  --render-scale S     draw the 3D scene at S (0.5..1) of the window, the UI stays sharp;\n"
      "                       for this run, not stored (the options screen stores its choice)\n"
      "  --quality Q          low, medium or high: lights per object, draw distance of small\n"
      "                       props; for this run, not stored\n"
      "  --autoplay           the game plays itself (a demo in the window): it calls taxis, gets\n"
      "                       off one heading away, closes the share sheet, takes one walk-around\n"
      "                       shot and quits at the results; from Root it goes through the welcome\n"
      "  --levels N           (--autoplay) play N level runs through the results' restart, one\n"
      "                       line each on stdout (time to arrive, rides, peak memory); `make soak`\n"
      "                       runs 100 headless, in the normal and the sanitizer build\n"
      "  --headless           no window, GL or sound; fixed 1/60 s frames\n"
      "  --offscreen          real GL frames without a window\n"
      "  --frames N           an unattended run lasts N frames\n"
      "  --seconds S          an unattended run lasts S seconds\n"
      "  --script FILE        timed input for unattended runs\n"
      "  --trace FILE         JSON lines: events and the state once a second\n"
      "  --screenshot FILE    (offscreen) the last frame as PNG\n"
      "  --list-scenes        print the scene names\n"
      "  --version            print the version\n"
      "  --help, -h           this text\n"
      "\ncontrols:\n"
      "  left click / tap (lower part of the screen)   call a taxi; get off while riding\n"
      "  W A S D, click the ground (--dev)             look about and walk after arriving\n"
      "  Escape                                        pause: continue, options, restart, quit\n"
      "  HUD buttons, lower right                      next camera view, sound, radar\n"
      "  C / B (sandbox)                               next camera view / back to overview\n"
      "  any key or click (title screen)               go on to the instructions\n"
      "  F11 or Alt+Enter                              fullscreen (kept, like the options screen)\n"
      "  close the window                              quit\n"
      "\nexit codes:\n"
      "  0  done\n"
      "  2  bad arguments (a missing --data folder too), unknown scene, bad script line or a\n"
      "     script naming a widget that is not in the scene\n"
      "  3  a required device could not be opened (display, offscreen GL)\n"
      "  4  the --screenshot picture could not be written\n"
      "  5  the --trace file could not be written to the end (the run went on without it)\n"
      "\nfolders:\n";
  // Each label is padded to 16 characters so that the paths line up.
  t += "  settings      " + f.settings + "\n";
  // The slash is added without a look at the value, so folders should come without one: /a/b
  // prints as /a/b/, while /a/b/ would end in two.
  t += "  screenshots   " + f.screenshots + "/\n";
  t += "  saved copies  " + f.pictures + "/\n";
  t += "  player data   " + f.persistent + "/\n";
  // The value of --data may be a URL, so it is printed as it stands, with no slash added.
  t += "  game data     " + f.data + "\n";
  // This search order is plain text, not derived from the lookup, so it has to be edited whenever
  // the lookup changes.
  t += "  (game data is looked for in: --data, BINDIR/../share/fareway, an assets folder next to\n"
       "   the program or up to three folders above it, $FAREWAY_ASSETS, the build's source tree)\n";
  return t;
}

}  // namespace fw::app
