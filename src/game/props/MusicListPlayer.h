// Plays a list of music clips one after another on the own audio source, in order or at random:
// every `checkPeriod` seconds it starts the next clip if the source has fallen silent and the
// global audio pause is off.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace fw::game {

class MusicListPlayer : public Component {
  FW_COMPONENT(MusicListPlayer)
 public:
  enum class Mode : int32_t { Idle = 0, Sequential = 1, Randomized = 2 };

  // --- Set by the scene ---
  std::vector<AudioClipPtr> musicClips;  // entries may be empty
  Mode mode = Mode::Idle;                // the mode at start and after ResetPlayMode
  float checkPeriod = 1;                 // seconds

  void PlayMusicInList();
  // Playback follows at the next check.
  void SetPlayMode(bool isRandomized) { currentMode = isRandomized ? Mode::Randomized : Mode::Sequential; }
  void ResetPlayMode() { currentMode = mode; }
  void Stop();
  bool IsIdle() const { return currentMode == Mode::Idle; }
  bool IsSequential() const { return currentMode == Mode::Sequential; }
  bool IsRandomized() const { return currentMode == Mode::Randomized; }
  int GetMusicIndex() const { return musicIndex; }

  void Start() override;

 private:
  void CheckPlay();

  Mode currentMode = Mode::Idle;
  Ref<AudioSource> audsrc;
  int32_t musicIndex = -1;
};

}  // namespace fw::game
