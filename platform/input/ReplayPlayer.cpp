/*
 * Turns replay JSON into a checked list of entries and plays them against the engine's clocks.
 * Parsing is all or nothing: the helpers throw Fail with the JSON path, and Parse catches it and
 * returns no player. Update, called once a frame, moves each due entry on by at most one stage and
 * feeds Input as a device would, so a press and its release fall in different frames. Each entry
 * keeps its own progress, which lets several overlap.
 */
#include "platform/input/ReplayPlayer.h"

#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"

#include <cmath>

namespace hs {

namespace {

using Json = nlohmann::json;

// Fingers of replayed swipes: far from the small ids a touch screen hands out.
constexpr long long kReplayFinger = 1LL << 40;

// Thrown by the parsing helpers and caught in Parse, which joins the two parts into one message;
// it must not be thrown outside that call.
struct Fail {
  std::string path, what;
};

// Times and places a replay may name: a year of play, and points far past any screen or level.
constexpr double kMaxSeconds = 365.0 * 24 * 3600;
constexpr double kMaxCoordinate = 1.0e6;

// The type is checked before the value is read, since reading a string as a double would throw the
// library's own exception and lose the path. Both bounds are inclusive.
double Number(const Json& j, const std::string& path, double lo, double hi = kMaxSeconds) {
  if (!j.is_number() || !std::isfinite(j.get<double>())) throw Fail{path, "expected a number"};
  if (j.get<double>() < lo) throw Fail{path, Cat("expected a number of at least ", lo)};
  if (j.get<double>() > hi) throw Fail{path, Cat("expected a number of at most ", hi)};
  return j.get<double>();
}

// The message JsonToNumber leaves in expected is not used; a single text naming the range covers
// both coordinates.
Vec2 Point(const Json& j, const std::string& path) {
  double xy[2] = {0.0, 0.0};
  std::string expected;
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) throw Fail{path, "expected [x, y]"};
  if (!JsonToNumber(j[0], -kMaxCoordinate, kMaxCoordinate, xy[0], expected) ||
      !JsonToNumber(j[1], -kMaxCoordinate, kMaxCoordinate, xy[1], expected)) {
    throw Fail{path, Cat("expected [x, y] with numbers from ", -kMaxCoordinate, " to ", kMaxCoordinate)};
  }
  return {static_cast<float>(xy[0]), static_cast<float>(xy[1])};
}

std::string Text(const Json& j, const std::string& path) {
  if (!j.is_string() || j.get<std::string>().empty()) throw Fail{path, "expected a non-empty string"};
  return j.get<std::string>();
}

// Builds one entry, starting from the defaults in Entry: a swipe without "seconds" takes 0.15 s
// and one without "space" uses world points. Unknown keys are errors, so a misspelt option can't
// pass unnoticed.
ReplayPlayer::Entry ParseEntry(const Json& e, const std::string& base) {
  using Kind = ReplayPlayer::Entry::Kind;
  if (!e.is_object()) throw Fail{base, "expected an object"};
  ReplayPlayer::Entry out;
  if (!e.contains("at")) throw Fail{base, "expected \"at\" (seconds)"};
  out.at = Number(e["at"], base + "/at", 0.0);
  // Counts the keys that name an input. An entry with only "at" ends at 0 and one with both "key"
  // and "click" at 2; both are refused after the loop.
  int kinds = 0;
  for (const auto& [key, value] : e.items()) {
    const std::string path = base + "/" + key;
    if (key == "at" || key == "clock") continue;
    ++kinds;
    if (key == "swipe") {
      out.kind = Kind::Swipe;
      if (!value.is_object()) throw Fail{path, "expected an object"};
      for (const auto& [k, v] : value.items()) {
        const std::string p = path + "/" + k;
        if (k == "from") {
          out.from = Point(v, p);
        } else if (k == "to") {
          out.to = Point(v, p);
        } else if (k == "seconds") {
          out.seconds = Number(v, p, 0.0);
        } else if (k == "space") {
          if (!v.is_string() || (v.get<std::string>() != "world" && v.get<std::string>() != "screen")) {
            throw Fail{p, "expected \"world\" or \"screen\""};
          }
          out.world = v.get<std::string>() == "world";
        } else {
          throw Fail{p, "unknown key"};
        }
      }
      if (!value.contains("from")) throw Fail{path, "expected \"from\""};
      if (!value.contains("to")) throw Fail{path, "expected \"to\""};
    } else if (key == "key") {
      out.kind = Kind::Key;
      out.text = Text(value, path);
    } else if (key == "pause") {
      out.kind = Kind::Pause;
      if (!value.is_boolean()) throw Fail{path, "expected true or false"};
      out.paused = value.get<bool>();
      out.realClock = true;  // the game clock may be frozen while paused
    } else if (key == "click") {
      out.kind = Kind::Click;
      out.text = Text(value, path);
    } else {
      throw Fail{path, "unknown input (expected swipe, key, pause or click)"};
    }
  }
  if (kinds != 1) throw Fail{base, "expected exactly one of swipe, key, pause or click"};
  // Read after the loop so that an explicit clock wins over the real clock that pause sets: a
  // pause entry with "clock": "game" ends up on game time.
  if (e.contains("clock")) {
    const Json& c = e["clock"];
    if (!c.is_string() || (c.get<std::string>() != "game" && c.get<std::string>() != "real")) {
      throw Fail{base + "/clock", "expected \"game\" or \"real\""};
    }
    out.realClock = c.get<std::string>() == "real";
  }
  return out;
}

Json PointJson(Vec2 p) { return Json::array({p.x, p.y}); }

}  // namespace

