// The game's text formats in one place: zero-padded counters ("D3", "D4"), fixed decimals
// ("F0", "F2") and the local date-time patterns of the HUD, the photo frame and file names.
#pragma once
#include <ctime>
#include <string>
#include <string_view>

namespace fw::game::text {

// Date-time patterns: yyyy, MM, dd, HH (24 h), mm, ss and tt (AM / PM); other characters
// are copied as they are.
inline constexpr const char* kDate = "yyyy/MM/dd";
inline constexpr const char* kTime = "HH:mm:ss";
inline constexpr const char* kDateTime = "yyyy/MM/dd HH:mm:ss";
inline constexpr const char* kPhotoDateTime = "yyyy/MM/dd-HH:mm:ss tt";
inline constexpr const char* kShotFileStamp = "yyyyMMddHHmmss";
inline constexpr const char* kDataFileStamp = "yyyy-MM-dd-HHmmss";

std::string FormatDateTime(const std::tm& local, std::string_view pattern);
// The device's local time now.
std::tm LocalNow();
// FormatDateTime(LocalNow(), pattern).
std::string NowText(std::string_view pattern);

// The HUD's clock texts (kDate, kTime, kDateTime), formatted again only when the second they
// show changes: the HUD asks every frame, the wall clock moves once a second.
class ClockTexts {
 public:
  // Brings the texts to `now` (seconds since the epoch, shown in local time).
  void Show(std::time_t now);
  const std::string& date() const { return date_; }
  const std::string& time() const { return time_; }
  const std::string& dateTime() const { return dateTime_; }

 private:
  bool shown_ = false;
  std::time_t shownAt_ = 0;
  std::string date_, time_, dateTime_;
};

std::string D3(long long v);
std::string D4(long long v);
// Rounded to the nearest whole number, halves away from zero.
std::string F0(double v);
std::string F2(double v);

}  // namespace fw::game::text
