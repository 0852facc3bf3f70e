/*
 * Checks the synthesized sound effects and tunes by their raw samples, with no sound device
 * involved. A table pairs each clip with its allowed length and whether it loops, and the
 * parameterized tests run over that table for loudness, reproducibility and clean ends. The
 * separate tests at the end compare clips with each other and look inside the engine loop and the
 * tunes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/audio/Synth.h"

using namespace fw;

namespace {

// Holds a function instead of a clip, so synthesis waits until a test runs and two calls can be
// compared. The length bounds are inclusive; loops picks which rule the ends of the clip must
// meet.
struct ClipCase {
  const char* name;
  std::function<AudioClipPtr()> make;
  float minSeconds, maxSeconds;
  bool loops;
};

// Lets GoogleTest name the case in its messages instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& o, const ClipCase& c) { return o << c.name; }

const ClipCase kClips[] = {
    {"Horn", [] { return synth::Horn(); }, 0.3f, 1.0f, false},
    {"HornLong", [] { return synth::Horn(1); }, 0.3f, 1.0f, false},
    {"HornLow", [] { return synth::Horn(2); }, 0.3f, 1.2f, false},
    {"EngineLoop", [] { return synth::EngineLoop(); }, 0.5f, 3.0f, true},
    {"Accelerate", [] { return synth::Accelerate(); }, 0.6f, 2.0f, false},
    {"Braking", [] { return synth::Braking(); }, 0.4f, 1.5f, false},
    {"Alert", [] { return synth::Alert(); }, 0.2f, 1.0f, false},
    {"Shutter", [] { return synth::Shutter(); }, 0.1f, 0.5f, false},
    {"Steps", [] { return synth::Steps(); }, 0.5f, 2.0f, true},
    {"Idle", [] { return synth::Idle(); }, 2.0f, 8.0f, true},
    {"Pain", [] { return synth::Pain(); }, 0.2f, 1.0f, false},
    {"Hit", [] { return synth::Hit(); }, 0.2f, 1.0f, false},
    {"Arrival", [] { return synth::Arrival(); }, 0.8f, 3.0f, false},
    {"Flash", [] { return synth::Flash(); }, 0.15f, 0.6f, false},
    {"Whir", [] { return synth::Whir(); }, 1.0f, 4.0f, true},
    {"Music0", [] { return synth::Music(0); }, 20.0f, 40.0f, false},
    {"Music1", [] { return synth::Music(1); }, 20.0f, 40.0f, false},
    {"Music2", [] { return synth::Music(2); }, 20.0f, 40.0f, false},
};

float Peak(const std::vector<float>& x) {
  float m = 0;
  for (float v : x) m = std::max(m, std::fabs(v));
  return m;
}

// Covers the half-open range [from, to), with to cut down to the size, so the defaults mean the
// whole clip. An empty range gives 0 instead of dividing by zero. Samples 3 and 4 give sqrt(25 /
// 2), about 3.54.
double Rms(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, x.size());
  double e = 0;
  for (size_t i = from; i < to; ++i) e += double(x[i]) * x[i];
  return to > from ? std::sqrt(e / (to - from)) : 0;
}

}  // namespace

class SynthClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(SynthClip, LoudEnoughNeverClippedAndOfItsLength) {
  AudioClipPtr c = GetParam().make();
  ASSERT_TRUE(c);
  const auto& x = c->samples();
  ASSERT_FALSE(x.empty());
  EXPECT_GE(c->sampleRate(), 8000);
  // Has to come before the peak checks: std::max in Peak keeps its old value when compared with
  // NaN, so a broken sample would slip through there.
  for (float v : x) ASSERT_TRUE(std::isfinite(v));
  EXPECT_LE(Peak(x), 0.9f);
  EXPECT_GE(Peak(x), 0.2f);
  EXPECT_GT(Rms(x), 0.02);
  EXPECT_GE(c->length(), GetParam().minSeconds);
  EXPECT_LE(c->length(), GetParam().maxSeconds);
  EXPECT_FALSE(c->name().empty());
}

// The sound device keeps its own copy, so the clip lets its samples go; asked again, it makes
// the very same ones, and its length never changes meanwhile.
TEST_P(SynthClip, LetGoThenMadeAgainTheSame) {
  AudioClipPtr c = GetParam().make();
  // A copy, not a reference, because ReleaseSamples gives up the storage it would refer to.
  const std::vector<float> first = c->samples();
  const float length = c->length();
  c->ReleaseSamples();
  EXPECT_FALSE(c->samplesHeld());
  // Frames and length are read while the samples are gone; the samples() call further down brings
  // them back.
  EXPECT_EQ(c->frames(), first.size());
  EXPECT_EQ(c->length(), length);
  EXPECT_EQ(c->samples(), first);
  EXPECT_TRUE(c->samplesHeld());
}

TEST_P(SynthClip, SameSamplesEveryTime) {
  AudioClipPtr a = GetParam().make(), b = GetParam().make();
  EXPECT_EQ(a->samples(), b->samples());
}

TEST_P(SynthClip, OneOffsStartAndEndOnSilenceAndLoopsMeetThemselves) {
  const AudioClipPtr clip = GetParam().make();
  const auto& x = clip->samples();
  const size_t n = x.size();
  // The seam check reads x[2] and x[n - 3]; with an unsigned n, a shorter clip would wrap the
  // index around.
  ASSERT_GT(n, 4u);
  const float seam = std::fabs(x[n - 1] - x[0]);
  if (GetParam().loops) {
    // Across the seam the wave moves no more than it does next to it.
    const float near = std::max({std::fabs(x[1] - x[0]), std::fabs(x[n - 1] - x[n - 2]), std::fabs(x[2] - x[1]),
                                 std::fabs(x[n - 2] - x[n - 3])});
    // If the wave moves by at most 0.01 beside the seam, the jump across it may be 0.022. The
    // constant keeps very quiet ends from failing on tiny differences.
    EXPECT_LE(seam, 2 * near + 2e-3f) << "first " << x[0] << " last " << x[n - 1];
  } else {
    EXPECT_LT(std::fabs(x[0]), 0.02f);
    EXPECT_LT(std::fabs(x[n - 1]), 0.02f);
  }
}

INSTANTIATE_TEST_SUITE_P(All, SynthClip, ::testing::ValuesIn(kClips),
                         [](const ::testing::TestParamInfo<ClipCase>& i) { return std::string(i.param.name); });

TEST(Synth, EngineLoopIsWholeCyclesOfItsWave) {
  // Played twice in a row, the loop must look like one longer engine sound: the step across
  // the joint is as small as the steps inside.
  const AudioClipPtr clip = synth::EngineLoop();
  const auto& x = clip->samples();
  float maxStep = 0;
  for (size_t i = 1; i < x.size(); ++i) maxStep = std::max(maxStep, std::fabs(x[i] - x[i - 1]));
  EXPECT_LE(std::fabs(x.front() - x.back()), maxStep);
  // And it does not fade: both ends are as loud as the middle.
  const size_t n = x.size(), tenth = n / 10;
  // A fade at either end would pull the RMS of that tenth well below the average of the whole
  // loop.
  EXPECT_GT(Rms(x, 0, tenth), 0.5 * Rms(x));
  EXPECT_GT(Rms(x, n - tenth, n), 0.5 * Rms(x));
}

TEST(Synth, TunesDifferAndKeepGoingToTheEnd) {
  const int n = synth::MusicVariants();
  ASSERT_GE(n, 3);
  std::vector<AudioClipPtr> tunes;
  for (int i = 0; i < n; ++i) tunes.push_back(synth::Music(i));
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) EXPECT_NE(tunes[i]->samples(), tunes[j]->samples());
  for (auto& t : tunes) {
    // No long silent stretch: every second up to the final fade carries sound.
    const auto& x = t->samples();
    const size_t sec = static_cast<size_t>(t->sampleRate());
    // Stops short of the ending: for 20.5 s the last window checked is 18 s to 19 s, which leaves
    // the final 1.5 s free to fade.
    for (size_t s = 0; s + 2 * sec < x.size(); s += sec) EXPECT_GT(Rms(x, s, s + sec), 0.02) << t->name() << " at " << s / sec << " s";
  }
  EXPECT_EQ(synth::Music(n)->samples(), tunes[0]->samples());  // variants wrap
  // Negative variants wrap as well, which a plain % would not do, since in C++ -1 % n is -1.
  EXPECT_EQ(synth::Music(-1)->samples(), tunes[n - 1]->samples());
}

TEST(Synth, HornsAreDistinct) {
  EXPECT_NE(synth::Horn(0)->samples(), synth::Horn(1)->samples());
  EXPECT_NE(synth::Horn(1)->samples(), synth::Horn(2)->samples());
}
