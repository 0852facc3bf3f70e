// Messages about a bad command line or script line echo what was given; whatever that holds (a
// newline, control or NUL bytes, a huge word), the message is one short line that still shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Script.h"

using namespace fw::app;

namespace {

struct Echo {
  const char* name;
  std::string text;
  std::string shownAs;  // how its start appears in the message
};
void PrintTo(const Echo& e, std::ostream* os) { *os << e.name; }

const Echo kEchoes[] = {
    {"newline", "a\nb", "a\\nb"},
    {"carriage_return", "x\ry", "x\\ry"},
    {"control_bytes", std::string("S\x01\x1d", 3), "S\\x01\\x1d"},
    {"nul_bytes", std::string("ab\0\0cd", 6), "ab\\x00\\x00cd"},
    {"huge", std::string(100000, 'w'), std::string(100, 'w')},
};

void ExpectOneShortLine(const std::string& msg, const Echo& e) {
  EXPECT_LE(msg.size(), 260u) << msg.substr(0, 300);
  for (unsigned char c : msg) ASSERT_TRUE(c >= 0x20 && c != 0x7f) << "control byte " << int(c) << " in " << msg;
  EXPECT_NE(msg.find(e.shownAs), std::string::npos) << msg;
}

class EchoedInput : public ::testing::TestWithParam<Echo> {};

}  // namespace

TEST_P(EchoedInput, OptionMessagesStayOneShortLine) {
  const Echo& e = GetParam();
  const std::vector<std::vector<std::string>> lines = {
      {"--" + e.text}, {"--seed", e.text}, {"--lang", e.text}, {"--headless", "--seconds", e.text}};
  for (const auto& args : lines) {
    std::string err;
    EXPECT_FALSE(ParseOptions(args, err)) << args[0];
    ExpectOneShortLine(err, e);
  }
}

TEST_P(EchoedInput, ScriptMessagesStayOneShortLine) {
  const Echo& e = GetParam();
  for (const std::string& line : {"at " + e.text + " quit", "after " + e.text + "#0 quit", "at 1 " + e.text}) {
    std::string err;
    EXPECT_FALSE(ParseScript(line + "\n", "s.txt", err)) << line.substr(0, 40);
    EXPECT_EQ(err.rfind("s.txt:1: ", 0), 0u) << err.substr(0, 80);
    // A newline in the text ends the script line itself; the rest is the next line.
    if (e.text.find_first_of("\n") == std::string::npos) ExpectOneShortLine(err, e);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EchoedInput, ::testing::ValuesIn(kEchoes),
                         [](const ::testing::TestParamInfo<Echo>& i) { return std::string(i.param.name); });
