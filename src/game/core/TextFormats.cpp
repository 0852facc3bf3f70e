/*
 * Turns numbers and local times into the game's texts. FormatDateTime walks a pattern and serves
 * both NowText, which reads the clock at each call, and ClockTexts, which keeps its three texts
 * until the second changes.
 */
#include "game/core/TextFormats.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Math.h"

namespace fw::game::text {

namespace {
void Pad(std::string& out, int v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", digits, v);
  out += buf;
}
bool At(std::string_view p, size_t i, std::string_view token) { return p.substr(i, token.size()) == token; }
}  // namespace

std::string FormatDateTime(const std::tm& t, std::string_view p) {
  std::string out;
  out.reserve(p.size() + 4);
  for (size_t i = 0; i < p.size();) {
    // Tokens are case-sensitive, so "MM" is the month and "mm" the minute; a lone "M" matches
    // nothing and is copied as text.
    if (At(p, i, "yyyy")) {
      // tm_year counts from 1900, so 124 gives "2024"; tm_mon below counts from 0.
      Pad(out, t.tm_year + 1900, 4);
      i += 4;
    } else if (At(p, i, "MM")) {
      Pad(out, t.tm_mon + 1, 2);
      i += 2;
    } else if (At(p, i, "dd")) {
      Pad(out, t.tm_mday, 2);
      i += 2;
    } else if (At(p, i, "HH")) {
      Pad(out, t.tm_hour, 2);
      i += 2;
    } else if (At(p, i, "mm")) {
      Pad(out, t.tm_min, 2);
      i += 2;
    } else if (At(p, i, "ss")) {
      Pad(out, t.tm_sec, 2);
      i += 2;
    } else if (At(p, i, "tt")) {
      out += t.tm_hour < 12 ? "AM" : "PM";
      i += 2;
    } else {
      out += p[i++];
    }
  }
  return out;
}

std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

void ClockTexts::Show(std::time_t now) {
  // The flag lets the first call through even for time 0, the value shownAt_ starts with.
  if (shown_ && now == shownAt_) return;
  std::tm t{};
  localtime_r(&now, &t);
  date_ = FormatDateTime(t, kDate);
  time_ = FormatDateTime(t, kTime);
  dateTime_ = FormatDateTime(t, kDateTime);
  shown_ = true;
  shownAt_ = now;
}

std::string NowText(std::string_view pattern) { return FormatDateTime(LocalNow(), pattern); }

std::string D3(long long v) { return math::FormatDigits(v, 3); }
std::string D4(long long v) { return math::FormatDigits(v, 4); }
std::string F0(double v) {
  // Rounding -0.4 gives -0.0, which compares equal to 0 and is replaced by plain 0.0.
  double r = std::round(v);
  return math::FormatFixed(r == 0 ? 0.0 : r, 0);  // no "-0"
}
std::string F2(double v) { return math::FormatFixed(v, 2); }

}  // namespace fw::game::text
