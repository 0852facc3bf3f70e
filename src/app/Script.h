// Timed input for unattended runs: one command per line, "at SECONDS COMMAND ..." (real time since
// start) or "after EVENT[#K] [+SECONDS] COMMAND ..." (real time after the K-th raising of the event
// named EVENT, K = 1 when left out). Commands: tap X Y | hold X Y SECONDS | move X Y | key NAME |
// hold-key NAME SECONDS | click WIDGET | type WIDGET TEXT | select WIDGET INDEX |
// toggle WIDGET on|off | touch X Y PHASE [FINGER] | screenshot FILE | state | quit. Positions in
// pixels from the top-left; a word in double quotes may hold spaces (click "Next View").
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace fw::app {

struct ScriptCommand {
  double at = 0;          // seconds since start, or after the event when afterEvent is set
  std::string afterEvent;  // empty: a timed command
  int afterCount = 1;     // which raising of afterEvent starts the wait (1 = the first)
  std::string verb;
  std::vector<std::string> args;  // for "type", args[1] is the rest of the line
  int line = 0;
};

// Parses a script; on the first bad line returns nothing and sets `error` ("FILE:LINE: why").
std::optional<std::vector<ScriptCommand>> ParseScript(const std::string& text, const std::string& fileName, std::string& error);

// Where the script's pointer goes: straight into the input layer, or (in a window) through the
// window system's event queue so that it takes the same path as the player's mouse.
struct PointerSink {
  std::function<void(float x, float y)> move;
  std::function<void(float x, float y, bool down)> button;
};

// Plays a parsed script into the input layer and the widgets, frame by frame.
class ScriptPlayer {
 public:
  // `fileName` names the script in messages.
  explicit ScriptPlayer(std::vector<ScriptCommand> cmds, std::string fileName = "script");
  void SetPointerSink(PointerSink sink) { sink_ = std::move(sink); }
  // Feeds everything due by real time `now` (call before each frame). Returns false once "quit" ran.
  bool Feed(double now);
  // Screenshot requests that came due ("screenshot FILE"); the runner takes them after the frame.
  std::vector<std::string> TakeScreenshotRequests();
  // Where "state" writes its line.
  void SetStateSink(std::function<void()> sink) { stateSink_ = std::move(sink); }
  // An event was raised at real time `now`: starts the waits of the "after" commands it ends.
  void OnEvent(const std::string& name, double now);
  // Nothing is left to run (commands still waiting for an event count as left).
  bool done() const { return next_ >= cmds_.size() && pending_.empty() && waiting_.empty() && due_.empty(); }
  // A command named a widget that is nowhere in the scene: it was told on stderr and the script
  // stopped there (Feed returns false), as a bad line would.
  bool failed() const { return failed_; }

 private:
  struct Pending {
    double at;
    int kind;  // 0 mouse up, 1 key up, 2 touch end
    float x, y;
    int code;
  };
  void Run(const ScriptCommand& c, double now);
  std::vector<ScriptCommand> cmds_;  // the timed ones, by time
  size_t next_ = 0;
  std::vector<ScriptCommand> waiting_;  // "after" commands whose event has not come yet
  std::vector<ScriptCommand> due_;      // "after" commands with their real time set, in line order
  std::unordered_map<std::string, int> raised_;  // raisings seen per event name
  std::vector<Pending> pending_;
  void Move(float x, float y);
  void Button(float x, float y, bool down);
  std::vector<std::string> shots_;
  bool quit_ = false;
  bool failed_ = false;
  std::string fileName_;
  bool Known(const ScriptCommand& c);
  PointerSink sink_;
  std::function<void()> stateSink_;
};

}  // namespace fw::app
