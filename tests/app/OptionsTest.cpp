/*
 * These tests check two parsers and the player that runs what the second one yields. ParseOptions
 * turns an argument list into run settings, and ParseScript turns script text into commands in
 * time order. Both give back an empty result on bad input and leave the reason in `err`, which is
 * why the tests assert on the result before they look inside it. ScriptPlayer takes over the
 * parsed commands and runs them as it is fed the clock and told of raised events. Nothing here
 * starts the program itself; the parsers and the player are called directly.
 */
#include <gtest/gtest.h>

#include "app/Options.h"
#include "app/Script.h"

using namespace fw::app;

// Covers the three run modes and the defaults that hold when an option is absent. `o` is replaced
// by each call, so an expectation sees only the options of the latest command line.
TEST(Options, GoodCommandLines) {
  std::string err;
  auto o = ParseOptions({"--headless", "--scene", "Sandbox", "--seed", "7", "--seconds", "130", "--trace", "t.jsonl"}, err);
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(o->mode, RunMode::Headless);
  EXPECT_EQ(o->scene, "Sandbox");
  EXPECT_EQ(*o->seed, 7u);
  EXPECT_DOUBLE_EQ(*o->seconds, 130);
  o = ParseOptions({"--offscreen", "--frames", "3", "--size", "640x480", "--screenshot", "a.png"}, err);
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(o->width, 640);
  EXPECT_EQ(o->height, 480);
  // Window mode needs no run length, so `--touch` alone is a full command line; `--headless` alone
  // is in the list of bad ones below.
  o = ParseOptions({"--touch"}, err);
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(o->mode, RunMode::Window);
  EXPECT_EQ(o->platform, PlatformFlag::Touch);
  EXPECT_EQ(o->language, -1) << "no --lang: the stored language";
  EXPECT_FALSE(o->checkPhoto);
  // The index is the language's place in the order en, zh, jp, and -1 stays free to mean that none
  // was asked for. Codes are matched by case: `EN` is refused below.
  const std::pair<const char*, int> langs[] = {{"en", 0}, {"zh", 1}, {"jp", 2}};
  for (const auto& [code, index] : langs) {
    o = ParseOptions({"--headless", "--frames", "1", "--lang", code, "--check-photo"}, err);
    ASSERT_TRUE(o) << err;
    EXPECT_EQ(o->language, index) << code;
    EXPECT_TRUE(o->checkPhoto);
  }
}

// A rejected command line must give no options and a message that is neither empty nor broken over
// lines.
TEST(Options, BadCommandLinesGiveOneLineMessages) {
  const std::vector<std::vector<std::string>> bad = {
      {"--headless"},                                   // no length
      {"--headless", "--frames", "10", "--seconds", "1"},
      {"--headless", "--offscreen", "--frames", "1"},
      {"--dev", "--touch"},
      {"--seed", "x"},
      {"--seed", "-1"},
      {"--size", "100"},
      {"--size", "0x100"},
      {"--frames", "1.5", "--headless"},
      {"--scene"},
      {"--headless", "--frames", "1", "--screenshot", "a.png"},
      {"--bogus"},
      {"--lang"},
      {"--lang", "fr"},
      {"--lang", "EN"},
      {"--headless", "--frames", "1", "--data", ""},
      // Numbers that are not numbers, or beyond what the option holds.
      {"--headless", "--seconds", "nan"},
      {"--headless", "--seconds", "-nan"},
      {"--headless", "--seconds", "inf"},
      {"--headless", "--seconds", "1e400"},
      {"--headless", "--seconds", "1e8"},
      {"--headless", "--frames", "99999999999999999999"},
      {"--headless", "--frames", "10", "--seed", "99999999999999999999"},
      {"--headless", "--frames", "10", "--size", "99999999999999999999x100"},
  };
  for (const auto& args : bad) {
    std::string err;
    // The failure text reads `args[0]` unchecked, so an entry added to the list must hold at least
    // one argument.
    EXPECT_FALSE(ParseOptions(args, err)) << args[0] << " " << (args.size() > 2 ? args[2] : "");
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(err.find('\n'), std::string::npos);
  }
}

