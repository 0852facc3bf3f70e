/*
 * Runs Quoted and OneLine on a table of inputs with a limit of 5 and compares the exact text,
 * covering escapes, broken UTF-8 and cutting.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Quoted.h"

using fw::OneLine;
using fw::Quoted;

namespace {

struct Case {
  const char* name;
  std::string in;
  // Here an escape counts as one character: a, newline, b, tab and c make 5, so the return is cut
  // and the dots follow the closing quote.
  std::string quoted;   // Quoted(in, 5)
  // Here a, \n and b take 4 places and \t would make 6, so the cut falls before it.
  std::string oneLine;  // OneLine(in, 5)
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"plain", "abc", "\"abc\"", "abc"},
    {"quotes_and_backslash", "a\"b\\", "\"a\\\"b\\\\\"", "a\"b\\"},
    // A whole line is cut by what it shows: escapes count as wide as they are.
    {"newline_tab_return", "a\nb\tc\r", "\"a\\nb\\tc\"...", "a\\nb..."},
    {"nul_and_control", std::string("\0\x01\x7f", 3), "\"\\x00\\x01\\x7f\"", "\\x00..."},
    {"bad_utf8", "a\xff", "\"a\xEF\xBF\xBD\"", "a\xEF\xBF\xBD"},
    {"cut_by_characters", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
     "\"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\"...",
     "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC..."},
};

class QuotedTest : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(QuotedTest, EscapesControlBytesAndCutsByCharacters) {
  const Case& c = GetParam();
  EXPECT_EQ(Quoted(c.in, 5), c.quoted);
  EXPECT_EQ(OneLine(c.in, 5), c.oneLine);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuotedTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });
