/*
 * Plays the engine's audio sources through OpenAL, on the sound card or on a loopback device whose
 * samples the caller pulls. Each sync sets the listener, brings a voice per playing clip and per
 * one-shot into line with the source's own timeline, then drops voices and buffers whose owners
 * are gone. AL sources are pooled and reused, while clips are uploaded once and found again by
 * address. Opening tries the card first unless loopback is forced, then loopback, and the factory
 * falls back to a null backend when both fail.
 */
#include "engine/audio/openal/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
// The capture relies on the POSIX calls dup and dup2; on other platforms the function simply runs
// and the log is empty.
#define FW_CAPTURE_STDERR 1
#endif

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace fw {

namespace {

constexpr int kLoopbackRate = 44100;
// Only a hint passed at context creation. Acquire copes with running out, whatever limit the
// driver really sets.
constexpr int kMonoSources = 128;
// Our timeline is the truth; AL's own clock may wander this far before we seek it back.
constexpr float kMaxDrift = 0.15f;

// The world is left-handed with +z forward; OpenAL is right-handed and looks down -z.
// Every position and direction handed to AL goes through here.
void ToAl(const Vec3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  // Negating one axis switches handedness: (1, 2, 5) becomes (1, 2, -5), still five units in front
  // of an unrotated listener.
  out[2] = -v.z;
}

// Runs `fn` with stderr going to a temporary file and returns what was written there:
// OpenAL Soft and ALSA print several lines when there is no sound card; we print one.
template <class F>
std::string CaptureStderr(F&& fn) {
#ifdef FW_CAPTURE_STDERR
  // Flush first, so text already waiting in stderr goes to the real stream and not into the
  // capture.
  std::fflush(stderr);
  FILE* tmp = std::tmpfile();
  int saved = tmp ? dup(2) : -1;
  // If any step of the redirection fails, undo what was done and still run fn, uncaptured. Callers
  // then see an empty log, not a failed call.
  if (!tmp || saved < 0 || dup2(fileno(tmp), 2) < 0) {
    if (saved >= 0) close(saved);
    if (tmp) std::fclose(tmp);
    fn();
    return {};
  }
  fn();
  // Flush again while descriptor 2 still points at the temporary file; after the dup2 below,
  // buffered text would reach the terminal instead.
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string out;
  std::rewind(tmp);
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, tmp)) > 0) out.append(buf, n);
  std::fclose(tmp);
  return out;
#else
  fn();
  return {};
#endif
}

// The last error OpenAL logged, without its prefix.
std::string Reason(const std::string& log) {
  // Later matches overwrite earlier ones, so the last "(EE) " line wins. A line ending in "(EE)
  // Failed to open" yields "Failed to open", as the marker is five characters long.
  std::string best;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(start, end - start);
    size_t ee = line.find("(EE) ");
    if (ee != std::string::npos) best = line.substr(ee + 5);
    start = end + 1;
  }
  return best.empty() ? "alcOpenDevice failed" : best;
}

ALint State(ALuint src) {
  // Starts as stopped, so a query that writes nothing reads as a voice that is not playing.
  ALint st = AL_STOPPED;
  alGetSourcei(src, AL_SOURCE_STATE, &st);
  return st;
}

}  // namespace

struct OpenAlBackend::Impl {
  struct Buffer {
    // Weak, so the cache does not keep a clip alive. It also tells a live clip from a new one
    // allocated at the same address.
    std::weak_ptr<AudioClip> clip;
    ALuint id = 0;
  };
  // src 0 means no AL source is held and the voice is silent; buf records what is attached, so
  // DetachBuffer can find it.
  struct Voice {
    ALuint src = 0;
    ALuint buf = 0;
  };
  struct Entry {
    Voice main;
    // Compared with the source's own count to notice a replay of the same clip, which the buffer
    // id alone would not show.
    unsigned playCount = 0;
    bool fresh = true;  // the main voice must (re)start from the timeline
    std::map<unsigned, Voice> shots;
    // Number of the last sync that visited this source. Sync removes entries whose number is
    // behind the current frame.
    uint64_t seen = 0;
  };

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  bool floatOut = true;
  int rate = kLoopbackRate;
  LPALCRENDERSAMPLESSOFT render = nullptr;

