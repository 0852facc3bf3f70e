// A sound emitter on an object: one current clip (looping or not) plus one-shots mixed over it.
// Playback follows a timeline in real time: is-playing ends when the clip's length has played,
// and nothing advances while the global pause is on.
//
// The rules the game's sound logic expects: isPlaying() is also true while only a one-shot
// sounds, and false while the source is paused; a disabled source does not play, and disabling
// it stops it; giving a playing source another clip stops it until the next Play().
#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace fw {

class AudioSource : public Component {
  FW_COMPONENT(AudioSource)
 public:
  AudioSource() = default;
  // Clones take the settings, not the playback state.
  AudioSource(const AudioSource& o);

  AudioClipPtr clip;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;
  float volume = 1;
  float pitch = 1;
  float spatialBlend = 1;  // 0 = 2D (music), 1 = 3D at the object's position
  float minDistance = 1, maxDistance = 500;

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(const AudioClipPtr& c, float volumeScale = 1);
  bool isPlaying() const;
  // Seconds into the current clip (0 once another clip was given to it).
  float time() const { return clipPlaying() ? position_ : 0.0f; }

  struct OneShot {
    AudioClipPtr clip;
    float volume;
    float position;
    unsigned id = 0;  // unique per one-shot, so backends can follow each one
  };
  const std::vector<OneShot>& oneShots() const { return oneShots_; }
  // Counts every Play() that started the clip (tests and backends see restarts through it).
  unsigned playCount() const { return playCount_; }
  bool paused() const { return paused_; }
  // The current clip's timeline is running (true while paused too; one-shots aside).
  bool clipPlaying() const { return playing_ && clip && clip == playingClip_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  ~AudioSource() override;

  // Advances the timeline by `dt` real seconds (the audio system calls it once a frame, for as
  // long as it is not idle).
  void Advance(float dt);
  // Nothing of it can move: paused, or neither its clip nor a one-shot runs. A paused source whose
  // clip was swapped finds out when it is unpaused (nothing reads the difference meanwhile).
  bool idle() const { return paused_ || (!playing_ && oneShots_.empty()); }
  static const std::vector<AudioSource*>& all();

 private:
  bool playing_ = false;
  bool paused_ = false;
  float position_ = 0;
  unsigned playCount_ = 0;
  std::vector<OneShot> oneShots_;
  AudioClipPtr playingClip_;  // the clip Play() started; another one in `clip` stops playback
  friend class AudioSystem;
  bool listed_ = false;   // among the audio system's sources (enabled)
  bool running_ = false;  // in its list of sources it advances
  void Wake();
};

class AudioListener : public Component {
  FW_COMPONENT(AudioListener)
 public:
  // The global audio pause: everything stops advancing while it is on.
  static bool pause();
  static void SetPause(bool p);
  static float volume();
  static void SetVolume(float v);
  // The enabled listener on an active object (the last enabled one wins), or null.
  static AudioListener* active();
  void OnEnable() override;
  void OnDisable() override;
  ~AudioListener() override;
};

}  // namespace fw
