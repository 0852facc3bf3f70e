#include <gtest/gtest.h>

#include "app/Options.h"
#include "app/Script.h"

using namespace fw::app;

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
  o = ParseOptions({"--touch"}, err);
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(o->mode, RunMode::Window);
  EXPECT_EQ(o->platform, PlatformFlag::Touch);
}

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
  };
  for (const auto& args : bad) {
    std::string err;
    EXPECT_FALSE(ParseOptions(args, err)) << args[0];
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(err.find('\n'), std::string::npos);
  }
}

TEST(Script, ParsesCommandsInTimeOrder) {
  std::string err;
  auto s = ParseScript("# comment\n\nat 2 key escape\nat 1.5 tap 640 600\nat 3 type NameField Tamsel Ri\n", "s.txt", err);
  ASSERT_TRUE(s) << err;
  ASSERT_EQ(s->size(), 3u);
  EXPECT_EQ((*s)[0].verb, "tap");
  EXPECT_EQ((*s)[2].args[1], "Tamsel Ri");
}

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
  };
  for (const auto& [text, where] : bad) {
    std::string err;
    EXPECT_FALSE(ParseScript(text, "s", err)) << text;
    EXPECT_EQ(err.rfind(where, 0), 0u) << err;
  }
}
