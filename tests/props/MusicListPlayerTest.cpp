// The music list player: order, empty entries, the global pause, stopping and modes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/props/MusicListPlayer.h"

namespace fw::game {
namespace {

// One frame is about 0.0167 s, so a time tolerance of 0.02 s in the tests below allows one frame
// of drift but not two.
constexpr float kFrame = 1.0f / 60.0f;
using Mode = MusicListPlayer::Mode;

// The sample count is seconds times the rate of 8000, so the clip lasts the time asked for: 2.5 s
// gives 20000 samples.
AudioClipPtr Tune(const std::string& name, float seconds) {
  return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(seconds * 8000), 0.2f), 8000);
}

// One started clip as the player's source saw it.
struct Played {
  std::string name;
  double at;
};

class Music : public ::testing::Test {
 protected:
  void SetUp() override { AudioListener::SetPause(false); }
  void TearDown() override { AudioListener::SetPause(false); }

  // Fields are set on a template first, so the instantiated player already has its clips, mode and
  // period when it is created. `src` is the live copy's source, not the template's; RunSeconds
  // reads it, so Make must come first.
  MusicListPlayer* Make(std::vector<AudioClipPtr> clips, Mode mode, float checkPeriod = 1) {
    GameObject* tmpl = s.CreateTemplate("Music");
    tmpl->AddComponent<AudioSource>();
    auto* p = tmpl->AddComponent<MusicListPlayer>();
    p->musicClips = std::move(clips);
    p->mode = mode;
    p->checkPeriod = checkPeriod;
    GameObject* go = w.Instantiate(tmpl);
    src = go->GetComponent<AudioSource>();
    return go->GetComponent<MusicListPlayer>();
  }
  // Steps and records every Play() of the source with its clip.
  void RunSeconds(double secs) {
    // Adding a half rounds to the nearest frame, so a product that lands just under a whole number
    // does not lose a step: 1.1 s gives 66.
    const int n = static_cast<int>(secs * 60 + 0.5);
    for (int i = 0; i < n; ++i) {
      w.Step(kFrame);
      // Comparing play counts rather than clips also catches the same clip being started twice in
      // a row, which the randomized test relies on.
      if (src->playCount() != seenPlays) {
        seenPlays = src->playCount();
        played.push_back({src->clip ? src->clip->name() : "", Time::time()});
      }
    }
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& p : played) out.push_back(p.name);
    return out;
  }

  World w;
  // The scene and the audio system are taken from `w` in their initializers, so `w` has to stay
  // declared before them.
  Scene& s = w.CreateEmptyScene();
  AudioSystem& audio = w.Ensure<AudioSystem>();
  AudioSource* src = nullptr;
  unsigned seenPlays = 0;
  std::vector<Played> played;
};

TEST_F(Music, SequentialPlaysInOrderAndWrapsWithAShortSilenceBetween) {
  Make({Tune("a", 2.5f), Tune("b", 1.2f), Tune("c", 0.5f)}, Mode::Sequential);
  RunSeconds(0.9);
  EXPECT_TRUE(played.empty()) << "the first check comes one period after the start";
  RunSeconds(12);
  ASSERT_GE(played.size(), 4u);
  const std::vector<std::string> names = Names();
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4), (std::vector<std::string>{"a", "b", "c", "a"}));
  EXPECT_NEAR(played[0].at, 1 + kFrame, 0.02);
  // A clip gives way only at a check. "a" runs from 1 to 3.5 and "b" starts at 4, a gap of 0.5;
  // "b" ends at 5.2 and "c" starts at 6, a gap of 0.8. A negative gap would mean a clip was cut
  // short, and one above a period a missed check.
  const float lengths[] = {2.5f, 1.2f, 0.5f};
  for (int i = 0; i < 3; ++i) {
    const double gap = played[i + 1].at - played[i].at - lengths[i];
    EXPECT_GE(gap, -0.02) << i;
    EXPECT_LE(gap, 1.02) << i;
  }
  EXPECT_FALSE(src->loop);
}

TEST_F(Music, AnEmptyEntryIsSilenceForOneCheck) {
  MusicListPlayer* p = Make({Tune("a", 0.5f), nullptr, Tune("c", 0.5f)}, Mode::Sequential);
  RunSeconds(1.1);  // "a" starts at 1
  ASSERT_EQ(Names(), std::vector<std::string>{"a"});
  RunSeconds(1);  // check at 2: the empty entry
  EXPECT_EQ(p->GetMusicIndex(), 1);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->clip, nullptr);
  EXPECT_EQ(Names(), std::vector<std::string>{"a"});
  RunSeconds(1);  // check at 3 moves on
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c"}));
  EXPECT_NEAR(played[1].at, 3 + kFrame, 0.02);
}

