// The run's trace: JSON lines, one per raised event and one state line per second of real time.
// A state line holds every live component's state and the shown UI ("ui": canvases, widgets).
// An event raised by the same object in consecutive frames (a level event every frame) is written
// once, at the start of the run of frames.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_map>

namespace fw {
class Event;
class World;
}

namespace fw::app {

class Trace {
 public:
  // Opens `path` for writing; false with `error` set when it cannot.
  bool Open(const std::string& path, std::string& error);
  ~Trace();
  bool isOpen() const { return file_ != nullptr; }
  // Flushes and closes the file; false when any part of the trace could not be written (said
  // once on stderr when it happened, and nothing more was written after it).
  bool Close();

  // Hooks every event of the engine into this trace.
  void Attach();
  // Also tells `observer` of every raised event (the trace need not be open for it).
  void SetEventObserver(std::function<void(const Event&)> observer) { observer_ = std::move(observer); }
  void Detach();
  // After each frame: writes the state line when a second of real time has passed.
  void AfterFrame(World& world);
  // Writes a state line now.
  void WriteState(World& world);
  // A free-form line ({"frame":..,"note":...}) for things like files written.
  void Note(const std::string& key, const std::string& value);

 private:
  static void OnEvent(const Event& e);
  void WriteEvent(const Event& e);
  void WriteLine(const std::string& s);
  void Lost(int err);
  std::function<void(const Event&)> observer_;
  std::FILE* file_ = nullptr;
  std::string path_;
  bool failed_ = false;
  double nextState_ = 1.0;
  // (owner, event name) -> frame it was last raised, to fold per-frame repeats.
  std::unordered_map<std::string, long long> lastRaised_;
};

}  // namespace fw::app