  std::unordered_map<const AudioClip*, Buffer> buffers;
  std::unordered_map<AudioSource*, Entry> entries;
  std::vector<ALuint> freeSources;
  // Holds every source generated, in use or free, so the destructor can delete them all;
  // freeSources is the idle subset.
  std::vector<ALuint> allSources;
  uint64_t frame = 0;
  Vec3 listenerPos{0, 0, 0};
  std::vector<int16_t> scratch;

  // Order matters: AL refuses to delete a buffer that is still attached to a source, so sources
  // let go first. The context must also stop being current before it is destroyed.
  ~Impl() {
    if (!context) {
      if (device) alcCloseDevice(device);
      return;
    }
    alcMakeContextCurrent(context);
    for (ALuint s : allSources) {
      alSourceStop(s);
      alSourcei(s, AL_BUFFER, 0);
    }
    if (!allSources.empty()) alDeleteSources(static_cast<ALsizei>(allSources.size()), allSources.data());
    for (auto& b : buffers) alDeleteBuffers(1, &b.second.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
  }

  // AL calls act on the current context, so entry points that touch sources or buffers call this
  // first.
  void MakeCurrent() { alcMakeContextCurrent(context); }

  // On failure the device stays open and the caller has to close it.
  bool CreateContext(bool forLoopback) {
    std::vector<ALCint> attrs;
    if (forLoopback) {
      attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
               floatOut ? ALC_FLOAT_SOFT : ALC_SHORT_SOFT, ALC_FREQUENCY, rate};
    }
    // Plain stereo panning: HRTF would make the loopback output depend on the machine's data files.
    if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) attrs.insert(attrs.end(), {ALC_HRTF_SOFT, ALC_FALSE});
    // The closing 0 ends the attribute list, so nothing may be added after it.
    attrs.insert(attrs.end(), {ALC_MONO_SOURCES, kMonoSources, 0});
    context = alcCreateContext(device, attrs.data());
    if (!context) return false;
    alcMakeContextCurrent(context);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return true;
  }

  bool OpenLoopback() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render) return false;
    device = open(nullptr);
    if (!device) return false;
    loopback = true;
    rate = kLoopbackRate;
    // Float output is preferred, with 16-bit as the fallback; RenderLoopback converts the latter.
    floatOut = supported(device, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT);
    if (!floatOut && !supported(device, rate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
      alcCloseDevice(device);
      // Cleared because the destructor closes any device still set when there is no context, which
      // would close this one twice.
      device = nullptr;
      return false;
    }
    if (!CreateContext(true)) {
      alcCloseDevice(device);
      device = nullptr;
      return false;
    }
    return true;
  }

  ALuint Acquire() {
    if (!freeSources.empty()) {
      ALuint s = freeSources.back();
      freeSources.pop_back();
      return s;
    }
    // Clears any older error, so the check below reports on alGenSources alone.
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return 0;  // out of voices: this sound stays silent
    allSources.push_back(s);
    return s;
  }

  // Stops the source, detaches its buffer so that can be deleted, and returns the source to the
  // pool. It keeps its old gain, position and looping, so a new user must set these again.
  void Release(Voice& v) {
    if (v.src) {
      alSourceStop(v.src);
      alSourcei(v.src, AL_BUFFER, 0);
      freeSources.push_back(v.src);
    }
    v = Voice{};
  }

  void ReleaseEntry(Entry& e) {
    Release(e.main);
    for (auto& s : e.shots) Release(s.second);
    e.shots.clear();
  }

  // Stops every voice still holding `buf` so the buffer can be deleted.
  void DetachBuffer(ALuint buf) {
    for (auto& kv : entries) {
      Entry& e = kv.second;
      if (e.main.buf == buf) {
        Release(e.main);
        // Makes the next sync reload the main voice at the timeline's position. A released
        // one-shot has no such flag and stays silent.
        e.fresh = true;
      }
      for (auto& s : e.shots)
        if (s.second.buf == buf) Release(s.second);
    }
  }

  // The clip's AL buffer, uploaded on first use (16-bit mono).
  ALuint BufferFor(const AudioClipPtr& clip) {
    // Returns 0 for a missing or empty clip; callers treat that as silence.
    if (!clip || clip->frames() == 0 || clip->sampleRate() <= 0) return 0;
    auto it = buffers.find(clip.get());
    if (it != buffers.end()) {
      if (it->second.clip.lock() == clip) return it->second.id;
      // A freed clip's address came back for a new clip.
      DetachBuffer(it->second.id);
      alDeleteBuffers(1, &it->second.id);
      buffers.erase(it);
    }
    const auto& in = clip->samples();
    std::vector<int16_t> pcm(in.size());
    // Clamping comes before scaling so loud samples saturate instead of wrapping: 1.5 becomes
    // 32767 and -0.5 becomes -16384 or its neighbour, depending on rounding.
    for (size_t i = 0; i < in.size(); ++i)
      pcm[i] = static_cast<int16_t>(std::lrint(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f));
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &id);
      return 0;
    }
    buffers[clip.get()] = Buffer{clip, id};
    clip->ReleaseSamples();  // AL holds its own copy; a made clip makes its samples again if asked
    return id;
  }

  // Frees buffers whose clip has died, first taking them off any voice that still holds them.
  void PurgeBuffers() {
    for (auto it = buffers.begin(); it != buffers.end();) {
      if (it->second.clip.expired()) {
        DetachBuffer(it->second.id);
        alDeleteBuffers(1, &it->second.id);
        it = buffers.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Must run before the sources are synced, since ApplyParams blends towards listenerPos. Without
  // a listener the previous position is kept.
  void SyncListener() {
    AudioListener* l = AudioListener::active();
    if (!l || !l->transform()) {
      alListenerf(AL_GAIN, 0);  // nobody listens: nothing is heard
      return;
    }
    const Transform* t = l->transform();
    listenerPos = t->position();
    ALfloat pos[3];
    ToAl(listenerPos, pos);
    // AL takes six floats here: the forward vector, then the up vector.
    ALfloat ori[6];
    ToAl(t->forward(), ori);
    ToAl(t->up(), ori + 3);
    alListenerfv(AL_POSITION, pos);
    alListenerfv(AL_ORIENTATION, ori);
    alListenerf(AL_GAIN, AudioListener::volume());
  }

  void ApplyParams(ALuint src, const AudioSource& s, float gain) {
    alSourcef(src, AL_GAIN, gain);
    // AL needs a positive pitch, so 0 or less becomes 0.01.
    alSourcef(src, AL_PITCH, std::max(0.01f, s.pitch));
    const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    ALfloat p[3] = {0, 0, 0};
    if (blend <= 0 || !s.transform()) {
      // Position zero relative to the listener, with no rolloff, plays the sound unpanned and at
      // full gain wherever the listener is.
      alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
      alSourcefv(src, AL_POSITION, p);
      alSourcef(src, AL_ROLLOFF_FACTOR, 0);
      return;
    }
    // A partial blend pulls the sound towards the listener's head.
    ToAl(listenerPos + blend * (s.transform()->position() - listenerPos), p);
    // With rolloff 1 the gain beyond ref is ref / distance: ref 2 at distance 8 gives 0.25. The
    // maximum is kept at or above ref, so the clamping range is never inverted.
    const float ref = std::max(0.01f, s.minDistance);
    alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(src, AL_POSITION, p);
    alSourcef(src, AL_REFERENCE_DISTANCE, ref);
    alSourcef(src, AL_MAX_DISTANCE, std::max(ref, s.maxDistance));
    alSourcef(src, AL_ROLLOFF_FACTOR, 1);
  }

  // Brings a voice to the wanted state; `at` is where the timeline stands.
  static void FollowState(ALuint src, bool paused, float at) {
    // A stopped voice is left alone, so a clip that ended slightly ahead of the timeline does not
    // start again. AL_INITIAL means it was loaded during a pause and has yet to start.
    const ALint st = State(src);
    if (paused) {
      if (st == AL_PLAYING) alSourcePause(src);
    } else if (st == AL_PAUSED) {
      alSourcePlay(src);
    } else if (st == AL_INITIAL) {
      alSourcef(src, AL_SEC_OFFSET, at);
      alSourcePlay(src);
    }
  }

  void SyncSource(AudioSource& s, bool globalPause) {
    Entry& e = entries[&s];
    e.seen = frame;
    const bool paused = globalPause || s.paused();
    // Muting only zeroes the gain; the voice keeps running and is in the right place when unmuted.
    const float gain = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f);

    // The current clip.
    if (s.clipPlaying()) {
      // Fetch the buffer before looking at e.main.src: BufferFor may detach an outdated buffer and
      // release this very voice.
      const ALuint buf = BufferFor(s.clip);
      if (buf && !e.main.src) e.main.src = Acquire();
      if (!buf || !e.main.src) {
        Release(e.main);
        // Tried again on each sync while the clip plays. If a voice comes free 2 s in, the sound
        // starts at 2 s, not at the beginning.
        e.fresh = true;
      } else {
        const ALuint src = e.main.src;
        ApplyParams(src, s, gain);
        alSourcei(src, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
        if (e.fresh || e.playCount != s.playCount() || e.main.buf != buf) {
          // Rewinding stops the source, as AL will not change the buffer of a playing or paused
          // one. It also leaves it in AL_INITIAL, which FollowState needs to start it after a
          // pause.
          alSourceRewind(src);
          alSourcei(src, AL_BUFFER, static_cast<ALint>(buf));
          e.main.buf = buf;
          e.playCount = s.playCount();
          e.fresh = false;
          alSourcef(src, AL_SEC_OFFSET, s.time());
          if (!paused) alSourcePlay(src);
        } else {
          FollowState(src, paused, s.time());
          // FollowState ignores stopped voices, so a source whose looping was switched on after
          // its buffer ran out is restarted here.
          if (!paused && s.loop && State(src) == AL_STOPPED) {
            alSourcef(src, AL_SEC_OFFSET, s.time());
            alSourcePlay(src);
          }
          if (State(src) == AL_PLAYING) {
            ALfloat off = 0;
            alGetSourcef(src, AL_SEC_OFFSET, &off);
            float diff = off - s.time();
            const float len = s.clip->length();
            // Takes the short way round the loop. In a 1 s clip with AL at 0.02 and the timeline
            // at 0.98, the difference of -0.96 becomes 0.04, so no needless seek is made.
            if (s.loop && len > 0) diff = std::remainder(diff, len);
            if (std::fabs(diff) > kMaxDrift) alSourcef(src, AL_SEC_OFFSET, s.time());
          }
        }
      }
    } else if (e.main.src) {
      Release(e.main);
      e.fresh = true;
    }

    // One-shots: one voice each, gone when the timeline drops the one-shot.
    const auto& shots = s.oneShots();
    for (auto it = e.shots.begin(); it != e.shots.end();) {
      const unsigned id = it->first;
      const bool live = std::any_of(shots.begin(), shots.end(), [id](const AudioSource::OneShot& o) { return o.id == id; });
      if (!live) {
        Release(it->second);
        it = e.shots.erase(it);
      } else {
        ++it;
      }
    }
    for (const AudioSource::OneShot& shot : shots) {
      // The entry is added even if no voice can be had; its presence is what stops a later sync
      // from trying again.
      auto [it, added] = e.shots.try_emplace(shot.id);
      Voice& v = it->second;
      if (added) {
        const ALuint buf = BufferFor(shot.clip);
        if (buf) v.src = Acquire();
        if (!v.src) continue;  // stays silent, and is not retried
        v.buf = buf;
        alSourceRewind(v.src);
        alSourcei(v.src, AL_BUFFER, static_cast<ALint>(buf));
        alSourcei(v.src, AL_LOOPING, AL_FALSE);
        ApplyParams(v.src, s, gain * shot.volume);
        alSourcef(v.src, AL_SEC_OFFSET, shot.position);
        if (!paused) alSourcePlay(v.src);
        continue;
      }
      if (!v.src) continue;
      ApplyParams(v.src, s, gain * shot.volume);
      FollowState(v.src, paused, shot.position);
    }
  }

  void Sync() {
    MakeCurrent();
    // Advanced before the sources are visited, so an entry not stamped in this pass is known to be
    // stale. The sweep below uses only the stored key and never reads through the pointer.
    ++frame;
    SyncListener();
    const bool globalPause = AudioListener::pause();
    for (AudioSource* s : AudioSource::all()) SyncSource(*s, globalPause);
    for (auto it = entries.begin(); it != entries.end();) {
      if (it->second.seen != frame) {
        ReleaseEntry(it->second);
        it = entries.erase(it);
      } else {
        ++it;
      }
    }
    PurgeBuffers();
  }
};

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OpenAlBackend::~OpenAlBackend() = default;

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(bool forceLoopback) {
  auto impl = std::make_unique<Impl>();
  std::string why;  // why the sound card is not used; empty when it is, or when not asked for
  if (!forceLoopback) {
    std::string log = CaptureStderr([&] { impl->device = alcOpenDevice(nullptr); });
    if (!impl->device) {
      why = "no sound device (" + Reason(log) + ")";
    } else {
      // The device opened, so pass on whatever was held back during the attempt.
      if (!log.empty()) std::fputs(log.c_str(), stderr);
      if (impl->CreateContext(false)) {
        ALCint freq = 0;
        alcGetIntegerv(impl->device, ALC_FREQUENCY, 1, &freq);
        if (freq > 0) impl->rate = freq;
      } else {
        why = "cannot use the sound device (alcCreateContext failed)";
        alcCloseDevice(impl->device);
        // The same Impl goes on to try loopback, so it must not keep the closed device.
        impl->device = nullptr;
      }
    }
  }
  if (impl->context) return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
  const bool ok = impl->OpenLoopback();
  // Prints one line if the card could not be used or loopback failed too. A forced loopback that
  // works prints nothing.
  if (!why.empty() || !ok)
    std::fprintf(stderr, "audio: %s; continuing %s\n", why.empty() ? "no OpenAL loopback device" : why.c_str(),
                 ok ? "with a silent loopback device" : "without sound");
  if (!ok) return nullptr;
  return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

void OpenAlBackend::Sync(float) { impl_->Sync(); }

// Drops the voices at once instead of at the next sync. Entries are keyed by address, so a new
// source at the same address would otherwise inherit this state.
void OpenAlBackend::Forget(AudioSource* s) {
  auto it = impl_->entries.find(s);
  if (it == impl_->entries.end()) return;
  impl_->MakeCurrent();
  impl_->ReleaseEntry(it->second);
  impl_->entries.erase(it);
}

const char* OpenAlBackend::name() const { return impl_->loopback ? "openal-loopback" : "openal"; }
bool OpenAlBackend::loopback() const { return impl_->loopback; }
int OpenAlBackend::sampleRate() const { return impl_->rate; }

bool OpenAlBackend::RenderLoopback(float* out, int frames) {
  // out needs room for frames * 2 floats, as the output is interleaved stereo.
  if (!impl_->loopback || !out || frames <= 0) return false;
  if (impl_->floatOut) {
    impl_->render(impl_->device, out, frames);
    return true;
  }
  impl_->scratch.resize(static_cast<size_t>(frames) * 2);
  impl_->render(impl_->device, impl_->scratch.data(), frames);
  // Scales 16-bit samples to the float range: 16384 gives 0.5 and -32768 gives -1.
  for (size_t i = 0; i < impl_->scratch.size(); ++i) out[i] = impl_->scratch[i] / 32768.0f;
  return true;
}

// Counts AL sources held, including paused voices and finished ones not yet released; silent
// entries with src 0 are left out.
int OpenAlBackend::voiceCount() const {
  int n = 0;
  for (auto& kv : impl_->entries) {
    n += kv.second.main.src ? 1 : 0;
    for (auto& s : kv.second.shots) n += s.second.src ? 1 : 0;
  }
  return n;
}

int OpenAlBackend::bufferCount() const { return static_cast<int>(impl_->buffers.size()); }

std::unique_ptr<AudioBackend> CreateOpenAlBackend(bool forceLoopback) {
  if (auto b = OpenAlBackend::Open(forceLoopback)) return b;
  return std::make_unique<NullAudioBackend>();  // Open said why, in one line
}

}  // namespace fw
