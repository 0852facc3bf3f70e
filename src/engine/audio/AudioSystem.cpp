#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"

namespace fw {

AudioSystem::AudioSystem(World& /*world*/, std::unique_ptr<AudioBackend> backend) : System(SystemSlot::Audio) {
  SetBackend(std::move(backend));
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::Add(AudioSource* s) {
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}
void AudioSystem::Remove(AudioSource* s) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
  backend_->Forget(s);
}
void AudioSystem::Add(AudioListener* l) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
  listeners_.push_back(l);
}
void AudioSystem::Remove(AudioListener* l) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> b) {
  backend_ = b ? std::move(b) : std::make_unique<NullAudioBackend>();
}

void AudioSystem::Step(Phase phase) {
  if (phase != Phase::Render) return;
  // Sound runs in real time: a frozen game (time scale 0) still hears its clips end.
  const float dt = Time::unscaledDeltaTime();
  // A copy: nothing here should add sources, but a backend must never see a moving list.
  std::vector<AudioSource*> sources = sources_;
  for (AudioSource* s : sources) s->Advance(dt);
  backend_->Sync(dt);
}

}  // namespace fw