// The commands stand in the text as 2, 1.5, 3 and come out as 1.5, 2, 3, so the tap is first. The
// comment and the blank line yield no command, which leaves three.
TEST(Script, ParsesCommandsInTimeOrder) {
  std::string err;
  auto s = ParseScript("# comment\n\nat 2 key escape\nat 1.5 tap 640 600\nat 3 type NameField Tamsel Ri\n", "s.txt", err);
  ASSERT_TRUE(s) << err;
  ASSERT_EQ(s->size(), 3u);
  EXPECT_EQ((*s)[0].verb, "tap");
  // For `type`, the words after the field's name stay together as one argument, space included.
  EXPECT_EQ((*s)[2].args[1], "Tamsel Ri");
}

// The message begins with the script's name and the line number. Numbers start at 1 and blank
// lines count: the `nosuchkey` text opens with an empty line, so its error is at `s:2:`.
TEST(Script, MalformedLinesNameFileAndLine) {
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"tap 1 2", "s:1:"},
      {"at x tap 1 2", "s:1:"},
      {"at -1 tap 1 2", "s:1:"},
      {"at 1 tap 1", "s:1:"},
      {"\nat 1 key nosuchkey", "s:2:"},
      {"at 1 hold 1 2", "s:1:"},
      {"at 1 select W x", "s:1:"},
      {"at 1 touch 1 2 wiggle", "s:1:"},
      {"at 1 fly", "s:1:"},
      {"at 1 quit now", "s:1:"},
      // Beyond any time, position or index a script needs: they would become infinite floats
      // or overflow an int.
      {"at 1e300 tap 1 2", "s:1:"},
      {"at 1 tap 1e300 2", "s:1:"},
      {"at 1 move 1 -1e39", "s:1:"},
      {"at 1 hold 1 2 1e300", "s:1:"},
      {"at 1 hold-key escape 1e300", "s:1:"},
      {"after Ready +1e300 quit", "s:1:"},
      {"at 1 select W 1e10", "s:1:"},
      {"at 1 select W 2147483648", "s:1:"},
      {"at 1 select W -inf", "s:1:"},
      {"at 1 touch 1 2 began 1e10", "s:1:"},
  };
  for (const auto& [text, where] : bad) {
    std::string err;
    EXPECT_FALSE(ParseScript(text, "s", err)) << text;
    // `rfind` with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(err.rfind(where, 0), 0u) << err;
  }
}

TEST(Script, WaitsForEventsAndStateLines) {
  // One script line and the fields expected from it. Without `#K` the count is 1, and without `+D`
  // the delay is 0.
  struct Case {
    const char* line;
    const char* event;
    int count;
    double delay;
    const char* verb;
  };
  // Delays take exponents, so `+3e1` is 30. Leading blanks are skipped, and event names may mix
  // letters, digits and underscores.
  const Case good[] = {
      {"after ShareSheetOpened click ShareSave", "ShareSheetOpened", 1, 0, "click"},
      {"after PassengerTakingPhoto#2 +0.5 screenshot a.png", "PassengerTakingPhoto", 2, 0.5, "screenshot"},
      {"after FinishedProcessing +5 state", "FinishedProcessing", 1, 5, "state"},
      {"  after Ready#1 +0 tap 640 520", "Ready", 1, 0, "tap"},
      {"after A_b9#12 +3e1 click \"Next View\"", "A_b9", 12, 30, "click"},
  };
  for (const auto& c : good) {
    std::string err;
    auto s = ParseScript(c.line, "s", err);
    ASSERT_TRUE(s) << c.line << ": " << err;
    ASSERT_EQ(s->size(), 1u) << c.line;
    EXPECT_EQ((*s)[0].afterEvent, c.event) << c.line;
    EXPECT_EQ((*s)[0].afterCount, c.count) << c.line;
    // For an `after` command `at` holds the delay counted from the event, not a time on the run's
    // clock.
    EXPECT_DOUBLE_EQ((*s)[0].at, c.delay) << c.line;
    EXPECT_EQ((*s)[0].verb, c.verb) << c.line;
  }
  // Counts start at 1, so `#0` is refused. A delay needs a finite number with nothing after it,
  // and it may not be negative: `+-1`, `+nan` and `+1x` all fail. A wait with no command behind it
  // fails too.
  const char* bad[] = {
      "after",
      "after Ready",
      "after Ready +1",
      "after #2 click W",
      "after Ready#0 click W",
      "after Ready#-1 click W",
      "after Ready#x click W",
      "after Ready# click W",
      "after Re.dy click W",
      "after Ready +-1 click W",
      "after Ready +nan click W",
      "after Ready +inf click W",
      "after Ready +1x click W",
      "after Ready + click W",
      "at nan tap 1 2",
      "at inf quit",
      "at 1 tap nan 2",
      "at 1 hold 1 2 inf",
      "at 1 state now",
      "after Ready fly",
  };
  for (const char* line : bad) {
    std::string err;
    EXPECT_FALSE(ParseScript(line, "s", err)) << line;
    EXPECT_EQ(err.rfind("s:1:", 0), 0u) << line << ": " << err;
  }
}

