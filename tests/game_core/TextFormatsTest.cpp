#include <gtest/gtest.h>

#include "game/core/TextFormats.h"

using namespace fw::game;

TEST(TextFormats, DatePatterns) {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;  // March
  t.tm_mday = 7;
  t.tm_hour = 14;
  t.tm_min = 5;
  t.tm_sec = 9;
  const std::pair<const char*, const char*> cases[] = {
      {text::kDate, "2024/03/07"},
      {text::kTime, "14:05:09"},
      {text::kDateTime, "2024/03/07 14:05:09"},
      {text::kPhotoDateTime, "2024/03/07-14:05:09 PM"},
      {text::kShotFileStamp, "20240307140509"},
      {text::kDataFileStamp, "2024-03-07-140509"},
  };
  for (auto [pattern, expected] : cases) EXPECT_EQ(text::FormatDateTime(t, pattern), expected) << pattern;
  // The designator turns at noon, and the hours stay on the 24-hour clock.
  const std::pair<int, const char*> hours[] = {{0, "00 AM"}, {11, "11 AM"}, {12, "12 PM"}, {23, "23 PM"}};
  for (auto [h, expected] : hours) {
    t.tm_hour = h;
    EXPECT_EQ(text::FormatDateTime(t, "HH tt"), expected) << h;
  }
}

TEST(TextFormats, Numbers) {
  const std::pair<long long, const char*> d3[] = {{0, "000"}, {7, "007"}, {42, "042"}, {1234, "1234"}};
  for (auto [v, s] : d3) EXPECT_EQ(text::D3(v), s);
  EXPECT_EQ(text::D4(1), "0001");
  EXPECT_EQ(text::D4(12345), "12345");
  const std::pair<double, const char*> f0[] = {{13.4, "13"}, {13.5, "14"}, {12.5, "13"}, {-0.4, "0"}, {-2.5, "-3"},
                                               {23.99, "24"}};
  for (auto [v, s] : f0) EXPECT_EQ(text::F0(v), s) << v;
  EXPECT_EQ(text::F2(3.14159), "3.14");
  EXPECT_EQ(text::F2(0), "0.00");
}

// The clock texts are kept between seconds: every step to another second, forwards or back
// (the wall clock can be set back), must still show, and each text matches the plain format.
TEST(TextFormats, ClockTextsFollowEveryNewSecond) {
  const std::time_t base = 1703462399;  // a second before midnight UTC: days and minutes roll over
  const std::pair<const char*, std::time_t> steps[] = {
      {"first", base},         {"same second", base},    {"next second", base + 1},
      {"next minute", base + 61}, {"next day", base + 86400}, {"set back", base - 3600},
      {"back to the first", base}, {"far ahead", base + 400 * 86400},
  };
  text::ClockTexts clock;
  for (auto [name, at] : steps) {
    clock.Show(at);
    std::tm t{};
    localtime_r(&at, &t);
    EXPECT_EQ(clock.date(), text::FormatDateTime(t, text::kDate)) << name;
    EXPECT_EQ(clock.time(), text::FormatDateTime(t, text::kTime)) << name;
    EXPECT_EQ(clock.dateTime(), text::FormatDateTime(t, text::kDateTime)) << name;
  }
  // The epoch itself is a time like any other, not "nothing shown yet".
  text::ClockTexts atEpoch;
  atEpoch.Show(0);
  std::tm t0{};
  const std::time_t zero = 0;
  localtime_r(&zero, &t0);
  EXPECT_EQ(atEpoch.dateTime(), text::FormatDateTime(t0, text::kDateTime));
}
