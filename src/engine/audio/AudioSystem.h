// The audio phase of the frame: advances every source's timeline and hands the state to the
// backend (OpenAL, or null in headless runs).
#pragma once
#include <memory>

#include "engine/core/World.h"

namespace fw {

class AudioSource;
class AudioListener;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Called once a frame after the timelines advanced.
  virtual void Sync(float realDt) = 0;
  // A source is going away: drop what the backend holds for it.
  virtual void Forget(AudioSource* /*s*/) {}
  virtual const char* name() const = 0;
};

class NullAudioBackend : public AudioBackend {
 public:
  void Sync(float) override {}
  const char* name() const override { return "null"; }
};

class AudioSystem : public System {
 public:
  AudioSystem(World& world, std::unique_ptr<AudioBackend> backend = nullptr);
  ~AudioSystem() override;
  static AudioSystem* Instance();
  void Step(Phase phase) override;
  AudioBackend& backend() { return *backend_; }
  void SetBackend(std::unique_ptr<AudioBackend> b);

 private:
  World& world_;
  std::unique_ptr<AudioBackend> backend_;
};

}  // namespace fw
