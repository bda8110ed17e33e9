// Local date and time: now, arithmetic in seconds, and a text form that reads back. Headless runs
// advance the clock with the engine's virtual clock from the moment the run began, so a run that
// waits three game minutes also sees three minutes pass here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hs {

class DateTime final {
 public:
  DateTime() = default;
  /// A local date and time; fields out of range roll over as mktime does.
  static DateTime FromLocal(int year, int month, int day, int hour = 0, int minute = 0, double second = 0.0);
  /// The current local date and time.
  static DateTime Now();
  /// Freezes Now() at a moment (tests); nullopt goes back to the real clock.
  static void FakeNowForTesting(std::optional<DateTime> now);

  DateTime AddSeconds(double seconds) const { return DateTime(seconds_ + seconds); }
  DateTime AddMinutes(double minutes) const { return AddSeconds(minutes * 60.0); }
  /// Seconds from `earlier` to this moment (negative when this one is earlier).
  double SecondsSince(const DateTime& earlier) const { return seconds_ - earlier.seconds_; }

  int year() const;
  int month() const;  ///< 1..12
  int day() const;    ///< 1..31
  int hour() const;   ///< 0..23
  int minute() const;
  int second() const;

  /// "2024-05-17 14:03:09", local time.
  std::string ToString() const;
  /// Reads ToString's form back; nothing for other text.
  static std::optional<DateTime> Parse(const std::string& text);

  /// Seconds since 1970-01-01 00:00 UTC.
  double unixSeconds() const { return seconds_; }
  static DateTime FromUnixSeconds(double seconds) { return DateTime(seconds); }

  bool operator==(const DateTime&) const = default;
  auto operator<=>(const DateTime&) const = default;

 private:
  explicit DateTime(double seconds) : seconds_(seconds) {}
  double seconds_ = 0.0;
};

}  // namespace hs
