/*
 * Checks coroutines and timed calls that belong to a component and are driven by World's frame
 * steps. A routine runs to its first wait inside StartRoutine, then the frame passes resume it
 * according to the kind of wait. RepeatEvery and CallAfter queue plain functions by game time,
 * which the time scale can stop. Most checks compare frame numbers written to a log, counting 60
 * steps to a second, so moving a step or a start shifts the expected values. Further tests end,
 * throw or add work while a pass is under way, and the remaining work must go on undisturbed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "CoreTestUtil.h"
#include "engine/core/Time.h"

using namespace fw;

namespace {
class Runner : public Component {
  FW_COMPONENT(Runner)
 public:
  std::vector<std::string> log;
  bool flag = false;
  // Goes through three kinds of wait in a row and logs the frame in which each one ends, so the
  // log shows both the order and the timing.
  Routine Sequence() {
    log.push_back("start@" + std::to_string(Time::frameCount()));
    co_await NextFrame();
    log.push_back("next@" + std::to_string(Time::frameCount()));
    co_await EndOfFrame();
    log.push_back("eof@" + std::to_string(Time::frameCount()));
    // The condition reads flag through this, so the wait goes on until the test sets it from
    // outside.
    co_await Until([this] { return flag; });
    log.push_back("until@" + std::to_string(Time::frameCount()));
  }
  Routine Real(double s) {
    co_await WaitRealSeconds(s);
    log.push_back("real@" + std::to_string(Time::frameCount()));
  }
  // Throws after `waits` frames; a routine started after it must go on.
  Routine Throwing(int waits, bool standard) {
    for (int i = 0; i < waits; ++i) co_await NextFrame();
    log.push_back("threw@" + std::to_string(Time::frameCount()));
    if (standard) throw std::out_of_range("number out of range");
    // An int is not a std::exception, so whoever resumes the routine needs a catch for other types
    // as well.
    throw 42;
  }
  // Never ends by itself; its last entry shows whether the frame loop still resumes it after
  // another routine has failed.
  Routine Counting() {
    for (;;) {
      log.push_back("count@" + std::to_string(Time::frameCount()));
      co_await NextFrame();
    }
  }
  Routine Scaled(double s) {
    co_await WaitSeconds(s);
    log.push_back("scaled@" + std::to_string(Time::frameCount()));
  }
};
}  // namespace

TEST(Routines, RunToFirstWaitThenResumeByKind) {
  World w;
  Scene& s = w.CreateEmptyScene();
  Runner* r = s.CreateObject("r")->AddComponent<Runner>();
  r->StartRoutine(r->Sequence());
  EXPECT_EQ(r->log, (std::vector<std::string>{"start@0"}));
  fwtest::Steps(w, 1);
  // Both waits end in the same step: NextFrame resumes in frame 1, and EndOfFrame at the end of
  // that frame.
  EXPECT_EQ(r->log, (std::vector<std::string>{"start@0", "next@1", "eof@1"}));
  fwtest::Steps(w, 3);
  EXPECT_EQ(r->log.size(), 3u);
  r->flag = true;
  fwtest::Steps(w, 1);
  // Frames 2 to 4 found the flag unset; it is set after frame 4, so the test in frame 5 is the
  // first to pass.
  EXPECT_EQ(r->log.back(), "until@5");
}

TEST(Routines, RealTimeWaitsRunOnWhileGameTimeIsStopped) {
  World w;
  Scene& s = w.CreateEmptyScene();
  Runner* r = s.CreateObject("r")->AddComponent<Runner>();
  Time::SetTimeScale(0);
  r->StartRoutine(r->Real(1.0));
  r->StartRoutine(r->Scaled(1.0));
  fwtest::Steps(w, 59);
  EXPECT_TRUE(r->log.empty());
  fwtest::Steps(w, 2);
  // 1 s of real time is 60 steps, so nothing came after 59 and the entry bears frame 60, even at
  // time scale 0.
  EXPECT_EQ(r->log, (std::vector<std::string>{"real@60"}));
  fwtest::Steps(w, 120);
  EXPECT_EQ(r->log.size(), 1u) << "scaled wait does not move at time scale 0";
  Time::SetTimeScale(1);
  fwtest::Steps(w, 61);
  EXPECT_EQ(r->log.size(), 2u);
}

TEST(Routines, StopByHandleAndWithOwner) {
  World w;
  Scene& s = w.CreateEmptyScene();
  Runner* r = s.CreateObject("r")->AddComponent<Runner>();
  RoutineId id = r->StartRoutine(r->Real(0.1));
  r->StartRoutine(r->Real(0.2));
  EXPECT_TRUE(w.IsRoutineRunning(id));
  r->StopRoutine(id);
  fwtest::Steps(w, 30);
  // The single entry comes from the 0.2 s routine; the stopped one had 30 frames in which to log
  // and did not.
  EXPECT_EQ(r->log.size(), 1u);
  r->StartRoutine(r->Real(0.1));
  // r dangles once the next steps have destroyed its object, so nothing is read from it
  // afterwards.
  Component::Destroy(r->gameObject());
  fwtest::Steps(w, 30);  // no crash, nothing resumed on a destroyed owner
}

TEST(Invokes, RepeatingFollowsScaledTimeFirstAtOnce) {
  World w;
  Scene& s = w.CreateEmptyScene();
  Runner* r = s.CreateObject("r")->AddComponent<Runner>();
  std::vector<long long> frames;
  r->RepeatEvery([&] { frames.push_back(Time::frameCount()); }, 0, 0.5f, "Tick");
  EXPECT_TRUE(r->IsCallPending("Tick"));
  fwtest::Steps(w, 61);
  // The first call is due at time 0 and comes with the first pass, in frame 1. Later ones count
  // from the due time and not from that frame, hence 30 and 60 instead of 31 and 61.
  EXPECT_EQ(frames, (std::vector<long long>{1, 30, 60})) << "at game times 0, 0.5 and 1";
  Time::SetTimeScale(0);
  fwtest::Steps(w, 100);
  EXPECT_EQ(frames.size(), 3u);
  Time::SetTimeScale(1);
  r->CancelCalls("Tick");
  fwtest::Steps(w, 100);
  EXPECT_EQ(frames.size(), 3u);
  EXPECT_FALSE(r->IsCallPending("Tick"));
}

// Calls ended in every way while others are not due yet: none of them runs again, the others
// keep their times and their order, and a call made from inside another runs from the next pass.
TEST(Invokes, CallsEndedWhileOthersWaitNeverRunAndTheRestKeepTheirOrder) {
  World w;
  Scene& s = w.CreateEmptyScene();
  Runner* keep = s.CreateObject("keep")->AddComponent<Runner>();
  Runner* cancelled = s.CreateObject("cancelled")->AddComponent<Runner>();
  GameObject* doomed = s.CreateObject("doomed");
  Runner* gone = doomed->AddComponent<Runner>();
  std::vector<std::string> calls;
  keep->RepeatEvery([&] { calls.push_back("a"); }, 1, 1);
  gone->RepeatEvery([&] { calls.push_back("gone"); }, 5, 1);  // not due when its owner goes
  keep->CallAfter([&] {
    calls.push_back("b");
    cancelled->CancelCalls("Tick");  // due in this same pass, after this one
    // A delay of 0 does not run within the pass that is making the call, so this entry shows up
    // one frame later.
    keep->CallAfter([&] { calls.push_back("made inside"); }, 0);
  }, 1);
  cancelled->RepeatEvery([&] { calls.push_back("cancelled"); }, 1, 1, "Tick");
  keep->RepeatEvery([&] { calls.push_back("c"); }, 1, 1);
  // Half a second passes, so no call is due yet when doomed is destroyed.
  fwtest::Steps(w, 30);
  w.Destroy(doomed);
  // Bounds the loop below, so that the test ends even if no call ever comes. The loop stops after
  // the first frame that made calls, which must have made a, b and c together.
  int frames = 0;
  while (calls.empty() && frames++ < 120) fwtest::Steps(w, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
  fwtest::Steps(w, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "made inside"}));
  calls.clear();
  fwtest::Steps(w, 6 * 60);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "gone"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "cancelled"), 0);
  // Six seconds at one call a second; b was a single call and does not come back.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "a"), 6);
  // Both repeat at the same times and a was queued first, so each pass must give a and then c.
  for (size_t i = 0; i + 1 < calls.size(); i += 2) EXPECT_EQ(calls[i] + calls[i + 1], "ac");
  EXPECT_FALSE(cancelled->IsCallPending("Tick"));
}

TEST(Invokes, AnInactiveOwnerGetsAtMostOneCallWhenItComesBack) {
  World w;
  Scene& s = w.CreateEmptyScene();
  GameObject* g = s.CreateObject("R");
  auto* r = g->AddComponent<Runner>();
  int repeats = 0, once = 0;
  // Due at 2, 4, 6 s and so on, while the single call below is due at 1 s.
  r->RepeatEvery([&] { ++repeats; }, 2, 2);
  r->CallAfter([&] { ++once; }, 1);
  fwtest::Steps(w, 30);  // 0.5 s
  g->SetActive(false);
  // Takes the clock to 20.5 s, past the single call and ten beats of the repeating one, from 2 to
  // 20 s.
  fwtest::Steps(w, 20 * 60);
  EXPECT_EQ(repeats, 0);
  EXPECT_EQ(once, 0);
  g->SetActive(true);
  fwtest::Steps(w, 60);  // to 21.5 s: the held calls, once each
  EXPECT_EQ(once, 1);
  // The ten missed beats shrink to one call, and the next stays on the old rhythm at 22 s instead
  // of two seconds after the return.
  EXPECT_EQ(repeats, 1);
  fwtest::Steps(w, 60);  // the beat goes on at 22 s
  EXPECT_EQ(repeats, 2);
  fwtest::Steps(w, 60);
  EXPECT_EQ(repeats, 2) << "next at 24 s";
  fwtest::Steps(w, 60);
  EXPECT_EQ(repeats, 3);
}

TEST(Routines, ARoutineThatThrowsIsReportedOnceAndEndsWhileTheOthersGoOn) {
  struct Case {
    int waits;
    bool standard;
    const char* what;
  } cases[] = {
      {0, true, "number out of range"},  // before its first wait, inside StartRoutine
      {2, true, "number out of range"},  // resumed by the frame loop
      {1, false, "not a std::exception"},
  };
  for (const Case& c : cases) {
    World w;
    Scene& s = w.CreateEmptyScene();
    Runner* r = s.CreateObject("Thrower")->AddComponent<Runner>();
    r->StartRoutine(r->Counting());
    // Capturing starts before StartRoutine because the case with no waits throws inside that call.
    testing::internal::CaptureStderr();
    RoutineId id = r->StartRoutine(r->Throwing(c.waits, c.standard));
    fwtest::Steps(w, 5);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(w.IsRoutineRunning(id)) << c.waits;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // rfind from position 0 matches only at the very start, so this is a prefix test.
    EXPECT_EQ(err.rfind("fareway: a routine of Thrower stopped: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.what), std::string::npos) << err;
    // The routine starts at frame 0 and waits one frame at a time, so it throws in the frame
    // numbered like its waits.
    EXPECT_EQ(std::count(r->log.begin(), r->log.end(), "threw@" + std::to_string(c.waits)), 1) << c.waits;
    EXPECT_EQ(r->log.back(), "count@5") << "the other routine stopped too";
  }
}

namespace {
// Starts many routines from inside a resume and from inside a wait's test, so the list grows
// (and moves) while the pass walks it; then ends.
class Spawner : public Component {
  FW_COMPONENT(Spawner)
 public:
  std::vector<std::string> log;
  Routine Once(int k) {
    log.push_back("child" + std::to_string(k) + "@" + std::to_string(Time::frameCount()));
    co_await NextFrame();
    log.push_back("child" + std::to_string(k) + " again@" + std::to_string(Time::frameCount()));
  }
  Routine Spawning() {
    co_await NextFrame();
    for (int k = 0; k < 100; ++k) StartRoutine(Once(k));
    int started = 100;
    // Holding started by reference is sound here because it lives in the coroutine's frame, which
    // stays in place while the routine is suspended.
    co_await Until([this, &started] {
      // Each test starts one child, number 100 up to 199; the test that starts 199 raises the
      // count to 200 and so ends the wait.
      if (started < 200) StartRoutine(Once(started++));
      return started >= 200;
    });
    log.push_back("spawner done@" + std::to_string(Time::frameCount()));
  }
};
}  // namespace

TEST(Routines, RoutinesStartedWhileThePassRunsKeepTheListWhole) {
  World w;
  Scene& s = w.CreateEmptyScene();
  Spawner* sp = s.CreateObject("spawner")->AddComponent<Spawner>();
  sp->StartRoutine(sp->Spawning());
  // The spawner resumes in this frame and starts children 0 to 99, which log once and then wait
  // for the next frame.
  fwtest::Steps(w, 1);
  // Children run to their first wait when started; the next frames resume each once.
  EXPECT_EQ(std::count_if(sp->log.begin(), sp->log.end(), [](const std::string& l) { return l.find("again") != std::string::npos; }), 0);
  fwtest::Steps(w, 150);
  auto has = [&](const std::string& l) { return std::find(sp->log.begin(), sp->log.end(), l) != sp->log.end(); };
  EXPECT_TRUE(has("child0@1"));
  EXPECT_TRUE(has("child0 again@2"));
  EXPECT_TRUE(has("child99 again@2"));
  // The wait's test starts one a frame; the last one the frame the spawner ends.
  const auto last = std::find_if(sp->log.begin(), sp->log.end(), [](const std::string& l) { return l.rfind("child199@", 0) == 0; });
  ASSERT_NE(last, sp->log.end());
  // "child199@" is nine characters long, so the frame number begins at index 9.
  const int f = std::stoi(last->substr(9));
  // At one start per test, a hundred tests need a hundred frames, the earliest being frame 1.
  EXPECT_GE(f, 100);
  EXPECT_TRUE(has("child199 again@" + std::to_string(f + 1)));
  EXPECT_EQ(std::count(sp->log.begin(), sp->log.end(), "spawner done@" + std::to_string(f)), 1);
  for (int k = 0; k < 200; ++k)
    EXPECT_EQ(std::count_if(sp->log.begin(), sp->log.end(), [k](const std::string& l) { return l.rfind("child" + std::to_string(k) + " again@", 0) == 0; }), 1) << k;
  // 200 children with two entries each, plus the spawner's own, make 401, so nothing was lost or
  // resumed twice.
  EXPECT_EQ(sp->log.size(), 401u);
}
