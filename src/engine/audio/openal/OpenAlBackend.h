// Sound output through OpenAL Soft: sources at their objects, the listener on the active
// AudioListener. Without a sound card it mixes into a loopback device, so the game runs on and
// tests can measure what plays.
#pragma once
#include <memory>

#include "engine/audio/AudioSystem.h"

namespace fw {

class OpenAlBackend : public AudioBackend {
 public:
  // The default device, or a loopback device when there is none (or when forced). Null when
  // OpenAL cannot give either.
  static std::unique_ptr<OpenAlBackend> Open(bool forceLoopback = false);
  ~OpenAlBackend() override;

  void Sync(float realDt) override;
  void Forget(AudioSource* s) override;
  const char* name() const override;

  bool loopback() const;
  int sampleRate() const;
  // Mixes the next `frames` frames of interleaved stereo (left, right) from the loopback device.
  // False (and nothing written) on a real device.
  bool RenderLoopback(float* interleavedStereo, int frames);

  // What the backend holds: AL sources playing or paused, clips uploaded as buffers.
  int voiceCount() const;
  int bufferCount() const;

  struct Impl;

 private:
  explicit OpenAlBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The game's audio output: OpenAL, or the null backend (one line on stderr) if OpenAL fails.
std::unique_ptr<AudioBackend> CreateOpenAlBackend(bool forceLoopback = false);

}  // namespace fw
