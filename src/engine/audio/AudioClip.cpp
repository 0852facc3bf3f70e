/*
 * Holds a clip's samples and, where a maker is known, lets them be dropped and computed again on
 * demand. The frame count is fixed at construction, so the length can be read while the samples
 * are gone.
 */
#include "engine/audio/AudioClip.h"

namespace fw {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), frames_(samples_.size()), rate_(sampleRate) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int sampleRate) {
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::Made(std::string name, Maker make, int sampleRate) {
  auto clip = std::make_shared<AudioClip>(std::move(name), make ? make() : std::vector<float>{}, sampleRate);
  clip->make_ = std::move(make);
  return clip;
}

const std::vector<float>& AudioClip::samples() const {
  if (!held_) {
    samples_ = make_();
    // A maker that made another length would change the clip under its players: keep the length.
    samples_.resize(frames_, 0.0f);
    held_ = true;
  }
  return samples_;
}

void AudioClip::ReleaseSamples() const {
  if (!make_ || !held_) return;
  // Swapping with an empty vector gives the memory back, whereas clear() would keep the capacity.
  std::vector<float>().swap(samples_);
  held_ = false;
}

}  // namespace fw
