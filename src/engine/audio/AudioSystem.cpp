#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"

namespace fw {

namespace {
AudioSystem* g_instance = nullptr;
}

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioBackend> backend) : world_(world) {
  SetBackend(std::move(backend));
  world_.AddSystem(this);
  g_instance = this;
}

AudioSystem::~AudioSystem() {
  if (World::TryGet() == &world_) world_.RemoveSystem(this);
  if (g_instance == this) g_instance = nullptr;
}

AudioSystem* AudioSystem::Instance() { return g_instance; }

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> b) {
  backend_ = b ? std::move(b) : std::make_unique<NullAudioBackend>();
}

void AudioSystem::Step(Phase phase) {
  if (phase != Phase::Render) return;
  // Sound runs in real time: a frozen game (time scale 0) still hears its clips end.
  const float dt = Time::unscaledDeltaTime();
  // A copy: nothing here should add sources, but a backend must never see a moving list.
  std::vector<AudioSource*> sources = AudioSource::all();
  for (AudioSource* s : sources) s->Advance(dt);
  backend_->Sync(dt);
}

}  // namespace fw
