// A sound: mono float PCM at a sample rate. Clips are synthesised at start (Synth.h).
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace fw {

class AudioClip {
 public:
  AudioClip(std::string name, std::vector<float> samples, int sampleRate = 44100);
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int sampleRate = 44100);

  const std::string& name() const { return name_; }
  int sampleRate() const { return rate_; }
  int channels() const { return 1; }
  const std::vector<float>& samples() const { return samples_; }
  // Seconds.
  float length() const { return rate_ > 0 ? static_cast<float>(samples_.size()) / rate_ : 0.0f; }

 private:
  std::string name_;
  std::vector<float> samples_;
  int rate_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace fw