TEST_F(Music, AnEmptyListClearsAndStopsTheSourceAtEveryCheck) {
  Make({}, Mode::Sequential);
  src->clip = Tune("stray", 0.5f);
  src->Play();
  // Takes over the count of the stray Play() so that RunSeconds does not record it as one of the
  // player's.
  seenPlays = src->playCount();
  // At 0.6 s the stray clip has run out by itself but the first check is still to come, so the
  // clip must still be assigned. The next 0.5 s crosses that check.
  RunSeconds(0.6);
  ASSERT_FALSE(src->isPlaying());
  EXPECT_NE(src->clip, nullptr);
  RunSeconds(0.5);
  EXPECT_EQ(src->clip, nullptr);
  EXPECT_FALSE(src->isPlaying());
  RunSeconds(3);
  EXPECT_TRUE(played.empty());
}

TEST_F(Music, TheGlobalPauseHoldsEveryNewClip) {
  AudioListener::SetPause(true);
  MusicListPlayer* p = Make({Tune("a", 0.5f), Tune("b", 0.5f)}, Mode::Sequential);
  RunSeconds(5);
  EXPECT_TRUE(played.empty());
  EXPECT_FALSE(src->isPlaying());
  // Checks made during the pause must not advance the index, or the list would begin somewhere
  // after "a" once the pause ends.
  EXPECT_EQ(p->GetMusicIndex(), -1);
  AudioListener::SetPause(false);
  RunSeconds(1);
  EXPECT_EQ(Names(), std::vector<std::string>{"a"});
}

TEST_F(Music, StopSilencesAtOnceUntilTheModeIsSetAgain) {
  MusicListPlayer* p = Make({Tune("a", 5), Tune("b", 5)}, Mode::Sequential);
  RunSeconds(1.5);
  ASSERT_TRUE(src->isPlaying());
  p->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(p->IsIdle());
  RunSeconds(6);
  EXPECT_EQ(Names(), std::vector<std::string>{"a"});
  // False selects sequential and true randomized. The index survives Stop(), so the list goes on
  // with "b" instead of starting over.
  p->SetPlayMode(false);
  EXPECT_TRUE(p->IsSequential());
  RunSeconds(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(Music, AnIdleSceneModeStaysSilentUntilAModeIsSet) {
  MusicListPlayer* p = Make({Tune("a", 0.5f)}, Mode::Idle);
  RunSeconds(4);
  EXPECT_TRUE(played.empty());
  EXPECT_TRUE(p->IsIdle());
  p->SetPlayMode(true);
  EXPECT_TRUE(p->IsRandomized());
  RunSeconds(1);
  EXPECT_EQ(Names(), std::vector<std::string>{"a"});
  p->ResetPlayMode();
  EXPECT_TRUE(p->IsIdle());
}

TEST_F(Music, RandomizedDrawsEveryIndexAndMayRepeat) {
  Random::Seed(11);
  // Clips of 0.1 s are over well before the next check 0.25 s later, so a check finds the source
  // free and draws again.
  MusicListPlayer* p = Make({Tune("a", 0.1f), Tune("b", 0.1f), Tune("c", 0.1f)}, Mode::Randomized, 0.25f);
  std::set<int> seen;
  bool repeated = false;
  int last = -1;
  RunSeconds(0.1);  // then each quarter second holds exactly one check
  for (int i = 0; i < 80; ++i) {
    RunSeconds(0.25);
    const int idx = p->GetMusicIndex();
    ASSERT_GE(idx, 0);
    ASSERT_LT(idx, 3);
    // `last` starts at -1, which no valid index equals, so the first draw cannot count as a
    // repeat.
    repeated = repeated || idx == last;
    last = idx;
    seen.insert(idx);
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_TRUE(repeated);
  EXPECT_GE(played.size(), 70u);
}

TEST_F(Music, PlayMusicInListWhileIdleClearsAndStops) {
  MusicListPlayer* p = Make({Tune("a", 3)}, Mode::Sequential);
  RunSeconds(1.1);
  ASSERT_TRUE(src->isPlaying());
  p->Stop();
  src->clip = Tune("other", 3);
  src->Play();
  p->PlayMusicInList();
  // Called while idle, this resets the index to -1 as well as clearing the foreign clip, whereas
  // Stop() followed by a new mode resumes from the old index.
  EXPECT_EQ(p->GetMusicIndex(), -1);
  EXPECT_EQ(src->clip, nullptr);
  EXPECT_FALSE(src->isPlaying());
}

}  // namespace
}  // namespace fw::game
