/*
 * Turns the argument list into an Options value in one pass from left to right, then checks which
 * options go together. The first problem ends the parse with an empty result and a message in the
 * caller's error string. The mode and platform switches are only noted during the pass and settled
 * after it, so their order on the command line does not matter. A repeated option that takes a
 * value keeps the last one.
 */
#include "app/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/core/Quoted.h"

namespace fw::app {

const char* UsageText() {
  return "usage:\n"
         "  fareway [--dev | --touch] [--scene NAME] [--seed N] [--size WxH] [--data DIR|URL]\n"
         "          [--lang en|zh|jp] [--check-photo] [--render-scale S] [--quality low|medium|high]\n"
         "          [--autoplay [--levels N]]\n"
         "  fareway --headless  [--scene NAME] [--seed N] (--frames N | --seconds S) [--script FILE] [--trace FILE]\n"
         "  fareway --offscreen [same as --headless] [--size WxH] [--screenshot FILE]\n"
         "  (--lang, --check-photo and --autoplay work in every mode; an autoplayed unattended run\n"
         "   needs no --frames or --seconds: it ends when the pilot quits)\n"
         "  fareway --list-scenes | --version | --help\n";
}

namespace {
bool ParseInt(const std::string& s, long long& out) {
  // An empty text would leave end at the terminator and pass as 0, so it is refused first. "7x"
  // fails because end stops at the x, and on failure out keeps its old value.
  if (s.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an ERANGE left by an earlier call would
  // make a good number fail.
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  // Beyond the range strtoll clamps without a word: two different numbers would run alike.
  if (*end != '\0' || errno == ERANGE) return false;
  out = v;
  return true;
}
bool ParseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // strtod accepts "inf" and "nan", and turns 1e999 into infinity; the finite check refuses all
  // three.
  if (*end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}
}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  // The messages echo what was typed: whatever it was, each stays one short line.
  struct OneLineOnReturn {
    // A reference to the caller's string, so the destructor tidies the message on every return
    // path and the branches below can paste in raw arguments. It runs on success too, on whatever
    // the string then holds.
    std::string& message;
    ~OneLineOnReturn() { message = OneLine(message); }
  } oneLine{error};
  Options o;
  bool sawHeadless = false, sawOffscreen = false, sawDev = false, sawTouch = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like and moves i past it, so the loop does not
    // read it as an option. That is how "--seed -1" reaches the range check and gets the message
    // about numbers, not one about an unknown option.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--list-scenes") {
      o.listScenes = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      sawHeadless = true;
    } else if (a == "--offscreen") {
      sawOffscreen = true;
    } else if (a == "--dev") {
      sawDev = true;
    } else if (a == "--touch") {
      sawTouch = true;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
      if (o.scene.empty()) {
        error = "--scene needs a scene name";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      long long n;
      if (!ParseInt(v, n) || n < 0) {
        error = "--seed needs a whole number >= 0, not '" + v + "'";
        return std::nullopt;
      }
      o.seed = static_cast<uint64_t>(n);
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      // The split is at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves
      // "720x2", which ParseInt refuses. The npos test has to come first in the condition, because
      // x + 1 would wrap to 0 and the second half would be the whole text.
      size_t x = v.find('x');
      long long w, h;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 16 ||
          h < 16 || w > 16384 || h > 16384) {
        error = "--size needs WIDTHxHEIGHT (16..16384), not '" + v + "'";
        return std::nullopt;
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      long long n;
      if (!ParseInt(v, n) || n < 0) {
        error = "--frames needs a whole number >= 0, not '" + v + "'";
        return std::nullopt;
      }
      o.frames = n;
    } else if (a == "--seconds") {
      if (!value(v)) return std::nullopt;
      double s;
      if (!ParseDouble(v, s) || !(s >= 0 && s <= 1e7)) {
        error = "--seconds needs a number of seconds from 0 to 10000000, not '" + v + "'";
        return std::nullopt;
      }
      o.seconds = s;
    } else if (a == "--script") {
      if (!value(o.scriptFile)) return std::nullopt;
    } else if (a == "--trace") {
      if (!value(o.traceFile)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshotFile)) return std::nullopt;
    } else if (a == "--data") {
      if (!value(o.dataDir)) return std::nullopt;
      if (o.dataDir.empty()) {
        error = "--data needs a folder or a URL, not an empty name";
        return std::nullopt;
      }
    } else if (a == "--lang") {
      if (!value(v)) return std::nullopt;
      // The languages are numbered 0, 1 and 2 here; -1 marks an unknown name and never reaches the
      // caller, as the parse ends just below.
      o.language = v == "en" ? 0 : v == "zh" ? 1 : v == "jp" ? 2 : -1;
      if (o.language < 0) {
        error = "--lang needs en, zh or jp, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--render-scale") {
      if (!value(v)) return std::nullopt;
      double s;
      if (!ParseDouble(v, s) || s < 0.5 || s > 1.0) {
        error = "--render-scale needs a number from 0.5 to 1, not '" + v + "'";
        return std::nullopt;
      }
      o.renderScale = static_cast<float>(s);
    } else if (a == "--quality") {
      if (!value(v)) return std::nullopt;
      o.quality = ParseQuality(v);
      if (!o.quality) {
        error = "--quality needs low, medium or high, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--check-photo") {
      o.checkPhoto = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--levels") {
      long long n;
      if (!value(v)) return std::nullopt;
      // The upper limit also keeps the number within int for the cast below.
      if (!ParseInt(v, n) || n < 1 || n > 1000000) {
        error = "--levels needs a whole number from 1 to 1000000, not '" + v + "'";
        return std::nullopt;
      }
      o.levels = static_cast<int>(n);
    } else {
      error = "unknown option '" + a + "' (see --help)";
      return std::nullopt;
    }
  }
  // These three skip the checks on combinations, so "--help --dev --touch" still gives the help. A
  // bad value or an unknown option has already failed in the loop, even next to --help.
  if (o.help || o.listScenes || o.version) return o;
  if (sawHeadless && sawOffscreen) {
    error = "--headless and --offscreen exclude each other";
    return std::nullopt;
  }
  if (sawDev && sawTouch) {
    error = "--dev and --touch exclude each other";
    return std::nullopt;
  }
  // The two exclusions above have to run first: with both switches set, these choices would
  // quietly prefer headless and dev.
  o.mode = sawHeadless ? RunMode::Headless : sawOffscreen ? RunMode::Offscreen : RunMode::Window;
  o.platform = sawDev ? PlatformFlag::Dev : sawTouch ? PlatformFlag::Touch : PlatformFlag::Desktop;
  if (o.mode != RunMode::Window) {
    if (o.frames && o.seconds) {
      error = "give either --frames or --seconds, not both";
      return std::nullopt;
    }
    // A run without a window needs something to end it: a frame count, a time, or the pilot that
    // quits by itself. A windowed run may go without a limit, so its branch refuses only the pair.
    if (!o.frames && !o.seconds && !o.autoplay) {
      error = "--headless and --offscreen need --frames N or --seconds S (or --autoplay)";
      return std::nullopt;
    }
  } else if (o.frames && o.seconds) {
    error = "give either --frames or --seconds, not both";
    return std::nullopt;
  }
  if (o.levels && !o.autoplay) {
    error = "--levels needs --autoplay";
    return std::nullopt;
  }
  // This needs the settled mode, so it cannot move into the loop, where --headless might still
  // follow --screenshot.
  if (o.mode == RunMode::Headless && !o.screenshotFile.empty()) {
    error = "--screenshot needs --offscreen (headless runs draw nothing)";
    return std::nullopt;
  }
  return o;
}

}  // namespace fw::app
