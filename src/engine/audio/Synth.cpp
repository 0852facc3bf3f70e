/*
 * Computes the game's sounds from sine tables, filtered noise and envelopes. A sample function
 * makes a silent buffer, writes or adds its voices, fades the ends where needed and passes the
 * buffer to Finish, which scales the loudest sample to a chosen peak. The clip functions hand
 * these makers to AudioClip::Made, which may call them again after the samples were released, so a
 * maker must give the same result each time; noise therefore comes from Rng with fixed seeds.
 * Clips meant to loop also need an end that meets their start.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fw::synth {

namespace {

constexpr int kRate = 44100;
constexpr int kMusicRate = 22050;  // the tunes have nothing above 5 kHz; half the memory
constexpr double kPi = 3.14159265358979323846;

// Deterministic noise and choices (xorshift32): the same clip on every run.
class Rng {
 public:
  // Seed 0 is replaced because xorshift never leaves the state 0 and would return nothing but
  // zeros.
  explicit Rng(uint32_t seed) : s_(seed ? seed : 1u) {}
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  // The top 24 bits fit a float exactly, so the result covers -1 up to, but not including, 1.
  float Noise() { return static_cast<float>(Next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
  float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
  // Gives 0 to n - 1; n must be positive, as it is the divisor.
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t s_;
};

// Sine by table with linear interpolation.
constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;

const float* SinTable() {
  // The one extra entry repeats the start of the turn, so SinQ can read t[i + 1] at the last
  // index, 4095, without a wrap test.
  static const std::array<float, kTableSize + 1> table = [] {
    std::array<float, kTableSize + 1> t{};
    for (int i = 0; i <= kTableSize; ++i) t[i] = static_cast<float>(std::sin(2 * kPi * i / kTableSize));
    return t;
  }();
  return table.data();
}

// Fixed-point phase: a full turn is 2^32, so harmonics are exact multiples and wrap for free.
uint32_t PhaseStep(double hz, int rate) {
  // Only the fraction of a turn matters, so whole turns are removed first. For example, 440 Hz at
  // 44100 gives 0.009977 turns, a step of 42852281. Should rounding reach 2^32, the cast through
  // 64 bits wraps it to 0.
  double turns = hz / rate;
  turns -= std::floor(turns);
  return static_cast<uint32_t>(static_cast<uint64_t>(std::llround(turns * 4294967296.0)));
}

inline float SinQ(const float* t, uint32_t phase) {
  // The top 12 bits of the phase choose the table entry and the lower 20 bits say how far to go
  // towards the next one.
  const uint32_t i = phase >> (32 - kTableBits);
  const float fr = static_cast<float>(phase & ((1u << (32 - kTableBits)) - 1)) * (1.0f / (1u << (32 - kTableBits)));
  return t[i] + (t[i + 1] - t[i]) * fr;
}

// `cycles` is the phase in whole turns.
float Sin(double cycles) {
  // Taking the floor away keeps the fraction in range for negative phases too: -0.25 becomes 0.75.
  const double f = cycles - std::floor(cycles);
  return SinQ(SinTable(), static_cast<uint32_t>(static_cast<uint64_t>(f * 4294967296.0)));
}

// One-pole low-pass; high-pass is the input minus it.
class LowPass {
 public:
  // The coefficient is the share of the gap closed per sample: a 1500 Hz cutoff at 44100 gives 1 -
  // exp(-0.214), about 0.19. The state lives in the object, so each signal needs its own filter.
  LowPass(float cutoffHz, int rate) : a_(1.0f - std::exp(static_cast<float>(-2 * kPi) * cutoffHz / rate)) {}
  float operator()(float x) { return y_ += a_ * (x - y_); }

 private:
  float a_;
  float y_ = 0;
};

std::vector<float> Silence(double seconds, int rate = kRate) {
  // Rounded and not cut off, so that a product just under a whole number does not lose a sample.
  // The loops rely on an exact length, such as 44100 samples for 1 s.
  return std::vector<float>(static_cast<size_t>(std::lround(seconds * rate)), 0.0f);
}

double Seconds(size_t n, int rate = kRate) { return static_cast<double>(n) / rate; }

// Loudness is set here by scaling, never by clipping.
void Normalise(std::vector<float>& x, float peak) {
  float m = 0;
  for (float v : x) m = std::max(m, std::fabs(v));
  // An all-silent buffer is left alone, since scaling it would divide by zero.
  if (m <= 0) return;
  const float k = peak / m;
  for (float& v : x) v *= k;
}

// Short fades so a one-off clip starts and ends on silence, without a click.
void Fade(std::vector<float>& x, double in, double out, int rate = kRate) {
  const size_t n = x.size();
  // Both lengths are capped at the clip's own, so a short clip is never indexed out of range. A
  // fade of zero samples skips its loop and with it the division.
  const size_t ni = std::min(n, static_cast<size_t>(in * rate));
  const size_t no = std::min(n, static_cast<size_t>(out * rate));
  for (size_t i = 0; i < ni; ++i) x[i] *= static_cast<float>(i) / ni;
  for (size_t i = 0; i < no; ++i) x[n - 1 - i] *= static_cast<float>(i) / no;
}

float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Attack, then hold, then a linear release to zero at `length`.
float AttackRelease(double t, double attack, double release, double length) {
  // Outside the note the level is 0. A release of 0 means no ramp, so the sound then stops
  // abruptly at `length`.
  if (t < 0 || t >= length) return 0;
  float a = attack > 0 ? static_cast<float>(std::min(1.0, t / attack)) : 1.0f;
  float r = release > 0 ? static_cast<float>(std::min(1.0, (length - t) / release)) : 1.0f;
  return a * r;
}

std::vector<float> Finish(std::vector<float> x, float peak) {
  Normalise(x, peak);
  return x;
}

// Note 69 is 440 Hz and 12 notes double it, so 72 gives about 523 Hz.
float MidiHz(double midi) { return static_cast<float>(440.0 * std::pow(2.0, (midi - 69.0) / 12.0)); }

// ---------------------------------------------------------------- horns

// A horn: two reeds a third apart, slightly overdriven.
void HornTone(std::vector<float>& out, double start, double length, float f1, float f2) {
  // The tone is added to what the buffer holds, and its end is capped at the buffer's, so tones
  // may overlap or run past the clip.
  const size_t b = static_cast<size_t>(start * kRate);
  const size_t e = std::min(out.size(), static_cast<size_t>((start + length) * kRate));
  const float* tab = SinTable();
  const uint32_t s1 = PhaseStep(f1, kRate), s2 = PhaseStep(f2, kRate);
  uint32_t p1 = 0, p2 = 0;
  for (size_t n = b; n < e; ++n) {
    float v = 0;
    // Six harmonics fall off as 1/h. Multiplying the 32-bit phase by h wraps cleanly, so the
    // harmonics stay locked to their fundamental.
    for (uint32_t h = 1; h <= 6; ++h) v += (SinQ(tab, p1 * h) + 0.8f * SinQ(tab, p2 * h)) / static_cast<float>(h);
    out[n] += std::tanh(0.9f * v) * AttackRelease(Seconds(n - b), 0.015, 0.04, length);
    p1 += s1;
    p2 += s2;
  }
}

}  // namespace

static std::vector<float> HornSamples(int v) {
  switch (v) {
    case 0: {
      // Two short blasts: the second ends at 0.28 + 0.26 = 0.54, inside the 0.56 s buffer, so its
      // release is heard in full.
      auto x = Silence(0.56);
      HornTone(x, 0.0, 0.18, 440.0f, 554.37f);
      HornTone(x, 0.28, 0.26, 440.0f, 554.37f);
      return Finish(std::move(x), 0.8f);
    }
    case 1: {
      auto x = Silence(0.62);
      HornTone(x, 0.0, 0.6, 392.0f, 493.88f);
      return Finish(std::move(x), 0.8f);
    }
    default: {
      auto x = Silence(0.8);
      HornTone(x, 0.0, 0.78, 233.08f, 277.18f);
      return Finish(std::move(x), 0.75f);
    }
  }
}

// ---------------------------------------------------------------- engine

static std::vector<float> EngineLoopSamples() {
  // Every component has a whole number of cycles in the clip, so the end meets the start.
  auto x = Silence(1.0);
  Rng rng(11);
  const float* tab = SinTable();
  constexpr int kHarm = 10;
  constexpr int kRumble = 24;
  // Whole frequencies over exactly 1 s close the loop: 40 and 20 cycles here, and the rumble draws
  // whole values from 90 to 599 Hz. A fractional frequency, or another clip length, could leave a
  // click at the seam.
  const uint32_t f0 = PhaseStep(40.0, kRate), firingStep = PhaseStep(20.0, kRate);
  std::array<uint32_t, kHarm + 1> ph{};
  // A constant phase offset does not disturb the loop, because each partial still returns to its
  // own starting point.
  for (auto& p : ph) p = rng.Next();
  std::array<uint32_t, kRumble> rStep{}, rPh{};
  for (int i = 0; i < kRumble; ++i) {
    rStep[i] = PhaseStep(90 + rng.Below(510), kRate);
    rPh[i] = rng.Next();
  }
  uint32_t base = 0, firing = 0;
  for (size_t n = 0; n < x.size(); ++n) {
    float v = 0;
    for (int h = 1; h <= kHarm; ++h) v += (h % 2 ? 1.0f : 0.6f) / h * SinQ(tab, base * h + ph[h]);
    float rumble = 0;
    for (int i = 0; i < kRumble; ++i) {
      rumble += 0.05f * SinQ(tab, rPh[i]);
      rPh[i] += rStep[i];
    }
    // The level swings between 0.5 and 1 twenty times a second, once for two turns of the 40 Hz
    // tone.
    const float beat = 0.75f + 0.25f * SinQ(tab, firing);
    x[n] = std::tanh(1.2f * (v * beat + rumble));
    base += f0;
    firing += firingStep;
  }
  return Finish(std::move(x), 0.6f);
}

static std::vector<float> AccelerateSamples() {
  const double len = 1.2;
  auto x = Silence(len);
  const float* tab = SinTable();
  uint32_t phase = 0;
  for (size_t n = 0; n < x.size(); ++n) {
    const double t = Seconds(n);
    // The pitch starts at 40 Hz, the same as the engine loop, passes 67.5 Hz at 0.45 s and stays
    // at 95 Hz from 0.9 s on.
    const float f0 = 40.0f + 55.0f * Smooth(static_cast<float>(t / 0.9));
    // The phase is summed step by step because the pitch changes; computing it as f0 * t would
    // bend the pitch well away from f0.
    phase += PhaseStep(f0, kRate);
    float v = 0;
    for (uint32_t h = 1; h <= 8; ++h) v += (h % 2 ? 1.0f : 0.5f) / h * SinQ(tab, phase * h);
    const float gain = 0.6f + 0.4f * Smooth(static_cast<float>(t / 0.6));
    x[n] = std::tanh(1.4f * v * gain) * AttackRelease(t, 0.05, 0.3, len);
  }
  return Finish(std::move(x), 0.7f);
}

static std::vector<float> BrakingSamples() {
  const double len = 0.9;
  auto x = Silence(len);
  Rng rng(23);
  // Both are low-pass filters. The noise is first limited to 5000 Hz, then its part below 1500 Hz
  // is subtracted, which leaves the band between.
  LowPass lo(5000, kRate), hi(1500, kRate);
  double phase = 0;
  for (size_t n = 0; n < x.size(); ++n) {
    const double t = Seconds(n);
    // The squeal begins at 1850 Hz and sinks towards 1700, wavering by up to 80 Hz 23 times a
    // second.
    const double f = 1700 + 80 * Sin(23.0 * t) + 150 * (1 - t / len);
    phase += f / kRate;
    float squeal = Sin(phase) + 0.35f * Sin(2 * phase) + 0.15f * Sin(3 * phase);
    float noise = lo(rng.Noise());
    noise -= hi(noise);
    const float env = AttackRelease(t, 0.04, 0.3, len) * (1.0f - 0.3f * static_cast<float>(t / len));
    x[n] = (squeal + 0.8f * noise) * env;
  }
  return Finish(std::move(x), 0.6f);
}

static std::vector<float> AlertSamples() {
  auto x = Silence(0.36);
  auto beep = [&](double start, double length, float f) {
    const size_t b = static_cast<size_t>(start * kRate);
    const size_t e = std::min(x.size(), static_cast<size_t>((start + length) * kRate));
    for (size_t n = b; n < e; ++n) {
      const double t = Seconds(n - b);
      // Odd harmonics at 1, 1/3 and 1/5 lean towards a square wave. The pitch is constant within a
      // beep, so f * t can serve directly as the phase.
      const float v = Sin(f * t) + Sin(3 * f * t) / 3 + Sin(5 * f * t) / 5;
      x[n] += v * AttackRelease(t, 0.005, 0.01, length);
    }
  };
  beep(0.0, 0.13, 987.77f);
  beep(0.18, 0.16, 783.99f);
  return Finish(std::move(x), 0.6f);
}

// ---------------------------------------------------------------- camera

static std::vector<float> ShutterSamples() {
  auto x = Silence(0.25);
  Rng rng(5);
  // Adds one click: a burst of high-passed noise with a short ping under it. Both clicks draw from
  // the same generator, so their noise differs.
  auto click = [&](double at, float gain, float ping) {
    LowPass lp(1500, kRate);
    const size_t b = static_cast<size_t>(at * kRate);
    for (size_t n = b; n < x.size(); ++n) {
      const double t = Seconds(n - b);
      // By 0.08 s both parts have practically died away, so the rest is skipped. The first click
      // thus ends at 0.084 s, before the second starts at 0.11.
      if (t > 0.08) break;
      float noise = rng.Noise();
      noise -= lp(noise);
      const float env = std::exp(static_cast<float>(-t / 0.006));
      x[n] += gain * (noise * env + 0.4f * Sin(ping * t) * std::exp(static_cast<float>(-t / 0.01)));
    }
  };
  click(0.004, 1.0f, 2400);
  click(0.11, 0.7f, 1800);
  Fade(x, 0.001, 0.01);
  return Finish(std::move(x), 0.8f);
}

static std::vector<float> FlashSamples() {
  const double len = 0.35, pop = 0.28;
  auto x = Silence(len);
  Rng rng(8);
  double phase = 0;
  for (size_t n = 0; n < x.size(); ++n) {
    const double t = Seconds(n);
    if (t < pop) {
      const float k = static_cast<float>(t / pop);
      // The whine climbs from 1500 to 4500 Hz while k goes from 0 to 1, and its level rises with
      // it. AttackRelease closes it just before the pop.
      phase += (1500 + 3000 * k) / kRate;
      x[n] = 0.3f * k * Sin(phase) * AttackRelease(t, 0.02, 0.005, pop);
    } else {
      const double u = t - pop;
      // The pop is noise over a 160 Hz thump that falls with a time constant of 8 ms, timed from
      // the end of the whine.
      const float env = std::exp(static_cast<float>(-u / 0.008));
      x[n] = env * (rng.Noise() + 0.6f * Sin(160 * u));
    }
  }
  Fade(x, 0.002, 0.02);
  return Finish(std::move(x), 0.6f);
}

// ---------------------------------------------------------------- people

static std::vector<float> StepsSamples() {
  // Each step dies away long before the next, so the loop is seamless at the silent ends.
  auto x = Silence(1.0);
  auto step = [&](double at, float gain, uint32_t seed) {
    Rng rng(seed);
    LowPass body(900, kRate), scuffLp(3000, kRate);
    const size_t b = static_cast<size_t>(at * kRate);
    double phase = 0;
    for (size_t n = b; n < x.size(); ++n) {
      const double t = Seconds(n - b);
      if (t > 0.42) break;
      // The thud drops from 130 Hz towards 70 Hz within a few hundredths of a second.
      phase += (70 + 60 * std::exp(-t / 0.02)) / kRate;
      const float thud = Sin(phase) * std::exp(static_cast<float>(-t / 0.05));
      const float noise = rng.Noise();
      const float low = body(noise) * std::exp(static_cast<float>(-t / 0.03));
      const float scuff = (noise - scuffLp(noise)) * std::exp(static_cast<float>(-t / 0.015));
      x[n] += gain * (thud + 1.5f * low + 0.15f * scuff) * AttackRelease(t, 0.002, 0.05, 0.42);
    }
  };
  // The steps start half a second apart, and so does the next loop's first step after the second,
  // which keeps the pace even. The second dies out at 0.55 + 0.42 = 0.97, before the clip ends.
  step(0.05, 1.0f, 31);
  step(0.55, 0.85f, 37);
  return Finish(std::move(x), 0.7f);
}

static std::vector<float> IdleSamples() {
  // Breathing in and out; silent at both ends so it loops without a seam.
  const double len = 4.0;
  auto x = Silence(len);
  Rng rng(41);
  LowPass inLo(300, kRate), inHi(1200, kRate), outLo(250, kRate), outHi(900, kRate);
  auto window = [](double t, double a, double b) {
    if (t <= a || t >= b) return 0.0f;
    // Half a sine turn across the window, squared: 0 at both ends and 1 midway, for instance at
    // 0.95 s for the breath in.
    const float s = Sin(0.5 * (t - a) / (b - a));
    return s * s;
  };
  for (size_t n = 0; n < x.size(); ++n) {
    const double t = Seconds(n);
    const float noise = rng.Noise();
    // The difference of two low-pass filters leaves a band, about 300 to 1200 Hz here and 250 to
    // 900 for the breath out. The filters run through the pauses too, so their state is settled
    // when a window opens.
    const float in = inHi(noise) - inLo(noise);
    const float out = outHi(noise) - outLo(noise);
    x[n] = in * window(t, 0.3, 1.6) + 0.8f * out * window(t, 2.0, 3.6);
  }
  return Finish(std::move(x), 0.25f);
}

static std::vector<float> PainSamples() {
  // A voiced "ow": a gliding pulse train shaped by two vowel formants.
  const double len = 0.45;
  auto x = Silence(len);
  double phase = 0;
  auto formant = [](float f) {
    // A bell-shaped bump of height 1 at centre c that has fallen to 1/e at a distance of w.
    auto peak = [f](float c, float w) { return std::exp(-((f - c) / w) * ((f - c) / w)); };
    return peak(600, 130) + 0.6f * peak(1000, 150) + 0.2f * peak(2500, 250);
  };
  constexpr int kHarm = 20;
  std::array<float, kHarm> weight{};
  for (size_t n = 0; n < x.size(); ++n) {
    const double t = Seconds(n);
    // The voice falls from 320 Hz towards 210, with a slight 4 Hz deep waver.
    const float f0 = 210.0f + 110.0f * std::exp(static_cast<float>(-t / 0.12)) + 4.0f * Sin(6.0 * t);
    phase += f0 / kRate;
    if (n % 32 == 0)  // the glide is slow: the harmonics' weights need not follow every sample
      for (int h = 1; h <= kHarm; ++h) weight[h - 1] = h * f0 < 5000 ? formant(h * f0) + 0.05f / h : 0.0f;
    float v = 0;
    // Harmonics at or above 5000 Hz weigh nothing: at 320 Hz the 15th (4800) still sounds and the
    // 16th (5120) does not, while at 210 Hz all twenty do.
    for (int h = 1; h <= kHarm; ++h) v += weight[h - 1] * Sin(phase * h);
    const float env = AttackRelease(t, 0.02, 0.2, len);
    x[n] = v * env;
  }
  return Finish(std::move(x), 0.7f);
}

// ---------------------------------------------------------------- props

static std::vector<float> HitSamples() {
  const double len = 0.6;
  auto x = Silence(len);
  Rng rng(17);
  LowPass lp(3000, kRate);
  // The ratios are not whole numbers, which makes the hit ring like metal and not like a tuned
  // note. The three arrays are parallel, and higher partials get shorter decay times.
  const float ratio[] = {1.0f, 2.76f, 5.40f, 8.93f, 13.34f};
  const float amp[] = {1.0f, 0.7f, 0.5f, 0.3f, 0.2f};
  const float tau[] = {0.35f, 0.25f, 0.15f, 0.1f, 0.06f};
  for (size_t n = 0; n < x.size(); ++n) {
    const double t = Seconds(n);
    float v = 0;
    for (int i = 0; i < 5; ++i) v += amp[i] * std::exp(static_cast<float>(-t) / tau[i]) * Sin(180.0 * ratio[i] * t);
    v += 0.8f * lp(rng.Noise()) * std::exp(static_cast<float>(-t / 0.01));
    x[n] = v;
  }
  // The lowest partial still has about 18 percent of its level after 0.6 s, so without this fade
  // the clip would end in a click.
  Fade(x, 0.001, 0.05);
  return Finish(std::move(x), 0.8f);
}

static std::vector<float> WhirSamples() {
  // 90 Hz and a 3 Hz wobble: whole cycles in 2 s.
  auto x = Silence(2.0);
  Rng rng(53);
  const float* tab = SinTable();
  std::array<uint32_t, 12> aStep{}, aPh{};
  for (size_t i = 0; i < aStep.size(); ++i) {
    // Whole frequencies from 400 to 1599 Hz close over the 2 s clip, whatever their starting
    // phases.
    aStep[i] = PhaseStep(400 + rng.Below(1200), kRate);
    aPh[i] = rng.Next();
  }
  const uint32_t f0 = PhaseStep(90.0, kRate), wobbleStep = PhaseStep(3.0, kRate);
  uint32_t base = 0, wobble = 0;
  for (size_t n = 0; n < x.size(); ++n) {
    float v = 0;
    for (int h = 1; h <= 6; ++h) v += SinQ(tab, base * h) / h;
    float air = 0;
    for (size_t i = 0; i < aStep.size(); ++i) {
      air += 0.04f * SinQ(tab, aPh[i]);
      aPh[i] += aStep[i];
    }
    x[n] = (v + air) * (1.0f + 0.3f * SinQ(tab, wobble));
    base += f0;
    wobble += wobbleStep;
  }
  return Finish(std::move(x), 0.4f);
}

static std::vector<float> ArrivalSamples() {
  const double len = 1.6;
  auto x = Silence(len);
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    // The notes enter 0.11 s apart and ring on over one another to the end of the buffer.
    const size_t b = static_cast<size_t>(0.11 * i * kRate);
    const float* tab = SinTable();
    const uint32_t step = PhaseStep(MidiHz(notes[i]), kRate);
    // The factor per sample for a time constant of 0.45 s; multiplying d by it saves an
    // exponential per sample.
    const float fall = std::exp(-1.0f / (0.45f * kRate));
    uint32_t ph = 0;
    float d = 1;
    for (size_t n = b; n < x.size(); ++n) {
      // Upper partials die away faster, as on a bell.
      const float v = SinQ(tab, ph) + 0.25f * d * SinQ(tab, ph * 2) + 0.1f * d * d * SinQ(tab, ph * 3);
      // The length of 10 s lies beyond the clip, so only the attack has an effect here; the ending
      // is left to Fade.
      x[n] += v * d * AttackRelease(Seconds(n - b), 0.003, 0, 10);
      ph += step;
      d *= fall;
    }
  }
  Fade(x, 0.001, 0.1);
  return Finish(std::move(x), 0.8f);
}

// ---------------------------------------------------------------- music

namespace {

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

// Scale step (0 = tonic, 7 = an octave up, may be negative) to semitones above the tonic.
int StepSemis(int step) {
  // Rounds the octave down for negative steps, so the table index stays within 0 to 6. Step -1
  // gives octave -1 and entry 6, hence -12 + 11 = -1; step 9 gives 12 + 4 = 16.
  const int oct = step >= 0 ? step / 7 : -((-step + 6) / 7);
  return 12 * oct + kMajor[step - 7 * oct];
}

// One melody note: start and length in beats counted from the start of the tune, and pitch as a
// scale step for StepSemis.
struct Note {
  double beat, beats;
  int step;
};

enum class Lead { Organ, MusicBox, Bright };

// All that Render needs for a piece. `waltz` plays three beats to the bar, so it belongs with
// beatsPerBar 3; the other accompaniment places notes up to the fourth beat.
struct Tune {
  const char* name;
  int bpm;
  int beatsPerBar;
  int tonic;  // MIDI note of the melody's tonic
  // Melody copies bars 0-1 to 4-5 and bars 4-7 to 12-15, so the chords there must match for the
  // copied notes to fit. Bar 7 should hold chord 0, as its tune ends on the tonic.
  std::array<int, 16> chords;  // scale degree of each bar's chord
  uint32_t seed;
  Lead lead;
  bool waltz;
  bool hats;
};

bool IsChordTone(int step, int chord) {
  // Counts the distance above the chord's root within one octave: 0, 2 and 4 are root, third and
  // fifth. Step -1 over chord 4 gives 2, so it belongs to the chord.
  const int d = ((step - chord) % 7 + 7) % 7;
  return d == 0 || d == 2 || d == 4;
}

// Builds one bar of melody: chord tones on the strong beats, steps and small leaps between.
void MelodyBar(std::vector<Note>& out, int bar, const Tune& tune, int& prev, Rng& rng, bool ending, bool final) {
  static const std::vector<std::vector<double>> kFour = {
      {1, 1, 1, 1}, {1.5, 0.5, 1, 1}, {0.5, 0.5, 1, 2}, {1, 0.5, 0.5, 2}, {2, 1, 1}, {1, 1, 0.5, 0.5, 1}};
  static const std::vector<std::vector<double>> kFourEnd = {{2, 2}, {1, 1, 2}, {1, 3}};
  static const std::vector<std::vector<double>> kThree = {{1, 1, 1}, {2, 1}, {1.5, 0.5, 1}, {1, 0.5, 0.5, 1}};
  static const std::vector<std::vector<double>> kThreeEnd = {{2, 1}, {3}, {1, 2}};
  const bool three = tune.beatsPerBar == 3;
  const auto& set = ending || final ? (three ? kThreeEnd : kFourEnd) : (three ? kThree : kFour);
  // The final bar takes the last rhythm of the ending set, which closes on a long note, and uses
  // no random draw for it.
  const std::vector<double>& rhythm = final ? set.back() : set[rng.Below(static_cast<int>(set.size()))];
  const int chord = tune.chords[bar];
  constexpr int lo = -2, hi = 9;
  double beat = 0;
  for (size_t i = 0; i < rhythm.size(); ++i) {
    const bool last = i + 1 == rhythm.size();
    // Strong beats are the first and third of four, but only the first of three. The beat values
    // are multiples of 0.5, so the comparison with 0 is exact.
    const bool strong = std::fmod(beat, 1.0) == 0 && static_cast<int>(beat) % (three ? 3 : 2) == 0;
    int step = prev;
    if (final && last) {
      step = prev > 3 ? 7 : 0;  // home to the tonic
    } else if (strong || last) {
      // The nearest chord tone, sometimes the one on the other side.
      int best = prev, second = prev;
      int bestD = 99, secondD = 99;
      for (int s = lo; s <= hi; ++s) {
        if (!IsChordTone(s, chord)) continue;
        const int d = std::abs(s - prev);
        // Keeps the two nearest chord tones; on equal distance the lower wins, as it is met first.
        // From step 2 over chord 0, best is 2 itself and second is 0.
        if (d < bestD) {
          second = best;
          secondD = bestD;
          best = s;
          bestD = d;
        } else if (d < secondD) {
          second = s;
          secondD = d;
        }
      }
      // Three times in ten the second choice is taken, unless it would be a leap of more than four
      // steps.
      step = (rng.Below(10) < 3 && secondD <= 4) ? second : best;
    } else {
      static const int kMoves[] = {-2, -1, -1, 1, 1, 2};
      step = prev + kMoves[rng.Below(6)];
      // A move out of the range is mirrored: from 9, a move of +2 to 11 becomes 7.
      if (step < lo || step > hi) step = prev - (step - prev);
    }
    out.push_back(Note{bar * tune.beatsPerBar + beat, rhythm[i], step});
    prev = step;
    beat += rhythm[i];
  }
}

std::vector<Note> Melody(const Tune& tune) {
  // A A' B A': the first phrase comes back, so the tune is easy to follow.
  Rng rng(tune.seed);
  std::vector<Note> m;
  int prev = 2;
  for (int bar = 0; bar < 4; ++bar) MelodyBar(m, bar, tune, prev, rng, bar == 3, false);
  const double bpb = tune.beatsPerBar;
  // The notes are still in time order here, so the count of those in bars 0 and 1 is also the
  // length of that prefix.
  const size_t firstHalf = std::count_if(m.begin(), m.end(), [bpb](const Note& n) { return n.beat < 2 * bpb; });
  for (size_t i = 0; i < firstHalf; ++i) m.push_back(Note{m[i].beat + 4 * bpb, m[i].beats, m[i].step});
  prev = m.back().step;
  for (int bar = 6; bar < 8; ++bar) MelodyBar(m, bar, tune, prev, rng, false, bar == 7);
  // The middle section starts from the fifth of the scale, whatever note the bar before ended on.
  prev = 4;
  for (int bar = 8; bar < 12; ++bar) MelodyBar(m, bar, tune, prev, rng, bar == 11, false);
  // Collected separately because adding to `m` while the loop walks it could invalidate the
  // iteration.
  std::vector<Note> again;
  for (const Note& n : m)
    if (n.beat >= 4 * bpb && n.beat < 8 * bpb) again.push_back(Note{n.beat + 8 * bpb, n.beats, n.step});
  m.insert(m.end(), again.begin(), again.end());
  return m;
}

// The timbre and envelope of an instrument; times are in seconds and vibrato is a fraction of the
// pitch.
struct Voice {
  float h1, h2, h3;  // harmonic weights
  double attack, decay;  // decay: time constant of the fall after the attack; 0 = held
  float sustain;  // level the decay falls to
  double release;
  float vibrato;
};

void AddNote(std::vector<float>& out, double start, double length, float hz, float gain, const Voice& v) {
  const int rate = kMusicRate;
  const float* tab = SinTable();
  const size_t b = static_cast<size_t>(start * rate);
  const size_t e = std::min(out.size(), static_cast<size_t>((start + length + v.release) * rate));
  // At least one sample, so the division in the attack is defined; releaseN is kept at 1 or more
  // for the same reason.
  const size_t attackN = std::max<size_t>(1, static_cast<size_t>(v.attack * rate));
  const size_t lengthN = static_cast<size_t>(length * rate);
  const float releaseN = std::max(1.0f, static_cast<float>(v.release * rate));
  const size_t vibratoFrom = static_cast<size_t>(0.15 * rate);
  const float decayK = v.decay > 0 ? std::exp(static_cast<float>(-1.0 / (v.decay * rate))) : 1.0f;
  const uint32_t step = PhaseStep(hz, rate), vibStep = PhaseStep(5.0, rate);
  uint32_t ph = 0, vph = 0;
  float fall = 1;
  for (size_t k = 0; b + k < e; ++k) {
    float env = 1;
    if (k < attackN) {
      env = static_cast<float>(k) / attackN;
    } else if (v.decay > 0) {
      // `fall` is still 1 when the attack ends, so the decay begins at full level without a jump
      // and sinks towards `sustain`.
      env = v.sustain + (1 - v.sustain) * fall;
      fall *= decayK;
    }
    // The subtraction is unsigned and must stay behind the k > lengthN test, or it would wrap to a
    // huge number.
    if (k > lengthN) env *= std::max(0.0f, 1 - (k - lengthN) / releaseN);
    float s = v.h1 * SinQ(tab, ph);
    if (v.h2 != 0) s += v.h2 * SinQ(tab, ph * 2);
    if (v.h3 != 0) s += v.h3 * SinQ(tab, ph * 3);
    out[b + k] += gain * env * s;
    // The vibrato waits 0.15 s and starts at phase 0, so the pitch moves away smoothly and short
    // notes stay straight.
    if (v.vibrato > 0 && k >= vibratoFrom) {
      ph += static_cast<uint32_t>(step * (1.0f + v.vibrato * SinQ(tab, vph)));
      vph += vibStep;
    } else {
      ph += step;
    }
  }
}

std::vector<float> Render(const Tune& tune) {
  const double beat = 60.0 / tune.bpm;
  const int bars = static_cast<int>(tune.chords.size());
  // The extra 1.5 s leaves room for the last notes to ring out. At 112 beats a minute, 64 beats
  // take 34.3 s, so the buffer is about 35.8 s long.
  auto out = Silence(bars * tune.beatsPerBar * beat + 1.5, kMusicRate);

  Voice lead;
  switch (tune.lead) {
    case Lead::Organ: lead = {1.0f, 0.25f, 0.12f, 0.012, 0.12, 0.55f, 0.12, 0.003f}; break;
    case Lead::MusicBox: lead = {1.0f, 0.3f, 0.05f, 0.004, 0.35, 0.0f, 0.2, 0.0f}; break;
    case Lead::Bright: lead = {1.0f, 0.45f, 0.3f, 0.008, 0.1, 0.5f, 0.08, 0.004f}; break;
  }
  for (const Note& n : Melody(tune))
    AddNote(out, n.beat * beat, n.beats * beat * 0.92, MidiHz(tune.tonic + StepSemis(n.step)), 0.32f, lead);

  const Voice bass{1.0f, 0.35f, 0.1f, 0.01, 0.5, 0.3f, 0.08, 0.0f};
  const Voice pad{1.0f, 0.2f, 0.0f, 0.25, 0.0, 1.0f, 0.4, 0.0f};
  const Voice stab{1.0f, 0.2f, 0.05f, 0.01, 0.2, 0.2f, 0.1, 0.0f};
  for (int bar = 0; bar < bars; ++bar) {
    const int chord = tune.chords[bar];
    const double t0 = bar * tune.beatsPerBar * beat;
    // The bass lies two octaves below the melody's tonic: tonic 72 and chord 4 give 72 - 24 + 7 =
    // 55.
    const int root = tune.tonic - 24 + StepSemis(chord);
    if (tune.waltz) {
      // Oom-pah-pah: bass on one, chord stabs on two and three.
      AddNote(out, t0, beat * 0.9, MidiHz(root), 0.38f, bass);
      for (int k = 1; k < 3; ++k)
        for (int c = 0; c < 5; c += 2)
          AddNote(out, t0 + k * beat, beat * 0.5, MidiHz(tune.tonic - 12 + StepSemis(chord + c)), 0.08f, stab);
    } else {
      AddNote(out, t0, beat * 1.4, MidiHz(root), 0.38f, bass);
      // Beats one, three and four carry the root, the fifth 7 semitones above it and the octave.
      AddNote(out, t0 + 2 * beat, beat * 0.9, MidiHz(root + 7), 0.3f, bass);
      AddNote(out, t0 + 3 * beat, beat * 0.9, MidiHz(root + 12), 0.22f, bass);
      for (int c = 0; c < 5; c += 2)
        AddNote(out, t0, tune.beatsPerBar * beat, MidiHz(tune.tonic - 12 + StepSemis(chord + c)), 0.07f, pad);
    }
  }

  if (tune.hats) {
    // A soft shaker on the off-beats.
    Rng rng(tune.seed ^ 0x9e3779b9u);
    const int beats = bars * tune.beatsPerBar;
    for (int k = 0; k < beats; ++k) {
      // A fresh filter for each stroke; subtracting its output leaves the high part of the noise.
      LowPass lp(6000, kMusicRate);
      const size_t b = static_cast<size_t>((k + 0.5) * beat * kMusicRate);
      const float decay = std::exp(-1.0f / (0.025f * kMusicRate));
      float env = 0.05f;
      // Each stroke is cut after 0.1 s, four time constants of its decay, when under 2 percent of
      // its level is left.
      for (size_t n = b; n < out.size() && n < b + kMusicRate / 10; ++n) {
        const float noise = rng.Noise();
        out[n] += env * (noise - lp(noise));
        env *= decay;
      }
    }
  }
  Fade(out, 0.005, 0.5, kMusicRate);
  return out;
}

// Row order is the variant number that Music() takes; MusicVariants follows the table's size, so a
// row can be added without changing either.
const Tune kTunes[] = {
    {"Music Harbour Stroll", 112, 4, 72, {0, 4, 5, 3, 0, 4, 3, 0, 5, 3, 0, 4, 0, 4, 3, 0}, 101, Lead::Organ, false, true},
    {"Music Evening Waltz", 96, 3, 67, {0, 5, 3, 4, 0, 5, 4, 0, 3, 0, 1, 4, 0, 5, 4, 0}, 202, Lead::MusicBox, true, false},
    {"Music City Lights", 128, 4, 65, {5, 3, 0, 4, 5, 3, 4, 0, 3, 4, 2, 5, 5, 3, 4, 0}, 303, Lead::Bright, false, true},
};

}  // namespace

int MusicVariants() { return static_cast<int>(std::size(kTunes)); }

// `v` indexes the table unchecked; Music() wraps it into range first.
static std::vector<float> MusicSamples(int v) { return Finish(Render(kTunes[v]), 0.8f); }

// ---------------------------------------------------------------- clips

// Each clip can make its samples again, so the sound device's copy is the only one kept.
AudioClipPtr Horn(int variant) {
  // Also wraps negative variants: -1 becomes 2.
  const int v = ((variant % 3) + 3) % 3;
  static const char* const kNames[] = {"Horn", "Horn Long", "Horn Low"};
  return AudioClip::Made(kNames[v], [v] { return HornSamples(v); });
}
// Each call renders the samples at once and returns a separate clip, so callers that want to share
// a sound must keep the pointer.
AudioClipPtr EngineLoop() { return AudioClip::Made("Engine Loop", EngineLoopSamples); }
AudioClipPtr Accelerate() { return AudioClip::Made("Accelerate", AccelerateSamples); }
AudioClipPtr Braking() { return AudioClip::Made("Braking", BrakingSamples); }
AudioClipPtr Alert() { return AudioClip::Made("Alert", AlertSamples); }
AudioClipPtr Shutter() { return AudioClip::Made("Shutter", ShutterSamples); }
AudioClipPtr Flash() { return AudioClip::Made("Flash", FlashSamples); }
AudioClipPtr Steps() { return AudioClip::Made("Steps", StepsSamples); }
AudioClipPtr Idle() { return AudioClip::Made("Idle", IdleSamples); }
AudioClipPtr Pain() { return AudioClip::Made("Pain", PainSamples); }
AudioClipPtr Hit() { return AudioClip::Made("Hit", HitSamples); }
AudioClipPtr Whir() { return AudioClip::Made("Whir", WhirSamples); }
AudioClipPtr Arrival() { return AudioClip::Made("Arrival", ArrivalSamples); }
AudioClipPtr Music(int variant) {
  const int n = MusicVariants();
  const int v = ((variant % n) + n) % n;
  // The music rate must be passed here: with the default 44100 a tune would play at double speed,
  // an octave too high.
  return AudioClip::Made(kTunes[v].name, [v] { return MusicSamples(v); }, kMusicRate);
}

}  // namespace fw::synth
