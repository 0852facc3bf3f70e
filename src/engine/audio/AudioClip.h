// A sound: mono float PCM at a sample rate. Clips are synthesised at start (Synth.h).
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class AudioClip {
 public:
  using Maker = std::function<std::vector<float>()>;

  AudioClip(std::string name, std::vector<float> samples, int sampleRate = 44100);
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int sampleRate = 44100);
  // A clip that `make` can make again, the same samples every time, so that they may be let go
  // once the sound device holds its own copy (a tune is 3 MB of floats). Made once right away.
  static std::shared_ptr<AudioClip> Made(std::string name, Maker make, int sampleRate = 44100);

  const std::string& name() const { return name_; }
  int sampleRate() const { return rate_; }
  int channels() const { return 1; }
  // Made again if they were let go.
  const std::vector<float>& samples() const;
  size_t frames() const { return frames_; }
  // Seconds.
  float length() const { return rate_ > 0 ? static_cast<float>(frames_) / rate_ : 0.0f; }

  // Frees the samples of a made clip (nothing for any other); samples() makes them again.
  void ReleaseSamples() const;
  bool samplesHeld() const { return held_; }

 private:
  std::string name_;
  mutable std::vector<float> samples_;
  Maker make_;
  size_t frames_ = 0;
  int rate_;
  mutable bool held_ = true;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace fw
