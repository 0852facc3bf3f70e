// Command-line options of the fareway program.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/GraphicsOptions.h"

namespace fw::app {

enum class RunMode { Window, Headless, Offscreen };
enum class PlatformFlag { Desktop, Dev, Touch };

struct Options {
  RunMode mode = RunMode::Window;
  PlatformFlag platform = PlatformFlag::Desktop;
  std::string scene;  // empty: the default scene
  std::optional<uint64_t> seed;
  int width = 1280, height = 720;
  std::optional<long long> frames;
  std::optional<double> seconds;
  std::string scriptFile;
  std::string traceFile;
  std::string screenshotFile;
  std::string dataDir;
  int language = -1;         // --lang: 0 en, 1 zh, 2 jp for this run; -1 = the stored one
  bool checkPhoto = false;   // --check-photo: the level stages its photo at once, no cars
  // --render-scale and --quality: over the stored graphics options, for this run only.
  std::optional<float> renderScale;
  std::optional<Quality> quality;
  bool autoplay = false;     // --autoplay: the game plays itself
  int levels = 0;            // --levels N: level runs the autoplay plays (0 = one)
  bool help = false;
  bool listScenes = false;
  bool version = false;  // --version: print "fareway VERSION" and end
};

// Parses argv; on failure returns nothing and sets `error` to a one-line message.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* UsageText();

}  // namespace fw::app
