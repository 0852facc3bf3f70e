// The game's sounds, synthesised at start: horns, engine, brakes, shutter, steps, voices, music.
// Every clip is mono, deterministic (same samples on every call) and peaks at or below 0.9.
#pragma once
#include "engine/audio/AudioClip.h"

namespace fw::synth {

// Car horn answering a pick-up request: 0 two friendly beeps (for hire), 1 one long beep
// (occupied), 2 a low flat honk (out of service). Other values wrap.
AudioClipPtr Horn(int variant = 0);
// Engine running, 1 s; loops seamlessly.
AudioClipPtr EngineLoop();
// Engine revving up as the car starts off, about 1.2 s.
AudioClipPtr Accelerate();
// Tyre squeal when braking, about 0.9 s.
AudioClipPtr Braking();
// Short two-tone alert when someone steps in front of a driving car.
AudioClipPtr Alert();
// Camera shutter, two clicks, 0.25 s.
AudioClipPtr Shutter();
// Footsteps, two steps in 1 s; loops seamlessly.
AudioClipPtr Steps();
// Quiet breathing while standing, 4 s; loops seamlessly.
AudioClipPtr Idle();
// A short "ouch".
AudioClipPtr Pain();
// Something hit a post or board: a metallic clank, about 0.6 s.
AudioClipPtr Hit();
// Bright chime when the passenger arrives, about 1.6 s.
AudioClipPtr Arrival();
// Camera flash charging and firing, about 0.35 s.
AudioClipPtr Flash();
// Whirring of a spinning prop, 2 s; loops seamlessly.
AudioClipPtr Whir();

// Background tunes, 20 to 40 s each: melody, chords and bass. `variant` wraps over
// MusicVariants().
AudioClipPtr Music(int variant);
int MusicVariants();

}  // namespace fw::synth
