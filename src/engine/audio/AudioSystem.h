// The audio phase of the frame: advances the timeline of every source that can move and hands the
// state to the backend (OpenAL, or null in headless runs). It keeps the World's enabled sources
// and listeners; made on first need with the null backend.
#pragma once
#include <memory>
#include <vector>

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
  explicit AudioSystem(World& world, std::unique_ptr<AudioBackend> backend = nullptr);
  ~AudioSystem() override;
  // The live World's, or null when nothing has made it yet.
  static AudioSystem* Current() { return World::FindInLive<AudioSystem>(); }
  void Step(Phase phase) override;
  AudioBackend& backend() { return *backend_; }
  void SetBackend(std::unique_ptr<AudioBackend> b);

  // Enabled sources, and listeners, in the order enabled.
  const std::vector<AudioSource*>& sources() const { return sources_; }
  const std::vector<AudioListener*>& listeners() const { return listeners_; }
  void Add(AudioSource* s);
  void Remove(AudioSource* s);
  // A source that may advance again (played, unpaused, given a one-shot) joins those stepped.
  void Run(AudioSource* s);
  // A listener enabled again moves to the end (the last one enabled is heard).
  void Add(AudioListener* l);
  void Remove(AudioListener* l);

 private:
  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;
  // The enabled sources that are not idle: only these are advanced. Most sources of a large city
  // sit paused for long (far taxis), and looking at each every frame would cost a miss apiece.
  std::vector<AudioSource*> running_;
  std::vector<AudioListener*> listeners_;
};

}  // namespace fw
