/*
 * Keeps the playback state of sound sources as a timeline and makes no sound itself. Play,
 * PlayOneShot and UnPause change the state and call Wake, which puts the source on the audio
 * system's running list; the system then calls Advance once a frame until the source is idle. Only
 * sources listed through OnEnable are run, and disabling stops and unlists them. The global pause
 * and volume are file-wide values, and the active listener is looked up in the system's list.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"

namespace fw {

namespace {
bool g_pause = false;
float g_volume = 1;
// One counter for all sources, so ids differ between sources as well as within one.
unsigned g_nextShotId = 1;
const std::vector<AudioSource*> kNoSources;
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
  if (AudioSystem* sys = AudioSystem::Current()) sys->Remove(this);  // the backend forgets it too
}

const std::vector<AudioSource*>& AudioSource::all() {
  AudioSystem* sys = AudioSystem::Current();
  return sys ? sys->sources() : kNoSources;
}

void AudioSource::Awake() {}

void AudioSource::OnEnable() {
  World::Get().Ensure<AudioSystem>().Add(this);
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
  if (AudioSystem* sys = AudioSystem::Current()) sys->Remove(this);
}

void AudioSource::Wake() {
  if (running_ || idle()) return;
  if (AudioSystem* sys = AudioSystem::Current()) sys->Run(this);
}

void AudioSource::Play() {
  // A disabled source would never advance, and is-playing would stay true for ever.
  if (!clip || !live()) return;
  playing_ = true;
  paused_ = false;
  position_ = 0;
  playingClip_ = clip;
  ++playCount_;
  Wake();
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  position_ = 0;
  playingClip_.reset();
  oneShots_.clear();
}

void AudioSource::Pause() {
  // With nothing sounding the flag stays off; otherwise a later one-shot would be held until
  // UnPause.
  if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() {
  paused_ = false;
  Wake();
}

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
  if (!c || c->length() <= 0 || !live()) return;
  // On a paused source the one-shot waits at position 0, since Wake passes over idle sources, and
  // starts to move after UnPause.
  oneShots_.push_back(OneShot{c, std::max(0.0f, volumeScale), 0.0f, g_nextShotId++});
  Wake();
}

bool AudioSource::isPlaying() const { return !paused_ && (clipPlaying() || !oneShots_.empty()); }

void AudioSource::Advance(float dt) {
  if (playing_ && !clipPlaying()) {  // the clip was swapped under a playing source
    playing_ = false;
    position_ = 0;
    playingClip_.reset();
  }
  if (dt <= 0 || paused_ || AudioListener::pause()) return;
  // A negative pitch counts as 0: the timeline stands still and never runs backwards.
  const float step = dt * std::max(0.0f, pitch);
  if (playing_) {
    const float len = clip->length();
    position_ += step;
    if (len <= 0) {
      playing_ = false;
      position_ = 0;
    } else if (position_ >= len) {
      if (loop) {
        // The remainder keeps the overshoot, so loops do not drift: a 1 s clip at 1.03 continues
        // at 0.03. It also copes with a step longer than the clip.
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
  AudioSystem* sys = AudioSystem::Current();
  if (!sys) return nullptr;
  const auto& v = sys->listeners();
  // Searched from the back because the last enabled listener wins; those that are not live are
  // passed over.
  for (auto it = v.rbegin(); it != v.rend(); ++it)
    if ((*it)->live()) return *it;
  return nullptr;
}

void AudioListener::OnEnable() { World::Get().Ensure<AudioSystem>().Add(this); }

void AudioListener::OnDisable() {
  if (AudioSystem* sys = AudioSystem::Current()) sys->Remove(this);
}

AudioListener::~AudioListener() { OnDisable(); }

}  // namespace fw
