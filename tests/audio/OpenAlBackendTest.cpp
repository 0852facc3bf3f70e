/*
 * Plays small scenes through an OpenAL loopback device and judges the rendered samples by their
 * loudness in the left and right channels. The fixture hands the world's audio system a loopback
 * backend and adds a listener; a test then places sources and measures. A measurement steps the
 * world one frame before it pulls samples, so that changes to sources or listener are in force.
 * Source timelines advance with world steps, not with rendered samples, so a test that waits for a
 * clip to end steps the world first. The last test builds its own world to check the fallback
 * without a sound device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "AudioTestUtil.h"
#include "engine/audio/openal/OpenAlBackend.h"
#include "engine/core/Math.h"

using namespace fw;
using fwtest::Tone;

namespace {

// Root mean square per channel. both() averages the energy of the two channels, not their levels:
// 0.3 and 0.4 give sqrt(0.5 * 0.25), about 0.354.
struct Level {
  double left = 0, right = 0;
  double both() const { return std::sqrt(0.5 * (left * left + right * right)); }
};

// Upper bound for a level that counts as silent. Checks for sound mostly ask for more than 0.01, a
// hundred times as much, so a faint leftover passes neither check.
constexpr double kSilence = 1e-4;

}  // namespace

// Renders what the loopback device plays after each frame of the world.
class Loopback : public fwtest::AudioWorld {
 protected:
  void SetUp() override {
    AudioWorld::SetUp();
    auto b = OpenAlBackend::Open(true);
    ASSERT_TRUE(b) << "OpenAL Soft has no loopback device";
    ASSERT_TRUE(b->loopback());
    // The raw pointer is taken before the move empties b; from then on the audio system owns the
    // backend.
    al = b.get();
    audio.SetBackend(std::move(b));
    ear = s.CreateObject("Camera");
    ear->AddComponent<AudioListener>();
  }

  // One world frame, then a short warm-up (gains glide to their new values), then a measurement.
  Level Listen(int frames = 4410) {
    Steps(1);
    // Interleaved stereo, large enough for both renders: Listen(1000) measures 2000 floats, but
    // its warm-up writes 2048.
    std::vector<float> buf(static_cast<size_t>(std::max(frames, 1024)) * 2);
    EXPECT_TRUE(al->RenderLoopback(buf.data(), 1024));
    // Overwrites the warm-up from the start of the buffer, so the gain glide never enters the sums
    // below.
    EXPECT_TRUE(al->RenderLoopback(buf.data(), frames));
    Level l;
    for (int i = 0; i < frames; ++i) {
      l.left += double(buf[2 * i]) * buf[2 * i];
      l.right += double(buf[2 * i + 1]) * buf[2 * i + 1];
    }
    l.left = std::sqrt(l.left / frames);
    l.right = std::sqrt(l.right / frames);
    return l;
  }

  // Loops by default, so the sound outlasts several measurements. Each call makes a new object and
  // a new clip; earlier sources play on.
  AudioSource* Playing(Vec3 at, float seconds = 1.0f, bool loop = true) {
    AudioSource* a = Source("Speaker", at);
    a->clip = Tone(seconds);
    a->loop = loop;
    a->Play();
    return a;
  }

  OpenAlBackend* al = nullptr;
  GameObject* ear = nullptr;
};

struct PanCase {
  const char* name;
  float listenerYaw;
  Vec3 source;
  bool rightLouder;
};
void PrintTo(const PanCase& c, std::ostream* os) { *os << c.name; }

class LoopbackPan : public Loopback, public ::testing::WithParamInterface<PanCase> {};

// The 0.01 floor comes first, so a silent render is reported as silence and not as a wrong side.
// The factor 1.5 asks for a clear lean, not for a particular pan law.
TEST_P(LoopbackPan, SoundComesFromTheSideItIsOn) {
  ear->transform()->SetEulerAngles({0, GetParam().listenerYaw, 0});
  Playing(GetParam().source);
  Level l = Listen();
  ASSERT_GT(l.both(), 0.01);
  if (GetParam().rightLouder) EXPECT_GT(l.right, 1.5 * l.left) << l.left << " / " << l.right;
  else EXPECT_GT(l.left, 1.5 * l.right) << l.left << " / " << l.right;
}

// Facing east (yaw 90) north is on the left; facing south (yaw 180) east is on the left.
INSTANTIATE_TEST_SUITE_P(Sides, LoopbackPan,
                         ::testing::Values(PanCase{"EastWhileFacingNorth", 0, {3, 0, 0}, true},
                                           PanCase{"WestWhileFacingNorth", 0, {-3, 0, 0}, false},
                                           PanCase{"NorthWhileFacingEast", 90, {0, 0, 3}, false},
                                           PanCase{"SouthWhileFacingEast", 90, {0, 0, -3}, true},
                                           PanCase{"EastWhileFacingSouth", 180, {3, 0, 0}, false}),
                         [](const ::testing::TestParamInfo<PanCase>& i) { return std::string(i.param.name); });

TEST_F(Loopback, ListenerPositionCounts) {
  // The same source is heard on the other side once the listener walks past it.
  Playing({5, 0, 0});
  // The source at x = 5 was 5 units to the right and is now 5 units to the left, while the
  // listener still faces north.
  ear->transform()->SetPosition({10, 0, 0});
  Level l = Listen();
  EXPECT_GT(l.left, 1.5 * l.right);
}

TEST_F(Loopback, MuteSilencesAndTheClipRunsOn) {
  AudioSource* a = Playing({0, 0, 2});
  EXPECT_GT(Listen().both(), 0.01);
  a->mute = true;
  EXPECT_LT(Listen().both(), kSilence);
  // Muting takes away the sound, not the playback: the timeline keeps running, which is why
  // unmuting is heard without another Play.
  EXPECT_TRUE(a->isPlaying());
  a->PlayOneShot(Tone(0.5f, 660));
  EXPECT_LT(Listen().both(), kSilence) << "one-shots of a muted source are muted too";
  a->mute = false;
  EXPECT_GT(Listen().both(), 0.01);
}

TEST_F(Loopback, GlobalPauseSilencesEverythingUntilLifted) {
  AudioSource* a = Playing({0, 0, 2});
  AudioSource* b = Source("Horn", {1, 0, 0});
  b->PlayOneShot(Tone(2.0f, 330));
  EXPECT_GT(Listen().both(), 0.01);
  AudioListener::SetPause(true);
  EXPECT_LT(Listen().both(), kSilence);
  // Measured twice, so a pause that held for a single frame would be caught.
  EXPECT_LT(Listen().both(), kSilence);
  AudioListener::SetPause(false);
  EXPECT_GT(Listen().both(), 0.01);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
}

TEST_F(Loopback, StopAndTheEndOfTheClipSilence) {
  AudioSource* a = Playing({0, 0, 2});
  EXPECT_GT(Listen().both(), 0.01);
  a->Stop();
  EXPECT_LT(Listen().both(), kSilence);
  AudioSource* b = Playing({0, 0, 2}, 0.3f, false);
  // A short measurement, so that the one-off clip of 0.3 s is still sounding throughout.
  EXPECT_GT(Listen(1000).both(), 0.01);
  Steps(24);  // the timeline has played the 0.3 s
  EXPECT_FALSE(b->isPlaying());
  EXPECT_LT(Listen().both(), kSilence);
}

TEST_F(Loopback, OneShotsGetTheirOwnVoicesOverTheClip) {
  AudioSource* a = Playing({0, 0, 2});
  const double alone = Listen().both();
  EXPECT_EQ(al->voiceCount(), 1);
  a->PlayOneShot(Tone(0.2f, 660));
  a->PlayOneShot(Tone(0.2f, 880));
  // Warm-up and measurement take 3024 frames together, which is less than the 0.2 s of the
  // one-shots at any output rate above 15120 Hz.
  const double mixed = Listen(2000).both();
  EXPECT_EQ(al->voiceCount(), 3);
  // Tones of different pitch add by energy: three equal ones reach sqrt(3), about 1.73 times the
  // level of one, so 1.3 leaves room for the short window.
  EXPECT_GT(mixed, 1.3 * alone);
  EXPECT_TRUE(a->clipPlaying());
  // 15 steps are 0.25 s, past the end of both one-shots. The Listen after them runs one more frame
  // before the voices are counted.
  Steps(15);
  Listen();
  EXPECT_EQ(al->voiceCount(), 1);
  EXPECT_NEAR(Listen().both(), alone, 0.25 * alone);
}

// Once AL holds a clip, a clip that can make its samples again lets them go, and is still heard;
// a clip that cannot keeps them.
TEST_F(Loopback, AnUploadedMadeClipLetsItsSamplesGoAndStillPlays) {
  AudioClipPtr made = AudioClip::Made("made tone", [] { return Tone(1.0f)->samples(); });
  AudioSource* a = Source("Made", {0, 0, 2});
  a->clip = made;
  a->loop = true;
  a->Play();
  // An ordinary clip beside the made one: it has no function to rebuild its samples from, so it
  // must still hold them after the upload.
  AudioSource* b = Playing({0, 0, 2});
  EXPECT_GT(Listen().both(), 0.01);
  EXPECT_FALSE(made->samplesHeld());
  EXPECT_TRUE(b->clip->samplesHeld());
  // With b stopped, the made clip is the only sound left, so the level below can come from nothing
  // else.
  b->Stop();
  EXPECT_GT(Listen().both(), 0.01) << "the made clip plays on from AL's copy";
  AudioSource* again = Source("Again", {0, 0, 2});
  again->PlayOneShot(made);
  Listen();
  EXPECT_FALSE(made->samplesHeld()) << "its buffer is uploaded once";
}

TEST_F(Loopback, OneShotOnASourceWithoutClip) {
  AudioSource* a = Source("Horn", {0, 0, 2});
  a->PlayOneShot(Tone(0.5f));
  EXPECT_GT(Listen(2000).both(), 0.01);
  Steps(40);
  EXPECT_LT(Listen().both(), kSilence);
}

TEST_F(Loopback, NoActiveListenerHearsNothing) {
  Playing({0, 0, 2});
  EXPECT_GT(Listen().both(), 0.01);
  // The source itself is left alone, so the sound is back as soon as the listener is enabled
  // again.
  ear->GetComponent<AudioListener>()->SetEnabled(false);
  EXPECT_LT(Listen().both(), kSilence);
  ear->GetComponent<AudioListener>()->SetEnabled(true);
  EXPECT_GT(Listen().both(), 0.01);
}

TEST_F(Loopback, VolumesAndDistance) {
  AudioSource* a = Playing({0, 0, 2});
  const double full = Listen().both();
  a->volume = 0.5f;
  // Volume scales amplitude, and the RMS level follows in proportion: half the volume is half the
  // level, within a tenth of full.
  EXPECT_NEAR(Listen().both(), 0.5 * full, 0.1 * full);
  a->volume = 1;
  AudioListener::SetVolume(0.25f);
  EXPECT_NEAR(Listen().both(), 0.25 * full, 0.05 * full);
  AudioListener::SetVolume(1);
  a->transform()->SetPosition({0, 0, 40});
  EXPECT_LT(Listen().both(), 0.2 * full);
  // Music is 2D: heard in full, in the middle, wherever it is.
  a->spatialBlend = 0;
  a->transform()->SetPosition({40, 0, 0});
  Level l = Listen();
  EXPECT_GT(l.both(), 0.5 * full);
  EXPECT_NEAR(l.left, l.right, 0.05 * l.both());
}

TEST_F(Loopback, ClipsAreUploadedOnceAndFreedWithTheirLastUser) {
  AudioClipPtr clip = Tone(1.0f);
  AudioSource* a = Source("A", {1, 0, 0});
  AudioSource* b = Source("B", {-1, 0, 0});
  a->clip = b->clip = clip;
  a->loop = b->loop = true;
  a->Play();
  b->Play();
  b->PlayOneShot(clip);
  Listen();
  // Two clip voices and one one-shot voice, all fed from the single buffer of the shared clip.
  EXPECT_EQ(al->voiceCount(), 3);
  EXPECT_EQ(al->bufferCount(), 1);
  w.Destroy(a->gameObject());
  w.Destroy(b->gameObject());
  Steps(1);
  EXPECT_EQ(al->voiceCount(), 0);
  EXPECT_LT(Listen().both(), kSilence);
  // The destroyed sources no longer hold the clip, so this drops the last reference; the buffer
  // count is read after one more step.
  clip.reset();
  Steps(1);
  EXPECT_EQ(al->bufferCount(), 0);
}

TEST_F(Loopback, ARestartIsHeardFromTheStart) {
  // A clip loud for its first 0.1 s only: heard after Play, silent later, heard after Play again.
  std::vector<float> x(44100, 0.0f);
  for (int i = 0; i < 4410; ++i) x[i] = 0.5f * std::sin(6.283185307f * 440 * i / 44100);
  AudioSource* a = Source("A", {0, 0, 2});
  a->clip = AudioClip::Create("blip", x);
  a->Play();
  EXPECT_GT(Listen(2000).both(), 0.01);
  // Half a second on, the 1 s clip is in its silent part but has not ended, so the next Play has
  // to rewind a running clip.
  Steps(30);
  EXPECT_LT(Listen().both(), kSilence);
  a->Play();
  EXPECT_GT(Listen(2000).both(), 0.01);
}

TEST(AudioFallback, WithoutASoundCardTheGameGoesOnWithALoopbackDevice) {
  testing::internal::CaptureStderr();
  std::unique_ptr<AudioBackend> b = CreateOpenAlBackend(false);
  // Capturing ends before the first assertion, so a failure below does not leave stderr
  // redirected.
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(b);
  auto* al = dynamic_cast<OpenAlBackend*>(b.get());
  ASSERT_NE(al, nullptr);
  if (!al->loopback()) GTEST_SKIP() << "this machine has a sound device";
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.rfind("audio: no sound device (", 0), 0u) << err;
  EXPECT_NE(err.find("); continuing with a silent loopback device\n"), std::string::npos) << err;

  World w;
  Scene& s = w.CreateEmptyScene();
  AudioSystem& audio = w.Ensure<AudioSystem>();
  audio.SetBackend(std::move(b));
  s.CreateObject("Camera")->AddComponent<AudioListener>();
  AudioSource* a = s.CreateObject("Horn")->AddComponent<AudioSource>();
  a->clip = Tone(0.5f);
  a->Play();
  // One second of steps carries the timeline past the 0.5 s clip although nothing has been
  // rendered yet: the game does not wait for the device.
  for (int i = 0; i < 60; ++i) w.Step(1 / 60.0f);
  EXPECT_FALSE(a->isPlaying());
  std::vector<float> buf(2 * 512);
  EXPECT_TRUE(al->RenderLoopback(buf.data(), 512));
}
