/*
 * Checks how an audio source moves through its clip and its one-shots as frames are stepped, and
 * how sources and listeners enter and leave the global lists. A test gets a source from the
 * fixture, gives it a clip, calls Steps and reads the position back; a step is 1/60 s, so expected
 * positions are step counts divided by 60. isPlaying() covers the clip and the one-shots and is
 * false on a paused source, while clipPlaying() looks at the clip alone. Step counts stop a few
 * frames short of or past the end of a sound, so rounding cannot decide a result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AudioTestUtil.h"

using namespace fw;
using fwtest::AudioWorld;
using fwtest::Tone;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class Timeline : public AudioWorld {};

// Sound keeps real time: a frozen or fast game does not stretch a clip.
class TimelineAtTimeScale : public AudioWorld, public ::testing::WithParamInterface<float> {};

// The step counts are the same for each scale: 54 steps reach 0.9 s whether the game is frozen or
// runs three times as fast.
TEST_P(TimelineAtTimeScale, PlayingEndsAfterTheClipLengthInRealTime) {
  Time::SetTimeScale(GetParam());
  AudioSource* a = Source();
  a->clip = Tone(1.0f);
  a->Play();
  EXPECT_TRUE(a->isPlaying());
  Steps(54);  // 0.9 s
  EXPECT_TRUE(a->isPlaying());
  EXPECT_NEAR(a->time(), 0.9f, 1e-3f);
  Steps(12);  // 1.1 s
  EXPECT_FALSE(a->isPlaying());
  EXPECT_FALSE(a->clipPlaying());
  // A clip that has ended reports 0, not its length.
  EXPECT_EQ(a->time(), 0.0f);
}
INSTANTIATE_TEST_SUITE_P(Scales, TimelineAtTimeScale, ::testing::Values(1.0f, 0.0f, 3.0f));

TEST_F(Timeline, GlobalPauseStopsEveryTimeline) {
  AudioSource* a = Source("A");
  AudioSource* b = Source("B");
  a->clip = Tone(1.0f);
  a->Play();
  b->PlayOneShot(Tone(0.5f));
  Steps(15);  // 0.25 s
  AudioListener::SetPause(true);
  Steps(300);  // 5 s paused
  // Unlike Pause() on one source, the global pause leaves isPlaying() true, so code that polls it
  // does not take the silence for the end of a clip.
  EXPECT_TRUE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
  EXPECT_NEAR(a->time(), 0.25f, 1e-3f);
  ASSERT_EQ(b->oneShots().size(), 1u);
  EXPECT_NEAR(b->oneShots()[0].position, 0.25f, 1e-3f);
  AudioListener::SetPause(false);
  // The 300 paused frames do not count: 15 + 18 = 33 frames are 0.55 s, past the one-shot of 0.5 s
  // but not the clip of 1 s.
  Steps(18);  // 0.55 s played
  EXPECT_TRUE(a->isPlaying());
  EXPECT_FALSE(b->isPlaying());
  Steps(30);  // 1.05 s played
  EXPECT_FALSE(a->isPlaying());
}

TEST_F(Timeline, OneShotMixesOverTheCurrentClipWithoutStoppingIt) {
  AudioSource* a = Source();
  a->clip = Tone(2.0f);
  a->loop = true;
  a->Play();
  Steps(30);
  a->PlayOneShot(Tone(0.25f), 0.5f);
  a->PlayOneShot(Tone(0.5f));
  // One-shots are not counted as plays; only Play() raises the count.
  EXPECT_EQ(a->playCount(), 1u);
  ASSERT_EQ(a->oneShots().size(), 2u);
  EXPECT_NE(a->oneShots()[0].id, a->oneShots()[1].id);
  EXPECT_FLOAT_EQ(a->oneShots()[0].volume, 0.5f);
  Steps(18);  // 0.3 s later: the short one is over, the long one still sounds
  EXPECT_TRUE(a->clipPlaying());
  EXPECT_NEAR(a->time(), 0.8f, 1e-3f);  // the clip ran on, it was not restarted
  ASSERT_EQ(a->oneShots().size(), 1u);
  EXPECT_NEAR(a->oneShots()[0].position, 0.3f, 1e-3f);
  // 18 + 15 = 33 frames, 0.55 s, end the longer one-shot. The looping clip alone keeps the source
  // playing.
  Steps(15);
  EXPECT_TRUE(a->oneShots().empty());
  EXPECT_TRUE(a->isPlaying());
}

TEST_F(Timeline, AOneShotAloneCountsAsPlayingUntilItEnds) {
  AudioSource* a = Source();
  a->PlayOneShot(Tone(0.5f));
  EXPECT_TRUE(a->isPlaying());
  EXPECT_FALSE(a->clipPlaying());
  // 27 frames are 0.45 s, just inside the half second; the 6 after them make 0.55 s.
  Steps(27);
  EXPECT_TRUE(a->isPlaying());
  Steps(6);
  EXPECT_FALSE(a->isPlaying());
}

TEST_F(Timeline, MuteSilencesButTheTimelineRunsOn) {
  AudioSource* a = Source();
  a->clip = Tone(1.0f);
  a->mute = true;
  a->Play();
  Steps(30);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_NEAR(a->time(), 0.5f, 1e-3f);
  a->mute = false;
  // 30 muted and 36 audible frames make 1.1 s, so the clip ends on time only if the muted part was
  // counted too.
  Steps(36);
  EXPECT_FALSE(a->isPlaying());
}

TEST_F(Timeline, LoopKeepsPlayingAndWraps) {
  AudioSource* a = Source();
  a->clip = Tone(0.5f);
  a->loop = true;
  a->Play();
  Steps(200);  // 3.33 s: six and a bit rounds
  EXPECT_TRUE(a->isPlaying());
  // 3.333 s less six rounds of 0.5 s leaves 0.333 s.
  EXPECT_NEAR(a->time(), std::fmod(200 / 60.0f, 0.5f), 2e-3f);
  a->loop = false;  // the round under way is the last
  // About 10 frames of the round are left, so 20 are enough to end it.
  Steps(20);
  EXPECT_FALSE(a->isPlaying());
}

TEST_F(Timeline, PlayWithoutClipDoesNothing) {
  AudioSource* a = Source();
  a->Play();
  EXPECT_FALSE(a->isPlaying());
  // A Play() with nothing to start is not counted either.
  EXPECT_EQ(a->playCount(), 0u);
  Steps(2);
  EXPECT_FALSE(a->isPlaying());
}

TEST_F(Timeline, PlayRestartsTheClipFromTheStart) {
  AudioSource* a = Source();
  a->clip = Tone(1.0f);
  a->Play();
  Steps(48);  // 0.8 s
  a->Play();
  EXPECT_EQ(a->time(), 0.0f);
  EXPECT_EQ(a->playCount(), 2u);
  Steps(48);  // 1.6 s after the first Play, 0.8 s after the second
  // 1.6 s have passed since the first Play(), so the source still plays only because the second
  // one set the position back to 0.
  EXPECT_TRUE(a->isPlaying());
  Steps(18);
  EXPECT_FALSE(a->isPlaying());
}

TEST_F(Timeline, PauseHoldsThePlaceAndUnPauseGoesOn) {
  AudioSource* a = Source();
  a->clip = Tone(1.0f);
  a->Play();
  a->PlayOneShot(Tone(0.5f));
  Steps(12);
  a->Pause();
  EXPECT_TRUE(a->paused());
  EXPECT_FALSE(a->isPlaying());  // a paused source does not count as playing
  // The clip is held, not ended, which is what lets UnPause() pick it up again.
  EXPECT_TRUE(a->clipPlaying());
  Steps(120);
  EXPECT_NEAR(a->time(), 0.2f, 1e-3f);
  EXPECT_NEAR(a->oneShots().at(0).position, 0.2f, 1e-3f);
  a->UnPause();
  EXPECT_TRUE(a->isPlaying());
  Steps(30);
  EXPECT_NEAR(a->time(), 0.7f, 1e-3f);
  // The pause held the one-shot at 0.2 s as well; 30 more frames take it to 0.7 s, past its end at
  // 0.5 s.
  EXPECT_TRUE(a->oneShots().empty());
}

TEST_F(Timeline, PlayAfterPauseStartsAfresh) {
  AudioSource* a = Source();
  a->clip = Tone(1.0f);
  a->Play();
  Steps(12);
  a->Pause();
  // Play() clears the pause and starts from 0; only UnPause() goes on from the held place.
  a->Play();
  EXPECT_FALSE(a->paused());
  EXPECT_TRUE(a->isPlaying());
  EXPECT_EQ(a->time(), 0.0f);
}

TEST_F(Timeline, StopEndsTheClipAndTheOneShots) {
  AudioSource* a = Source();
  a->clip = Tone(1.0f);
  a->loop = true;
  a->Play();
  a->PlayOneShot(Tone(1.0f));
  Steps(6);
  // Stop() ends a looping clip too, and the steps after it must not start a new round.
  a->Stop();
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(a->oneShots().empty());
  EXPECT_EQ(a->time(), 0.0f);
  Steps(6);
  EXPECT_FALSE(a->isPlaying());
}

TEST_F(Timeline, AnotherClipOnAPlayingSourceStopsIt) {
  AudioSource* a = Source();
  a->clip = Tone(1.0f);
  a->Play();
  a->PlayOneShot(Tone(1.0f));
  Steps(6);
  // Assigning a different clip ends the old one at once, before any step, and does not start the
  // new one: that takes a Play(). One-shots are independent of the clip and sound on.
  a->clip = Tone(2.0f);
  EXPECT_FALSE(a->clipPlaying());
  Steps(1);
  EXPECT_FALSE(a->clipPlaying());
  a->clip = nullptr;
  EXPECT_TRUE(a->isPlaying()) << "the one-shot still sounds";
  a->clip = Tone(2.0f);
  a->Play();
  EXPECT_TRUE(a->clipPlaying());
}

// Only sources that can move are stepped: one left idle for long (paused, ended, never played)
// must take up its timeline in every way it can be woken, as if it had been looked at all along.
TEST_F(Timeline, ASourceLeftIdleRunsOnHoweverItIsWoken) {
  // One way of falling idle and being woken, with what must hold the given number of steps after
  // the wake.
  struct Row {
    const char* what;
    std::function<void(AudioSource*)> before;  // then 120 idle frames
    std::function<void(AudioSource*)> wake;
    int steps;  // after the wake
    bool playing;
    // Position of the clip only: 0 where none is playing, even if a one-shot keeps the source
    // playing.
    float time;
    size_t oneShots;
  };
  const std::vector<Row> rows = {
      {"paused, then unpaused",
       [](AudioSource* a) {
         a->clip = Tone(1.0f);
         a->Play();
         a->Pause();
       },
       [](AudioSource* a) { a->UnPause(); }, 30, true, 0.5f, 0},
      {"never played, then a one-shot", [](AudioSource*) {}, [](AudioSource* a) { a->PlayOneShot(Tone(0.5f)); }, 24,
       true, 0.0f, 1},
      {"never played, then a one-shot that ends", [](AudioSource*) {},
       [](AudioSource* a) { a->PlayOneShot(Tone(0.5f)); }, 36, false, 0.0f, 0},
      {"its clip ended, then played again", [](AudioSource* a) {
         // Ends by itself after 30 of the 120 idle frames.
         a->clip = Tone(0.5f);
         a->Play();
       },
       [](AudioSource* a) { a->Play(); }, 15, true, 0.25f, 0},
      {"paused, given a one-shot, then unpaused",
       [](AudioSource* a) {
         a->clip = Tone(1.0f);
         a->Play();
         a->Pause();
         // A one-shot given to a paused source waits with it: its position starts to move at the
         // wake, not here.
         a->PlayOneShot(Tone(1.0f));
       },
       [](AudioSource* a) { a->UnPause(); }, 30, true, 0.5f, 1},
      {"paused, its clip swapped, then unpaused",
       [](AudioSource* a) {
         a->clip = Tone(1.0f);
         a->Play();
         a->Pause();
         // The swap ends the held clip, so the later UnPause() has nothing to go on with.
         a->clip = Tone(2.0f);
       },
       [](AudioSource* a) { a->UnPause(); }, 30, false, 0.0f, 0},
      {"disabled while playing, enabled and played",
       [](AudioSource* a) {
         a->clip = Tone(1.0f);
         a->Play();
         a->SetEnabled(false);
       },
       [](AudioSource* a) {
         a->SetEnabled(true);
         a->Play();
       },
       30, true, 0.5f, 0},
  };
  for (const Row& row : rows) {
    AudioSource* a = Source(row.what);
    row.before(a);
    // Two seconds, more than any sound still held in these rows has left: if idle time were added
    // at the wake, the sound would already be over.
    Steps(120);
    // The row is picked by the word "swapped" in its name, so keep that word when renaming it.
    if (std::string(row.what).find("swapped") != std::string::npos) {
      EXPECT_FALSE(a->clipPlaying()) << row.what;
      EXPECT_EQ(a->time(), 0.0f) << row.what;
    }
    row.wake(a);
    Steps(row.steps);
    EXPECT_EQ(a->isPlaying(), row.playing) << row.what;
    EXPECT_NEAR(a->time(), row.time, 2e-3f) << row.what;
    EXPECT_EQ(a->oneShots().size(), row.oneShots) << row.what;
    if (row.oneShots) {
      // In the rows with a one-shot its time starts at the wake: 24 steps give 0.4 s, 30 give 0.5
      // s.
      EXPECT_NEAR(a->oneShots()[0].position, row.steps / 60.0f, 2e-3f) << row.what;
    }
    // Takes this row's source out of play before the next row starts its own.
    a->gameObject()->SetActive(false);
  }
}

TEST_F(Timeline, PitchScalesTheTimeline) {
  AudioSource* a = Source();
  a->clip = Tone(1.0f);
  a->pitch = 2;
  a->Play();
  // At double pitch 27 frames cover 0.9 s of the clip and 33 cover 1.1 s, so a clip of one second
  // lasts half a second.
  Steps(27);
  EXPECT_TRUE(a->isPlaying());
  Steps(6);
  EXPECT_FALSE(a->isPlaying());
}

// --- lifecycle and registry

class Registry : public AudioWorld {
 protected:
  // Compares addresses only and reads nothing from the source.
  static bool Registered(AudioSource* a) {
    const auto& v = AudioSource::all();
    return std::find(v.begin(), v.end(), a) != v.end();
  }
};

TEST_F(Registry, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
  GameObject* g = s.CreateObject("Music");
  // Inactive first, so that the clip and playOnAwake are set before the source is enabled for the
  // first time.
  g->SetActive(false);
  AudioSource* a = g->AddComponent<AudioSource>();
  a->clip = Tone(5.0f);
  a->playOnAwake = true;
  EXPECT_FALSE(a->isPlaying());
  EXPECT_FALSE(Registered(a));
  g->SetActive(true);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_EQ(a->playCount(), 1u);
  EXPECT_TRUE(Registered(a));
  Steps(30);
  g->SetActive(false);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_FALSE(Registered(a));
  g->SetActive(true);
  // playOnAwake acts at each activation, not just the first, and starts from 0 since disabling
  // ended the playback.
  EXPECT_TRUE(a->isPlaying());
  EXPECT_EQ(a->time(), 0.0f);
  EXPECT_EQ(a->playCount(), 2u);
}

TEST_F(Registry, PlayOnAwakeInABuiltSceneStartsOnce) {
  AudioClipPtr clip = Tone(3.0f);
  AudioSource* a = nullptr;
  w.RegisterScene("Level", [&](Scene& sc) {
    a = sc.CreateObject("Music")->AddComponent<AudioSource>();
    // Set after the component was added to an active object, yet the clip must still start:
    // playOnAwake takes effect once the builder has filled in the fields, and once only.
    a->clip = clip;
    a->playOnAwake = true;
  });
  ASSERT_TRUE(w.LoadSceneNow("Level"));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_EQ(a->playCount(), 1u);
}

TEST_F(Registry, DisabledOrInactiveSourcesDoNotPlay) {
  AudioSource* a = Source();
  a->clip = Tone(1.0f);
  a->SetEnabled(false);
  a->Play();
  a->PlayOneShot(Tone(1.0f));
  EXPECT_FALSE(a->isPlaying());
  // A source on a template stays silent and out of the list even though the component itself was
  // not disabled.
  GameObject* tpl = s.CreateTemplate("Car");
  AudioSource* t = tpl->AddComponent<AudioSource>();
  t->clip = Tone(1.0f);
  t->Play();
  EXPECT_FALSE(t->isPlaying());
  EXPECT_FALSE(Registered(t));
}

TEST_F(Registry, ClonesTakeSettingsNotPlayback) {
  AudioSource* a = Source();
  a->clip = Tone(1.0f);
  a->loop = true;
  a->volume = 0.3f;
  a->Play();
  a->PlayOneShot(Tone(1.0f));
  Steps(6);
  GameObject* copy = w.Instantiate(a->gameObject());
  auto* b = copy->GetComponent<AudioSource>();
  ASSERT_NE(b, nullptr);
  // Registered by Instantiate itself, without waiting for a step.
  EXPECT_TRUE(Registered(b));
  EXPECT_EQ(b->clip, a->clip);
  EXPECT_TRUE(b->loop);
  EXPECT_FLOAT_EQ(b->volume, 0.3f);
  EXPECT_FALSE(b->isPlaying());
  EXPECT_TRUE(b->oneShots().empty());
  // Destroying the original leaves the clone registered and the original gone from the list.
  w.Destroy(a->gameObject());
  Steps(1);
  // Exactly one entry: the clone neither left with its original nor was added twice.
  EXPECT_EQ(std::count(AudioSource::all().begin(), AudioSource::all().end(), b), 1);
  EXPECT_EQ(AudioSource::all().size(), 1u);
  b->Play();
  Steps(3);
  EXPECT_TRUE(b->isPlaying());
}

TEST_F(Registry, ListenerIsTheLastEnabledOnAnActiveObject) {
  EXPECT_EQ(AudioListener::active(), nullptr);
  auto* first = s.CreateObject("Camera")->AddComponent<AudioListener>();
  auto* second = s.CreateObject("Other Camera")->AddComponent<AudioListener>();
  EXPECT_EQ(AudioListener::active(), second);
  // Disabling the component and deactivating its object both hand the role back to the earlier
  // listener; with none left, active() is null.
  second->SetEnabled(false);
  EXPECT_EQ(AudioListener::active(), first);
  second->SetEnabled(true);
  EXPECT_EQ(AudioListener::active(), second);
  second->gameObject()->SetActive(false);
  EXPECT_EQ(AudioListener::active(), first);
  w.Destroy(first->gameObject());
  Steps(1);
  EXPECT_EQ(AudioListener::active(), nullptr);
}

TEST_F(Registry, SceneLoadDropsTheOldScenesSources) {
  AudioSource* a = Source();
  a->clip = Tone(1.0f);
  a->Play();
  w.RegisterScene("Next", [](Scene&) {});
  w.LoadSceneNow("Next");
  EXPECT_TRUE(AudioSource::all().empty());
  // Asserts nothing, but steps the audio after the old source is gone, which would go wrong if
  // something still pointed at it. For the same reason the test no longer touches a.
  Steps(2);
}

// Every timeline above therefore runs without a sound device.
TEST_F(Registry, HeadlessRunsUseTheNullBackend) { EXPECT_STREQ(audio.backend().name(), "null"); }

// --- a polling music player, as the game's list player uses the source

TEST_F(Timeline, PollingPlayerSeesSilenceOnlyAfterTheClipAndNothingStartsDuringThePause) {
  AudioSource* a = Source();
  std::vector<AudioClipPtr> list = {Tone(0.4f), Tone(0.6f)};
  int index = -1, started = 0;
  auto check = [&] {
    // The pause is asked for separately because a source that was stopped is silent during a pause
    // too, and the list would move on.
    if (AudioListener::pause() || a->isPlaying()) return;
    // Starting from -1, the first call picks clip 0; after the last clip the list begins again.
    index = (index + 1) % static_cast<int>(list.size());
    a->clip = list[index];
    a->loop = false;
    a->Play();
    ++started;
  };
  auto run = [&](double seconds) {
    // Adding 0.5 rounds to whole frames: 0.25 s gives 15. The frame count starts at 0 in each run,
    // so each run polls at once.
    for (int frame = 0; frame < static_cast<int>(seconds * 60 + 0.5); ++frame) {
      if (frame % 15 == 0) check();  // every 0.25 s
      Steps(1);
    }
  };
  run(2.0);
  EXPECT_EQ(started, 4);  // at 0, 0.5, 1.25 and 1.75 s
  // Stopped before the pause, so isPlaying() is false and only the pause check holds the list back
  // through the 12 polls of the next 3 s.
  a->Stop();
  AudioListener::SetPause(true);
  run(3.0);
  EXPECT_EQ(started, 4);
  EXPECT_FALSE(a->isPlaying());
  AudioListener::SetPause(false);
  // 15 frames hold a single poll, at frame 0, so exactly one more clip starts.
  run(0.25);
  EXPECT_EQ(started, 5);
}
