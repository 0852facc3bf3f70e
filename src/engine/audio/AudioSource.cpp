#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"

namespace fw {

namespace {
std::vector<AudioSource*>& Sources() {
  static std::vector<AudioSource*> v;
  return v;
}
std::vector<AudioListener*>& Listeners() {
  static std::vector<AudioListener*> v;
  return v;
}
bool g_pause = false;
float g_volume = 1;
unsigned g_nextShotId = 1;

template <class T>
void Erase(std::vector<T*>& v, T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

void ForgetInBackend(AudioSource* s) {
  if (AudioSystem* sys = AudioSystem::Instance()) sys->backend().Forget(s);
}
}  // namespace

// ---------------------------------------------------------------- AudioSource

AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      loop(o.loop),
      mute(o.mute),
      playOnAwake(o.playOnAwake),
      volume(o.volume),
      pitch(o.pitch),
      spatialBlend(o.spatialBlend),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance) {}

AudioSource::~AudioSource() {
  if (registered_) Erase(Sources(), this);
  registered_ = false;
  ForgetInBackend(this);
}

const std::vector<AudioSource*>& AudioSource::all() { return Sources(); }

void AudioSource::Awake() {}

void AudioSource::OnEnable() {
  if (!registered_) {
    Sources().push_back(this);
    registered_ = true;
  }
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
  if (registered_) Erase(Sources(), this);
  registered_ = false;
  ForgetInBackend(this);
}

void AudioSource::Play() {
  // A disabled source would never advance, and is-playing would stay true for ever.
  if (!clip || !live()) return;
  playing_ = true;
  paused_ = false;
  position_ = 0;
  playingClip_ = clip;
  ++playCount_;
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  position_ = 0;
  playingClip_.reset();
  oneShots_.clear();
}

void AudioSource::Pause() {
  if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
  if (!c || c->length() <= 0 || !live()) return;
  oneShots_.push_back(OneShot{c, std::max(0.0f, volumeScale), 0.0f, g_nextShotId++});
}

bool AudioSource::isPlaying() const { return !paused_ && (clipPlaying() || !oneShots_.empty()); }

void AudioSource::Advance(float dt) {
  if (playing_ && !clipPlaying()) {  // the clip was swapped under a playing source
    playing_ = false;
    position_ = 0;
    playingClip_.reset();
  }
  if (dt <= 0 || paused_ || AudioListener::pause()) return;
  const float step = dt * std::max(0.0f, pitch);
  if (playing_) {
    const float len = clip->length();
    position_ += step;
    if (len <= 0) {
      playing_ = false;
      position_ = 0;
    } else if (position_ >= len) {
      if (loop) {
        position_ = std::fmod(position_, len);
      } else {
        playing_ = false;
        position_ = 0;
        playingClip_.reset();
      }
    }
  }
  for (OneShot& s : oneShots_) s.position += step;
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                 [](const OneShot& s) { return s.position >= s.clip->length(); }),
                  oneShots_.end());
}

// ---------------------------------------------------------------- AudioListener

bool AudioListener::pause() { return g_pause; }
void AudioListener::SetPause(bool p) { g_pause = p; }
float AudioListener::volume() { return g_volume; }
void AudioListener::SetVolume(float v) { g_volume = std::clamp(v, 0.0f, 1.0f); }

AudioListener* AudioListener::active() {
  auto& v = Listeners();
  for (auto it = v.rbegin(); it != v.rend(); ++it)
    if ((*it)->live()) return *it;
  return nullptr;
}

void AudioListener::OnEnable() {
  Erase(Listeners(), this);
  Listeners().push_back(this);
}

void AudioListener::OnDisable() { Erase(Listeners(), this); }

AudioListener::~AudioListener() { Erase(Listeners(), this); }

}  // namespace fw
