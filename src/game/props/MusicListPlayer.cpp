/*
 * Polls the audio source and, once it is silent, lets the current mode choose the next clip to
 * play.
 */
#include "game/props/MusicListPlayer.h"

#include "engine/core/Random.h"

namespace fw::game {

void MusicListPlayer::Start() {
  audsrc = GetComponent<AudioSource>();
  currentMode = mode;
  RepeatEvery([this] { CheckPlay(); }, checkPeriod, checkPeriod, "CheckPlay");
}

void MusicListPlayer::CheckPlay() {
  if (!audsrc || AudioListener::pause() || audsrc->isPlaying() || currentMode == Mode::Idle) return;
  PlayMusicInList();
}

void MusicListPlayer::PlayMusicInList() {
  if (!audsrc) return;
  audsrc->clip = nullptr;
  const int len = static_cast<int>(musicClips.size());
  if (len > 0) {
    switch (currentMode) {
      case Mode::Idle: musicIndex = -1; break;
      // The index starts at -1, so the first pick is 0; with three clips it runs 0, 1, 2, 0.
      case Mode::Sequential: musicIndex = (musicIndex + 1) % len; break;
      case Mode::Randomized: musicIndex = Random::Range(0, len); break;
    }
    // An empty entry leaves the clip null: the source stops and the next check picks again.
    if (musicIndex >= 0 && musicIndex < len && musicClips[static_cast<size_t>(musicIndex)])
      audsrc->clip = musicClips[static_cast<size_t>(musicIndex)];
  }
  if (!audsrc->clip) {
    audsrc->Stop();
  } else {
    audsrc->loop = false;
    audsrc->Play();
  }
}

void MusicListPlayer::Stop() {
  currentMode = Mode::Idle;
  if (audsrc) audsrc->Stop();
}

}  // namespace fw::game
