/*
 * Checks decoding, cleaning, encoding and cursor stepping of UTF-8 against one table of byte
 * strings and the characters expected from them. Each row runs through two parameterised tests,
 * one for the text read and one for the boundaries, so both must agree on what counts as one
 * character, bad bytes included. Two plain tests cover the limits of each encoded length and
 * positions inside a character or past the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Utf8.h"

using namespace fw;

namespace {

constexpr char32_t R = utf8::kReplacement;

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u32string chars;  // what a reader sees, one entry per character
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of dumping
// its raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

// A sequence cut short counts as one bad piece: E6 97 followed by A gives one R, then A. A byte
// that can't start or continue a sequence is a piece of its own, so the overlong C0 AF gives two
// and the surrogate ED A0 80 gives three.
const DecodeCase kDecodeCases[] = {
    {"empty", "", U""},
    {"ascii", "Ab 1", U"Ab 1"},
    {"two_bytes", "\xC3\xA9", {0xE9}},
    {"three_bytes", "\xE6\x97\xA5\xE6\x9C\xAC", {0x65E5, 0x672C}},
    {"four_bytes", "\xF0\x9F\x98\x80", {0x1F600}},
    {"highest", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
    {"last_before_surrogates", "\xED\x9F\xBF", {0xD7FF}},
    {"replacement_itself", "\xEF\xBF\xBD", {R}},
    {"stray_continuation", "a\x80" "b", {'a', R, 'b'}},
    {"two_strays", "\x80\xBF", {R, R}},
    {"overlong_two_byte", "\xC0\xAF", {R, R}},
    {"overlong_c1", "\xC1\x81", {R, R}},
    {"overlong_three_byte", "\xE0\x80\xAF", {R, R, R}},
    {"overlong_four_byte", "\xF0\x80\x80\xAF", {R, R, R, R}},
    {"surrogate", "\xED\xA0\x80", {R, R, R}},
    {"beyond_highest", "\xF4\x90\x80\x80", {R, R, R, R}},
    {"never_a_lead", "\xF5\xFF\xFE", {R, R, R}},
    {"cut_at_end", "x\xE6\x97", {'x', R}},
    {"cut_before_ascii", "\xE6\x97" "A", {R, 'A'}},
    {"cut_four_byte", "\xF0\x9F\x98" "x", {R, 'x'}},
    {"lead_after_lead", "\xC3\xC3\xA9", {R, 0xE9}},
    {"long_run_of_continuations", "\xE6\x97\xA5\x80\x80\x80\x80", {0x65E5, R, R, R, R}},
    {"valid_then_extra_continuation", "\xC3\xA9\x80", {0xE9, R}},
};

class Utf8DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8DecodeTest, ReadsEachBadPieceAsOneReplacement) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(utf8::Decode(c.bytes), c.chars);
  EXPECT_EQ(utf8::Length(c.bytes), c.chars.size());

  // Built from the expected characters, not from Decode's result, so an error in Decode can't hide
  // itself here.
  std::string encoded;
  for (char32_t cp : c.chars) utf8::Append(encoded, cp);
  EXPECT_EQ(utf8::Cleaned(c.bytes), encoded);
  // Comparing bytes, not looking for R, keeps replacement_itself valid: EF BF BD is a proper
  // character and cleaning leaves it alone.
  const bool hasBadPiece = utf8::Cleaned(c.bytes) != c.bytes;
  EXPECT_EQ(utf8::IsValid(c.bytes), !hasBadPiece);
  // Cleaned text reads the same to any decoder that follows the standard.
  EXPECT_TRUE(utf8::IsValid(encoded));
  EXPECT_EQ(utf8::Decode(encoded), c.chars);
}

TEST_P(Utf8DecodeTest, StepsForwardAndBackOverTheSameCharacters) {
  const DecodeCase& c = GetParam();
  const std::string& s = c.bytes;
  std::vector<size_t> forward{0};
  for (size_t i = 0; i < s.size();) {
    i = utf8::NextBoundary(s, i);
    forward.push_back(i);
  }
  // There is one boundary more than there are characters, as 0 is included; the empty string gives
  // just {0}.
  ASSERT_EQ(forward.size(), c.chars.size() + 1);
  for (size_t k = 0; k < forward.size(); ++k) EXPECT_EQ(utf8::PrefixBytes(s, k), forward[k]) << k;
  // Asking for more characters than there are stops at the end of the string.
  EXPECT_EQ(utf8::PrefixBytes(s, forward.size() + 3), s.size());

  std::vector<size_t> backward{s.size()};
  for (size_t i = s.size(); i > 0;) {
    i = utf8::PrevBoundary(s, i);
    backward.insert(backward.begin(), i);
  }
  EXPECT_EQ(backward, forward);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8DecodeTest, ::testing::ValuesIn(kDecodeCases),
                         [](const ::testing::TestParamInfo<DecodeCase>& i) { return std::string(i.param.name); });

TEST(Utf8, EncodesByLengthAndReplacesWhatIsNoCharacter) {
  const struct {
    char32_t cp;
    std::string bytes;
  } cases[] = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},
      {0xDFFF, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.cp));
    // Starting with a character already there shows that Append adds to the string and doesn't
    // overwrite it.
    std::string out = "x";
    utf8::Append(out, c.cp);
    EXPECT_EQ(out, "x" + c.bytes);
  }
}

TEST(Utf8, StepsFromTheMiddleOfACharacterToItsEdges) {
  // The three-byte character takes offsets 1 to 3 and b is at 4, so 3 steps back to 1 and 1 steps
  // on to 4. Offset 99 counts as the end, 5, and steps back over b to 4. The literal is split
  // because a hex escape would otherwise take in the b as another digit.
  const std::string s = "a\xE6\x97\xA5" "b";  // a 日 b
  EXPECT_EQ(utf8::PrevBoundary(s, 3), 1u);
  EXPECT_EQ(utf8::PrevBoundary(s, 4), 1u);
  EXPECT_EQ(utf8::PrevBoundary(s, 0), 0u);
  EXPECT_EQ(utf8::PrevBoundary(s, 99), 4u);
  EXPECT_EQ(utf8::NextBoundary(s, 1), 4u);
  EXPECT_EQ(utf8::NextBoundary(s, s.size()), s.size());
}

}  // namespace
