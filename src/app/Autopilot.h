// Plays the game as a player would, for demos and long unattended runs: it looks only at what is
// on the screen (the shown screens and their widgets, the HUD texts, the radar's markers) and
// answers with taps at screen positions, through the same pointer path the scripts use.
#pragma once
#include <deque>
#include <functional>
#include <string>

#include "app/Script.h"

namespace fw {
class World;
}

namespace fw::app {

class Autopilot {
 public:
  // `levels`: how many level runs to play (each through the results' restart) before quitting.
  explicit Autopilot(int levels);
  void SetPointerSink(PointerSink sink) { sink_ = std::move(sink); }
  // Where a decision is written (one short line each).
  void SetNoteSink(std::function<void(const std::string&)> sink) { note_ = std::move(sink); }
  // Where the line that closes a level run goes (level, time to arrive, peak memory).
  void SetLevelSink(std::function<void(const std::string&)> sink) { levelDone_ = std::move(sink); }

  // Looks at the screen as the last frame left it and gives this frame's input; `now` is the
  // real time the frame ends at.
  void Tick(World& world, double now);

 private:
  enum class Rider { Unknown, Idling, Waiting, Walking, Riding, Arrived };
  struct Sample {
    double t;
    float dist;
  };
  void Tap(float x, float y, double now);
  bool TapWidget(const std::string& name, double now);
  void Note(const std::string& what);
  void PlayLevel(World& world, double now);
  void Welcome(const std::string& canvas, double now);
  void Results(double now);
  void StartLevelRun();
  void SampleMemory();

  PointerSink sink_;
  std::function<void(const std::string&)> note_;
  std::function<void(const std::string&)> levelDone_;
  int levels_;
  int finished_ = 0;

  // The press of the last tap is released in the next frame.
  bool pressed_ = false;
  float pressX_ = 0, pressY_ = 0;
  double nextActionAt_ = 0;  // a player takes a moment between two actions
  double nextLook_ = 0;
  std::string shownCanvases_;  // the shown canvases' names, to see when the screen changes
  double shownSince_ = 0;

  // This level run.
  bool inLevel_ = false;
  double levelStartGame_ = 0;
  double arrivedGame_ = -1;
  bool walkAroundTaken_ = false;
  bool shotTaken_ = false;
  double walkAroundSince_ = -1;
  bool levelClosed_ = false;
  int rides_ = 0;
  long peakKb_ = 0;

  // The ride in progress.
  Rider rider_ = Rider::Unknown;
  double riderSince_ = 0;
  double idleSince_ = -1;
  std::deque<Sample> rideTrack_;
};

}  // namespace fw::app