// One bad entry discards the whole replay, so a player never holds a partly checked list. The
// error pointer may be null.
std::optional<ReplayPlayer> ReplayPlayer::Parse(const Json& data, std::string* error) {
  try {
    if (!data.is_object() || !data.contains("inputs")) throw Fail{"/", "expected an object with \"inputs\""};
    const Json& inputs = data["inputs"];
    if (!inputs.is_array()) throw Fail{"/inputs", "expected an array"};
    ReplayPlayer player;
    for (size_t i = 0; i < inputs.size(); ++i)
      player.entries_.push_back(ParseEntry(inputs[i], Cat("/inputs/", i)));
    return player;
  } catch (const Fail& f) {
    if (error) *error = f.path + ": " + f.what;
    return std::nullopt;
  } catch (const Json::exception& e) {
    // Every value is type-checked first; this last guard keeps a slip to one line.
    if (error) *error = Cat("/: unexpected JSON (", e.what(), ")");
    return std::nullopt;
  }
}

std::optional<ReplayPlayer> ReplayPlayer::Load(const std::string& file) {
  Json data;
  std::string error;
  if (!ReadJsonFile(file, data, &error)) {
    LogError("INPUT", Cat(file, ": ", error, "; the replay plays nothing"));
    return std::nullopt;
  }
  auto player = Parse(data, &error);
  if (!player) LogError("INPUT", Cat(file, ": ", error, "; the replay plays nothing"));
  return player;
}

// True for an empty list too. A swipe counts as finished only once its lift has been fed, not when
// it reaches its end point.
bool ReplayPlayer::finished() const {
  for (const Entry& e : entries_) {
    if (!e.done) return false;
  }
  return true;
}

void ReplayPlayer::Update(Engine& engine) {
  const double gameTime = engine.time().time;
  const double realTime = engine.time().unscaledTime;
  // Due entries run in file order, not sorted by time, so two that fall due in the same frame are
  // fed in the order they were written.
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.done) continue;
    const double now = e.realClock ? realTime : gameTime;
    // The small tolerance lets an entry at 2.0 run when summed frame times give 1.9999999999,
    // instead of a frame late.
    if (now + 1e-9 < e.at) continue;
    switch (e.kind) {
      case Entry::Kind::Swipe: {
        // The index makes the id unique per entry, so overlapping swipes stay separate fingers:
        // entry 3 uses kReplayFinger + 3 from its touch down to its lift.
        const long long finger = kReplayFinger + static_cast<long long>(i);
        // World points are converted again at each stage, so a swipe stays on its place in the
        // level if the camera moves meanwhile.
        auto screen = [&](Vec2 p) { return e.world ? Input::WorldToScreen(p) : p; };
        if (e.stage == 0) {
          EventLog::Emit("input", {{"source", "replay"},
                                   {"input", "swipe"},
                                   {"from", PointJson(e.from)},
                                   {"to", PointJson(e.to)},
                                   {"seconds", e.seconds},
                                   {"space", e.world ? "world" : "screen"}});
          Input::FeedTouchDown(finger, screen(e.from));
          e.stage = 1;
        } else if (e.stage == 1) {
          // The end is reached by time, not by a float ratio that may fall a hair short of 1.
          const bool end = now + 1e-9 >= e.at + e.seconds;
          // Share of the path covered: with at 2.0 and seconds 0.15, a frame at 2.06 gives 0.06 /
          // 0.15 = 0.4. A swipe of zero seconds goes straight to 1, which avoids dividing by zero.
          // After a long frame the points in between are skipped.
          const double f = end || e.seconds <= 0.0 ? 1.0 : std::min(1.0, (now - e.at) / e.seconds);
          Input::FeedTouchMove(finger, screen(Vec2::Lerp(e.from, e.to, static_cast<float>(f))));
          // The lift waits for the next frame, so the end point is seen as a move first. A swipe
          // therefore takes at least three updates: down, move, up.
          if (f >= 1.0) e.stage = 2;
        } else {
          Input::FeedTouchUp(finger, screen(e.to));
          e.done = true;
        }
        break;
      }
      case Entry::Kind::Key:
        if (e.stage == 0) {
          EventLog::Emit("input", {{"source", "replay"}, {"input", "key"}, {"key", e.text}});
          Input::FeedKey(e.text, true);
          e.stage = 1;
        } else {
          Input::FeedKey(e.text, false);  // held for one frame
          e.done = true;
        }
        break;
      case Entry::Kind::Pause:
        EventLog::Emit("input", {{"source", "replay"}, {"input", "pause"}, {"paused", e.paused}});
        engine.SetApplicationPaused(e.paused);
        e.done = true;
        break;
      case Entry::Kind::Click: {
        bool handled = false;
        // The entry is marked done whatever comes back, so a failed click is logged once and not
        // tried again. The two results tell a missing handler from a click that didn't succeed.
        const bool ok = Input::Click(e.text, &handled);
        EventLog::Emit("input",
                       {{"source", "replay"}, {"input", "click"}, {"path", e.text}, {"clicked", ok}});
        if (!handled) {
          LogError("INPUT", Cat("replay click \"", e.text, "\": no click handler is set"));
        } else if (!ok) {
          LogError("INPUT", Cat("replay click \"", e.text, "\" failed"));
        }
        e.done = true;
        break;
      }
    }
  }
}

}  // namespace hs
