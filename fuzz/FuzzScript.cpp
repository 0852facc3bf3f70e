// The script of an unattended run: the bytes are the script file. A script is taken only when
// every line is a command with finite numbers in range; a bad one gets one tidy "FILE:LINE: why".
// A taken script then plays to its end once its events have been raised often enough.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "FuzzSupport.h"
#include "app/Script.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace {

bool InRange(const std::string& s) {
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  return !s.empty() && *end == '\0' && std::isfinite(d) && std::fabs(d) <= 1e7;
}

const std::set<std::string> kVerbs = {"tap",    "hold",   "move",  "key",   "hold-key",   "click", "type",
                                      "select", "toggle", "touch", "state", "screenshot", "quit"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Widgets are looked up by name in the world; this one has none.
  static fw::World* world = [] {
    auto* w = new fw::World();
    w->CreateEmptyScene("Fuzz");
    return w;
  }();
  (void)world;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto cmds = fw::app::ParseScript(text, "s.txt", error);
  if (!cmds) {
    FWFUZZ_CHECK(error.rfind("s.txt:", 0) == 0, "error " + fwfuzz::Shown(error));
    FWFUZZ_CHECK(fwfuzz::IsTidyLine(error, 300), "untidy error " + fwfuzz::Shown(error));
    return 0;
  }
  std::map<std::string, int> raisings;  // how often each awaited event must be raised
  double last = 0;
  bool timedSeen = false, waitingSeen = false;
  for (const auto& c : *cmds) {
    FWFUZZ_CHECK(kVerbs.count(c.verb), "verb " + fwfuzz::Shown(c.verb));
    FWFUZZ_CHECK(std::isfinite(c.at) && c.at >= 0 && c.at <= 1e7, "time " + std::to_string(c.at));
    FWFUZZ_CHECK(c.afterCount >= 1, "event count " + std::to_string(c.afterCount));
    FWFUZZ_CHECK(c.line >= 1, "line number");
    if (c.afterEvent.empty()) {
      FWFUZZ_CHECK(!waitingSeen, "a timed command after a waiting one");
      FWFUZZ_CHECK(!timedSeen || c.at >= last, "timed commands out of order");
      timedSeen = true;
      last = c.at;
    } else {
      waitingSeen = true;
      int& r = raisings[c.afterEvent];
      r = std::max(r, c.afterCount);
    }
    const auto& g = c.args;
    if (c.verb == "tap" || c.verb == "move" || c.verb == "hold" || c.verb == "touch") {
      FWFUZZ_CHECK(g.size() >= 2 && InRange(g[0]) && InRange(g[1]), "position of " + c.verb);
    }
    if (c.verb == "hold" || c.verb == "hold-key") FWFUZZ_CHECK(InRange(g.back()), "hold time");
    if (c.verb == "select") FWFUZZ_CHECK(g.size() == 2 && InRange(g[1]), "select index");
    if (c.verb == "touch" && g.size() == 4) FWFUZZ_CHECK(InRange(g[3]), "finger");
  }

  // Played: everything timed runs by the last time, everything waiting once its event has come.
  fwfuzz::StderrCapture cap;
  fw::app::ScriptPlayer player(std::move(*cmds));
  player.Feed(0);
  player.Feed(1e7 + 1);
  double now = 1e7 + 2;
  for (const auto& [name, times] : raisings) {
    if (times > 64) continue;  // a count this high is fine to take, too slow to raise here
    for (int i = 0; i < times; ++i) player.OnEvent(name, now);
  }
  bool unraised = false;
  for (const auto& [name, times] : raisings) unraised = unraised || times > 64;
  player.Feed(now + 1e7 + 1);
  player.Feed(now + 3e7);
  fw::Input::BeginFrame(720);
  if (!unraised) FWFUZZ_CHECK(player.done(), "a script that never ends");
  player.TakeScreenshotRequests();
  fw::Input::Reset();
  // A script that meets something it cannot do says so once.
  auto lines = cap.Lines();
  FWFUZZ_CHECK(lines.size() <= 1, std::to_string(lines.size()) + " lines from one script");
  for (const std::string& l : lines) FWFUZZ_CHECK(fwfuzz::IsTidyLine(l, 300), "untidy line " + fwfuzz::Shown(l));
  return 0;
}