// Four commands share one sink, so the size of `written` tells how many have run. The times fed in
// go only forward: 0.4, 0.6, 1.0, 2.9, 3.0, 10.
TEST(Script, AfterCommandsRunTheirDelayAfterTheRightRaising) {
  std::string err;
  auto cmds = ParseScript(
      "after Shot#2 +1 state\n"
      "after Shot state\n"
      "at 0.5 state\n"
      "after Never state\n",
      "s", err);
  ASSERT_TRUE(cmds) << err;
  // The player takes the commands by move, so `cmds` must not be read after this.
  ScriptPlayer p(std::move(*cmds));
  std::vector<double> written;
  double clock = 0;
  p.SetStateSink([&] { written.push_back(clock); });
  auto feed = [&](double t) {
    // The clock is set before `Feed`, because the sink reads it while `Feed` runs.
    clock = t;
    p.Feed(t);
  };
  feed(0.4);
  EXPECT_TRUE(written.empty());
  feed(0.6);
  ASSERT_EQ(written.size(), 1u) << "the timed one";
  // An event of another name ends no wait and adds nothing to the count for `Shot`.
  p.OnEvent("Other", 0.7);
  p.OnEvent("Shot", 1.0);
  feed(1.0);
  ASSERT_EQ(written.size(), 2u) << "the first raising ends the wait of the one without #K";
  // The second raising at 2.0 plus the delay of 1 makes the command due at 3.0. It is still
  // waiting at 2.9, and a feed at exactly 3.0 runs it.
  p.OnEvent("Shot", 2.0);
  feed(2.9);
  EXPECT_EQ(written.size(), 2u) << "one second after the second raising, not before";
  feed(3.0);
  ASSERT_EQ(written.size(), 3u);
  p.OnEvent("Shot", 4.0);
  feed(10);
  EXPECT_EQ(written.size(), 3u) << "each command runs once";
  // `after Never` is left over, and a command that still waits keeps the player from being done.
  EXPECT_FALSE(p.done()) << "a command still waits for an event";
}

// Both settings are empty when not given, so that "not given" differs from any real value. The
// scale's limits belong to the range: 0.5 and 1 pass, 0.49 and 1.01 do not.
TEST(Options, RenderScaleAndQualityForThisRun) {
  std::string err;
  auto o = ParseOptions({"--headless", "--frames", "1"}, err);
  ASSERT_TRUE(o) << err;
  EXPECT_FALSE(o->renderScale) << "none given: the stored one";
  EXPECT_FALSE(o->quality);
  const std::pair<const char*, float> scales[] = {{"0.5", 0.5f}, {"0.75", 0.75f}, {"1", 1.0f}, {"6e-1", 0.6f}};
  for (const auto& [text, value] : scales) {
    o = ParseOptions({"--render-scale", text}, err);
    ASSERT_TRUE(o) << text << ": " << err;
    EXPECT_FLOAT_EQ(*o->renderScale, value);
  }
  const std::pair<const char*, fw::Quality> qualities[] = {
      {"low", fw::Quality::Low}, {"medium", fw::Quality::Medium}, {"high", fw::Quality::High}};
  for (const auto& [text, q] : qualities) {
    o = ParseOptions({"--quality", text}, err);
    ASSERT_TRUE(o) << err;
    EXPECT_EQ(*o->quality, q);
  }
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--render-scale"}, {"--render-scale", "0.49"}, {"--render-scale", "1.01"}, {"--render-scale", "nan"},
           {"--render-scale", "inf"}, {"--render-scale", "75%"}, {"--render-scale", ""}, {"--quality", "ultra"},
           {"--quality", "Low"}, {"--quality"}}) {
    SCOPED_TRACE(args.back());
    EXPECT_FALSE(ParseOptions(args, err));
    // The message has to name the option at fault, whether its value is wrong or absent.
    EXPECT_NE(err.find(args[0]), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos);
  }
}
