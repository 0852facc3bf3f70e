// Line breaking with a fixed-width font: every character 10 px wide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TextLayout.h"

using fw::textlayout::BreakLines;

namespace {

std::vector<std::string> Broken(const std::string& s, float width, bool wrap = true) {
  std::vector<std::string> out;
  for (const auto& l : BreakLines(s, width, wrap, [](char32_t) { return 10.0f; }))
    out.push_back(s.substr(l.begin, l.end - l.begin));
  return out;
}

}  // namespace

TEST(TextLayout, BreaksAtBlanksAndBetweenCharactersOfScriptsWithoutBlanks) {
  const struct {
    std::string text;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {"call a taxi now", 60, {"call a", "taxi", "now"}},
      {"call a taxi now", 1000, {"call a taxi now"}},
      {"出租车会自己四处行驶", 40, {"出租车会", "自己四处", "行驶"}},
      // A closing mark stays with the character before it.
      {"你好。再见", 20, {"你", "好。", "再见"}},
      {"「同意」する", 30, {"「同", "意」す", "る"}},
      // Latin inside Chinese breaks at its blanks or beside the Chinese characters.
      {"乘坐 Vevudodu 的车", 40, {"乘坐", "Vevu", "dodu", "的车"}},
      // A word wider than the box is broken between its letters.
      {"abcdefgh", 30, {"abc", "def", "gh"}},
      // Paragraphs keep their breaks, empty lines included.
      {"one\n\ntwo three", 50, {"one", "", "two", "three"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Broken(c.text, c.width), c.lines) << c.text << " in " << c.width;
}

TEST(TextLayout, WithoutWrappingOnlyNewLinesBreak) {
  EXPECT_EQ(Broken("a long line of text\nnext", 30, false), (std::vector<std::string>{"a long line of text", "next"}));
  EXPECT_EQ(Broken("a b", 0), (std::vector<std::string>{"a b"}));
}

TEST(TextLayout, LineWidthsLeaveOutTheBlankTheLineBrokeAt) {
  const auto lines = BreakLines("ab cd", 30, true, [](char32_t) { return 10.0f; });
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].width, 20);
  EXPECT_EQ(lines[1].width, 20);
}
