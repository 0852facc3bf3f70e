// Timed input for unattended runs: one command per line, "at SECONDS COMMAND ...", real time
// since start. Commands: tap X Y | hold X Y SECONDS | move X Y | key NAME | hold-key NAME SECONDS |
// click WIDGET | type WIDGET TEXT | select WIDGET INDEX | toggle WIDGET on|off |
// touch X Y PHASE [FINGER] | screenshot FILE | quit. Positions in pixels from the top-left; a word
// in double quotes may hold spaces (click "Next View").
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fw::app {

struct ScriptCommand {
  double at = 0;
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
  explicit ScriptPlayer(std::vector<ScriptCommand> cmds);
  void SetPointerSink(PointerSink sink) { sink_ = std::move(sink); }
  // Feeds everything due by real time `now` (call before each frame). Returns false once "quit" ran.
  bool Feed(double now);
  // Screenshot requests that came due ("screenshot FILE"); the runner takes them after the frame.
  std::vector<std::string> TakeScreenshotRequests();
  bool done() const { return next_ >= cmds_.size() && pending_.empty(); }

 private:
  struct Pending {
    double at;
    int kind;  // 0 mouse up, 1 key up, 2 touch end
    float x, y;
    int code;
  };
  void Run(const ScriptCommand& c, double now);
  std::vector<ScriptCommand> cmds_;
  size_t next_ = 0;
  std::vector<Pending> pending_;
  void Move(float x, float y);
  void Button(float x, float y, bool down);
  std::vector<std::string> shots_;
  bool quit_ = false;
  PointerSink sink_;
};

}  // namespace fw::app
