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
  if (s->listed_) return;
  s->listed_ = true;
  sources_.push_back(s);
  if (!s->idle()) Run(s);
}
void AudioSystem::Remove(AudioSource* s) {
  s->listed_ = false;
  sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
  if (s->running_) {
    running_.erase(std::remove(running_.begin(), running_.end(), s), running_.end());
    s->running_ = false;
  }
  backend_->Forget(s);
}
void AudioSystem::Run(AudioSource* s) {
  if (s->running_ || !s->listed_) return;
  s->running_ = true;
  running_.push_back(s);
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
  // Advancing touches only the source itself; those that fell idle leave the list (in place, so
  // the rest keep their order).
  size_t kept = 0;
  for (AudioSource* s : running_) {
    s->Advance(dt);
    if (s->idle()) s->running_ = false;
    else running_[kept++] = s;
  }
  running_.resize(kept);
  backend_->Sync(dt);
}

}  // namespace fw
