/*
 * Keeps a moment as seconds since the Unix epoch and converts to local calendar fields on demand.
 * Now picks its source in order: a faked moment, the engine's virtual clock in a headless run with
 * a fixed frame length, then the wall clock. ToString and Parse go through local time, so the same
 * text means different moments in different time zones.
 */
#include "platform/os/DateTime.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ProcessState.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace hs {

namespace {

std::optional<DateTime> gFakeNow;

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::tm Local(double seconds) {
  // floor and not a plain cast, which rounds toward zero: -0.5 must fall in second -1, not in
  // second 0.
  const std::time_t t = static_cast<std::time_t>(std::floor(seconds));
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

// The wall clock when each headless engine first asked, keyed by the engine.
struct HeadlessStart {
  const Engine* engine = nullptr;
  double wall = 0.0;
  double unscaled = 0.0;
};
HeadlessStart gHeadlessStart;

}  // namespace

DateTime DateTime::FromLocal(int year, int month, int day, int hour, int minute, double second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = static_cast<int>(std::floor(second));
  // A negative value lets mktime work out whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  // mktime counts whole seconds, so the fraction is added back: 9.75 goes in as 9 and returns as
  // 0.75 on top.
  return DateTime(static_cast<double>(t) + (second - std::floor(second)));
}

DateTime DateTime::Now() {
  if (gFakeNow) return *gFakeNow;
  const Engine* engine = Engine::Current();
  if (engine && engine->config().headless && engine->config().virtualFrameSeconds > 0.0) {
    const double unscaled = engine->time().unscaledTime;
    // A later engine may be made at the same address: the start is forgotten with the engines.
    static const bool reset = ResetWhenEnginesEnd([] { gHeadlessStart = HeadlessStart(); });
    (void)reset;
    // The first call for an engine fixes the base. If that was at unscaled time 5, a call at 185
    // returns the base wall time plus 180.
    if (gHeadlessStart.engine != engine) gHeadlessStart = {engine, WallSeconds(), unscaled};
    return DateTime(gHeadlessStart.wall + (unscaled - gHeadlessStart.unscaled));
  }
  return DateTime(WallSeconds());
}

void DateTime::FakeNowForTesting(std::optional<DateTime> now) {
  static const bool reset = ResetWhenEnginesEnd([] { gFakeNow.reset(); });
  (void)reset;
  gFakeNow = now;
}

int DateTime::year() const { return Local(seconds_).tm_year + 1900; }
int DateTime::month() const { return Local(seconds_).tm_mon + 1; }
int DateTime::day() const { return Local(seconds_).tm_mday; }
int DateTime::hour() const { return Local(seconds_).tm_hour; }
int DateTime::minute() const { return Local(seconds_).tm_min; }
int DateTime::second() const { return Local(seconds_).tm_sec; }

std::string DateTime::ToString() const {
  const std::tm tm = Local(seconds_);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::optional<DateTime> DateTime::Parse(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6) {
    return std::nullopt;
  }
  // %n stores how many characters were read and does not add to the 6. A full date uses 19, so one
  // with "Z" behind it (20) is refused.
  if (static_cast<size_t>(used) != text.size()) return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || y < 1900) return std::nullopt;
  return FromLocal(y, mo, d, h, mi, s);
}

}  // namespace hs
