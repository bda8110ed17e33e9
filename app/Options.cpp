/*
 * Turns the words of the command line into an Options value, or into nothing plus one line of
 * explanation. ParseOptions walks the words once from left to right, and its value helper moves
 * the shared index past an option's operand. The small parsers check text and range together and
 * write their result only on success. The first bad word ends the parse, while a repeated option
 * simply overwrites the earlier value.
 */
#include "app/Options.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace hs {

namespace {

// Accepts the text only if strtoll used all of it and the number lies in min..max, both included.
// Leading blanks and a plus sign pass, because strtoll skips them.
bool ParseInt(const std::string& s, long long min, long long max, long long* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  // Out-of-range text needs no errno check: strtoll then returns the largest or smallest long
  // long, which lies outside the limits passed in this file. In "12x", end stops at the x and the
  // text is refused.
  if (*end != '\0' || v < min || v > max) return false;
  *out = v;
  return true;
}

// A run may last a year of game clock, at most 1000 frames a second: far past any test or bot,
// and every count and time stays exact.
constexpr double kMaxSeconds = 365.0 * 24 * 3600;
// Comes to 31,536,000,000, too big for 32 bits, hence the LL on the first factor.
constexpr long long kMaxFrames = 365LL * 24 * 3600 * 1000;
// The largest picture every renderer we use can hold as one texture; SDL's own renderers fail
// (or crash) past it.
constexpr long long kMaxSide = 8192;

bool ParseDouble(const std::string& s, double min, double* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // Written as !(v >= min) because strtod also reads "nan", for which every comparison is false; v
  // < min would let it through. "inf" is stopped by the upper limit.
  if (*end != '\0' || !(v >= min) || v > kMaxSeconds) return false;
  *out = v;
  return true;
}

// Splits at the first x or X: "540x960" gives "540" and "960". "540x" leaves an empty second part
// and "1x2x3" leaves "2x3", and ParseInt refuses both. Neither output is touched unless both sides
// are good.
bool ParseSize(const std::string& s, int* w, int* h) {
  const size_t x = s.find_first_of("xX");
  long long a = 0, b = 0;
  if (x == std::string::npos || !ParseInt(s.substr(0, x), 64, kMaxSide, &a) || !ParseInt(s.substr(x + 1), 64, kMaxSide, &b)) {
    return false;
  }
  *w = static_cast<int>(a);
  *h = static_cast<int>(b);
  return true;
}

}  // namespace

// Ends with a newline, which callers rely on when they print it as it stands. The options listed
// here are a separate copy of those ParseOptions knows, so change both together.
std::string UsageText() {
  return "usage: heartstrings [--headless] [--fps N] [--scene NAME] [--frames N | --seconds S]\n"
         "                    [--events FILE|-] [--events-prefs] [--events-timing] [--summary]\n"
         "                    [--data-dir DIR]\n"
         "                    [--settings FILE] [--seed N] [--size WxH] [--fullscreen]\n"
         "                    [--replay FILE] [--screenshot FILE.png] [--screenshot-at SECONDS]\n"
         "                    [--assets DIR] [--help] [--version]\n"
         "       heartstrings prefs [--data-dir DIR] (dump | get KEY | set KEY VALUE | clear)\n"
         "       heartstrings --edit [LEVEL | FILE.json] [--assets DIR] [--size WxH]\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  Options o;
  // The caller may pass a null error when it does not want the reason.
  auto fail = [&](const std::string& why) -> std::optional<Options> {
    if (error) *error = why;
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next word whatever it looks like, so "-" works for --events, and "--scene --fps"
    // names a scene "--fps". Advancing i, captured by reference, keeps the loop from reading the
    // operand as an option. At the last word it returns false and moves nothing.
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) return false;
      *out = args[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a later bad word still makes the whole command line an
      // error.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--events-prefs") {
      o.eventsPrefs = true;
    } else if (a == "--events-timing") {
      o.eventsTiming = true;
    } else if (a == "--summary") {
      o.summary = true;
    } else if (a == "--fps") {
      if (!value(&v) || !ParseInt(v, 1, 1000, &n)) return fail("--fps takes a whole number from 1 to 1000");
      o.fps = static_cast<int>(n);
    } else if (a == "--scene") {
      // An explicit empty word is refused because an empty string in Options means the option was
      // not given.
      if (!value(&o.scene) || o.scene.empty()) return fail("--scene takes a scene name");
    } else if (a == "--frames") {
      // Zero is allowed and differs from the default of -1, which means no limit.
      if (!value(&v) || !ParseInt(v, 0, kMaxFrames, &n)) {
        return fail("--frames takes a whole number from 0 to " + std::to_string(kMaxFrames));
      }
      o.frames = n;
    } else if (a == "--seconds") {
      if (!value(&v) || !ParseDouble(v, 0.0, &o.seconds)) {
        return fail("--seconds takes a number of seconds from 0 to " + std::to_string(static_cast<long long>(kMaxSeconds)));
      }
    } else if (a == "--events") {
      if (!value(&o.events) || o.events.empty()) return fail("--events takes a file name or -");
    } else if (a == "--data-dir") {
      if (!value(&o.dataDir) || o.dataDir.empty()) return fail("--data-dir takes a folder");
    } else if (a == "--assets") {
      if (!value(&o.assets) || o.assets.empty()) return fail("--assets takes the game's data folder");
    } else if (a == "--settings") {
      if (!value(&o.settings) || o.settings.empty()) return fail("--settings takes a file");
    } else if (a == "--seed") {
      // The range keeps n non-negative, so the cast to unsigned below cannot change its value.
      if (!value(&v) || !ParseInt(v, 0, (1LL << 62), &n)) return fail("--seed takes a whole number");
      o.seed = static_cast<unsigned long long>(n);
    } else if (a == "--size") {
      if (!value(&v) || !ParseSize(v, &o.width, &o.height)) {
        return fail("--size takes WIDTHxHEIGHT from 64x64 to " + std::to_string(kMaxSide) + "x" +
                    std::to_string(kMaxSide) + ", e.g. 540x960");
      }
    } else if (a == "--replay") {
      if (!value(&o.replay) || o.replay.empty()) return fail("--replay takes a file");
    } else if (a == "--screenshot") {
      if (!value(&o.screenshot) || o.screenshot.empty()) return fail("--screenshot takes a PNG file name");
    } else if (a == "--screenshot-at") {
      if (!value(&v) || !ParseDouble(v, 0.0, &o.screenshotAt)) {
        return fail("--screenshot-at takes a number of seconds from 0 to " +
                    std::to_string(static_cast<long long>(kMaxSeconds)));
      }
    } else {
      // Plain words without dashes end up here too, since no positional arguments are accepted.
      return fail("unknown option " + a);
    }
  }
  // Both fields start at -1, so zero or more means the option was given; even "--frames 0
  // --seconds 5" is refused.
  if (o.frames >= 0 && o.seconds >= 0) return fail("give --frames or --seconds, not both");
  return o;
}

}  // namespace hs
