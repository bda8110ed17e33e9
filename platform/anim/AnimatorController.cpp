/*
 * Turns the JSON of an animator controller into an AnimatorController and caches the outcome under
 * the file's full path, so that animators can share it. LoadAnimatorController asks the cache
 * first and otherwise passes the document to ParseAnimatorController, where a Parser fills the
 * controller through a Reader that checks values and tracks their place in the document. Names
 * become indices during the parse, so parameters and state names must be known before the
 * transitions that refer to them. A failed check ends the parse and leaves a null entry in the
 * cache, while an unknown key just logs a line. EvaluateInterp serves the playing side: it weighs
 * two neighbouring keys when an animator samples a track.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/anim/Tween.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/Log.h"
#include "platform/engine/ProcessState.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>

namespace hs {

// Returns the index that transitions and the animator's runtime use, or -1. The parser also calls
// it to detect duplicates; because it refuses those, the first match is the sole one.
int AnimatorController::FindState(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// The result also indexes the `ints` and `flags` of an animator's runtime, which are sized to
// `parameters`; -1 when the name is unknown.
int AnimatorController::FindParameter(const std::string& name) const {
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Maps the progress between two keys (0 to 1) to the weight of the later key. The input is clamped
// but the result is not: an overshooting ease may go past 1, so whoever writes the value has to
// cope with that.
float EvaluateInterp(AnimInterp interp, float t) {
  t = Clamp01(t);
  switch (interp) {
    case AnimInterp::Step:
      // Stays 0 even at t = 1. The new value appears when Sample moves on and takes the next key
      // as its left one.
      return 0.0f;
    case AnimInterp::Linear:
      return t;
    case AnimInterp::Smooth:
      // Slow at both ends: 0.25 gives 0.0625 * 2.5 = 0.156, 0.5 gives 0.5.
      return t * t * (3.0f - 2.0f * t);
    case AnimInterp::InQuad:
      return Tween::Evaluate(Ease::InQuad, t);
    case AnimInterp::OutQuad:
      return Tween::Evaluate(Ease::OutQuad, t);
    case AnimInterp::InOutQuad:
      return Tween::Evaluate(Ease::InOutQuad, t);
    case AnimInterp::OutCubic:
      return Tween::Evaluate(Ease::OutCubic, t);
    case AnimInterp::OutBack:
      return Tween::Evaluate(Ease::OutBack, t);
  }
  return t;
}

namespace {

using Json = nlohmann::json;

// Walks the JSON with the path of the value being read, so every complaint names its place the
// way the scene loader does: "data/anim/Shutter.json: /states/1/clip/tracks/0/keys: expected an array".
// Longest clip, key or event time and exit time a controller may name: an hour is far past any
// animation, and keeps every time well inside float precision for the frame-by-frame clock.
constexpr float kMaxSeconds = 3600.0f;

// Adds the value types of a controller file to JsonReader. Fail does not return, which is why the
// readers below may end in it without a result and the parser uses what they give back without
// testing it.
class Reader : public JsonReader {
 public:
  explicit Reader(std::string file) : JsonReader(std::move(file)) {}

  // Unlike Fail, reading goes on afterwards.
  void Warn(std::string_view what) const { LogError("ANIM", Cat(Where(), ": ", what)); }
  using Scope = JsonReader::Scope;

  // A misspelt optional key therefore costs one log line and leaves its setting at the default,
  // while a misspelt required key also fails later, when the parser misses it.
  void ExpectObject(const Json& j, std::initializer_list<const char*> keys) {
    if (!j.is_object()) Fail("expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "comment") continue;  // notes for people editing the file
      if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; })) {
        Warn(Cat("unknown key \"", it.key(), "\""));
      }
    }
  }
  const Json& Array(const Json& j) {
    if (!j.is_array()) Fail("expected an array");
    return j;
  }
  float Number(const Json& j) {
    if (!j.is_number()) Fail("expected a number");
    return Float(j);
  }
  // The range lets negative numbers through; callers reject those themselves, with a message that
  // says what was being read.
  float Seconds(const Json& j) {
    if (!j.is_number()) Fail("expected a number");
    return Float(j, -kMaxSeconds, kMaxSeconds);
  }
  // Both bounds fit a 32-bit int.
  int Integer(const Json& j) {
    if (!j.is_number()) Fail("expected a whole number");
    return Int(j, -2000000000, 2000000000);
  }
  // The integers 0 and 1 count as booleans too; 1.0 does not, since JSON reads it as a
  // floating-point number.
  bool Bool(const Json& j) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer() && (j.get<long long>() == 0 || j.get<long long>() == 1))
      return j.get<long long>() == 1;
    Fail("expected a boolean");
  }
  std::string String(const Json& j) {
    if (!j.is_string()) Fail("expected a string");
    return j.get<std::string>();
  }
  // Refusing "" keeps the empty string free to mean "not given", as in the component of a track or
  // an event. A track's path is read with String instead, because there "" is valid and means the
  // animator's own object.
  std::string Name(const Json& j) {
    std::string s = String(j);
    if (s.empty()) Fail("expected a name");
    return s;
  }
  // The element types are tested before Number is called, so a bad element is reported as a bad
  // vector. The object form must hold x and y and nothing else, not even a "comment".
  Vec2 Vector(const Json& j) {
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
      return {Number(j[0]), Number(j[1])};
    }
    if (j.is_object() && j.size() == 2 && j.contains("x") && j.contains("y") && j["x"].is_number() &&
        j["y"].is_number()) {
      return {Number(j["x"]), Number(j["y"])};
    }
    Fail("expected a vector [x, y]");
  }
  // A string that does not parse drops through to the same failure as a wrong type. Three numbers
  // leave alpha at 1.
  Color Colour(const Json& j) {
    if (j.is_string()) {
      if (auto c = Color::Parse(j.get<std::string>())) return *c;
    } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
      float parts[4] = {1, 1, 1, 1};
      bool ok = true;
      for (size_t i = 0; i < j.size(); ++i) {
        // The leading `ok &&` stops at the first bad element, so get<double>() is not reached for
        // a value that is no number. Parts outside 0..1 are accepted here; the animator clamps
        // them when it writes the colour.
        ok = ok && j[i].is_number() && std::isfinite(j[i].get<double>()) && std::fabs(j[i].get<double>()) <= 1000.0;
        if (ok) parts[i] = static_cast<float>(j[i].get<double>());
      }
      if (ok) return {parts[0], parts[1], parts[2], parts[3]};
    }
    Fail("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
  }

};

// The property chosen here also decides what form the values of the track's keys must have, see
// Key.
const std::map<std::string, AnimProperty, std::less<>>& PropertyNames() {
  static const std::map<std::string, AnimProperty, std::less<>> names = {
      {"position", AnimProperty::Position},    {"position.x", AnimProperty::PositionX},
      {"position.y", AnimProperty::PositionY}, {"localScale", AnimProperty::Scale},
      {"localScale.x", AnimProperty::ScaleX},  {"localScale.y", AnimProperty::ScaleY},
      {"rotation", AnimProperty::Rotation},    {"color", AnimProperty::Color},
      {"alpha", AnimProperty::Alpha},          {"active", AnimProperty::Active},
  };
  return names;
}

const std::map<std::string, AnimInterp, std::less<>>& InterpNames() {
  static const std::map<std::string, AnimInterp, std::less<>> names = {
      {"step", AnimInterp::Step},         {"linear", AnimInterp::Linear},
      {"smooth", AnimInterp::Smooth},     {"inQuad", AnimInterp::InQuad},
      {"outQuad", AnimInterp::OutQuad},   {"inOutQuad", AnimInterp::InOutQuad},
      {"outCubic", AnimInterp::OutCubic}, {"outBack", AnimInterp::OutBack},
  };
  return names;
}

// Reads a string and translates it through `names`. The failure lists the known words in the map's
// sorted order: the parameter type "float" yields: unknown parameter type "float" (one of bool,
// int, trigger).
template <typename Map>
typename Map::mapped_type Lookup(Reader& r, const Map& names, const Json& j, std::string_view what) {
  const std::string s = r.String(j);
  auto it = names.find(s);
  if (it == names.end()) {
    std::string known;
    for (const auto& [k, v] : names) known += (known.empty() ? "" : ", ") + k;
    r.Fail(Cat("unknown ", what, " \"", s, "\" (one of ", known, ")"));
  }
  return it->second;
}

// Fills the controller in place, so a failure leaves it half built; it must not be used then. Both
// the reader and the controller are held by reference and have to outlive the parser.
class Parser {
 public:
  Parser(Reader& r, AnimatorController& c) : r_(r), c_(c) {}

  // Reads the sections in order of dependency, whatever their order in the file: conditions look
  // up parameters, while transitions and the default state look up states.
  void Root(const Json& root) {
    r_.ExpectObject(root, {"parameters", "states", "defaultState", "transitions"});
    if (root.contains("parameters")) {
      Reader::Scope s(r_, "parameters");
      const Json& list = r_.Array(root["parameters"]);
      for (size_t i = 0; i < list.size(); ++i) {
        Reader::Scope e(r_, i);
        Parameter(list[i]);
      }
    }
    {
      // Tested before the scope opens, so the complaint names the root, not a "/states" that does
      // not exist.
      if (!root.contains("states")) r_.Fail("expected \"states\"");
      Reader::Scope s(r_, "states");
      const Json& list = r_.Array(root["states"]);
      if (list.empty()) r_.Fail("expected at least one state");
      // Names first, so that the states may be read in any order.
      for (size_t i = 0; i < list.size(); ++i) {
        Reader::Scope e(r_, i);
        if (!list[i].is_object()) r_.Fail("expected an object");
        if (!list[i].contains("name")) r_.Fail("expected a \"name\"");
        Reader::Scope n(r_, "name");
        AnimState st;
        st.name = r_.Name(list[i]["name"]);
        // StateIndex turns "*" into -1, so a state of that name could not be told from the
        // wildcard.
        if (st.name == "*") r_.Fail("\"*\" stands for any state and cannot name one");
        if (c_.FindState(st.name) >= 0) r_.Fail(Cat("a second state \"", st.name, "\""));
        // Pushed in file order, so list[i] and states[i] belong together in the loop below.
        c_.states.push_back(std::move(st));
      }
      for (size_t i = 0; i < list.size(); ++i) {
        Reader::Scope e(r_, i);
        // Passing a reference into the vector works because no state is added from here on.
        State(list[i], c_.states[i]);
      }
    }
    if (root.contains("defaultState")) {
      Reader::Scope s(r_, "defaultState");
      c_.defaultState = StateIndex(root["defaultState"], false);
    }
    if (root.contains("transitions")) {
      Reader::Scope s(r_, "transitions");
      const Json& list = r_.Array(root["transitions"]);
      // TakeTransition takes the first transition that holds, so list order is priority. Those
      // from any state go first, and file order is kept within both groups: A to B, * to C, A to D
      // becomes * to C, A to B, A to D.
      std::vector<AnimTransition> fromAny, fromState;
      for (size_t i = 0; i < list.size(); ++i) {
        Reader::Scope e(r_, i);
        AnimTransition t = Transition(list[i]);
        (t.from < 0 ? fromAny : fromState).push_back(std::move(t));
      }
      c_.transitions = std::move(fromAny);
      c_.transitions.insert(c_.transitions.end(), fromState.begin(), fromState.end());
    }
  }

 private:
  void Parameter(const Json& j) {
    r_.ExpectObject(j, {"name", "type", "default"});
    AnimParam p;
    {
      if (!j.contains("name")) r_.Fail("expected a \"name\"");
      Reader::Scope s(r_, "name");
      p.name = r_.Name(j["name"]);
      if (c_.FindParameter(p.name) >= 0) r_.Fail(Cat("a second parameter \"", p.name, "\""));
    }
    {
      if (!j.contains("type")) r_.Fail("expected a \"type\"");
      Reader::Scope s(r_, "type");
      static const std::map<std::string, AnimParamType, std::less<>> types = {
          {"int", AnimParamType::Int}, {"bool", AnimParamType::Bool}, {"trigger", AnimParamType::Trigger}};
      // Read before the default, whose form depends on it.
      p.type = Lookup(r_, types, j["type"], "parameter type");
    }
    if (j.contains("default")) {
      Reader::Scope s(r_, "default");
      switch (p.type) {
        case AnimParamType::Int:
          p.defaultInt = r_.Integer(j["default"]);
          break;
        case AnimParamType::Bool:
          p.defaultBool = r_.Bool(j["default"]);
          break;
        case AnimParamType::Trigger:
          r_.Fail("a trigger has no default (it always starts unset)");
      }
    }
    c_.parameters.push_back(std::move(p));
  }

  // Gives -1 for "*" only where `allowAny` is set. Elsewhere "*" fails like an unknown name, so a
  // transition's target and the default state are real indices, which the animator uses without a
  // check.
  int StateIndex(const Json& j, bool allowAny) {
    const std::string name = r_.Name(j);
    if (allowAny && name == "*") return -1;
    const int i = c_.FindState(name);
    if (i < 0) r_.Fail(Cat("no state \"", name, "\""));
    return i;
  }

  // The name was read in the first pass; it is listed here so that it does not count as an unknown
  // key.
  void State(const Json& j, AnimState& st) {
    r_.ExpectObject(j, {"name", "speed", "clip"});
    if (j.contains("speed")) {
      Reader::Scope s(r_, "speed");
      st.speed = r_.Number(j["speed"]);
      // The event windows of a step need time that does not run backwards. A speed of 0 is allowed
      // and holds the clip at its first moment.
      if (st.speed < 0.0f) r_.Fail("expected a speed of 0 or more");
    }
    if (!j.contains("clip")) r_.Fail("expected a \"clip\"");
    Reader::Scope s(r_, "clip");
    Clip(j["clip"], st.clip);
  }

  // Tracks and events come before the length, because the latest of them supplies it when none is
  // given.
  void Clip(const Json& j, AnimClip& clip) {
    r_.ExpectObject(j, {"length", "loop", "tracks", "events"});
    if (j.contains("loop")) {
      Reader::Scope s(r_, "loop");
      clip.loop = r_.Bool(j["loop"]);
    }
    float last = 0.0f;  // the latest key or event: the length when none is given
    if (j.contains("tracks")) {
      Reader::Scope s(r_, "tracks");
      const Json& list = r_.Array(j["tracks"]);
      for (size_t i = 0; i < list.size(); ++i) {
        Reader::Scope e(r_, i);
        clip.tracks.push_back(Track(list[i]));
        // Track refuses an empty key list and keys out of order, so back() exists and is the
        // latest key.
        last = std::max(last, clip.tracks.back().keys.back().t);
      }
    }
    if (j.contains("events")) {
      Reader::Scope s(r_, "events");
      const Json& list = r_.Array(j["events"]);
      for (size_t i = 0; i < list.size(); ++i) {
        Reader::Scope e(r_, i);
        clip.events.push_back(Event(list[i]));
        last = std::max(last, clip.events.back().t);
      }
    }
    if (j.contains("length")) {
      Reader::Scope s(r_, "length");
      // Keys may lie beyond a given length, and they still shape the curve up to it: linear keys 0
      // at 0 s and 10 at 2 s with a length of 1 end at 5.
      clip.length = r_.Seconds(j["length"]);
      if (clip.length < 0.0f) r_.Fail("expected a length of 0 or more");
      // The animator wraps a looping clip's time with fmod and divides by the length, so 0 must
      // not get through. A one-shot clip may have length 0; it counts as finished at once.
      if (clip.loop && clip.length <= 0.0f) r_.Fail("a looping clip needs a length above 0");
    } else {
      // Keys up to 0.5 s and an event at 0.8 s give 0.8.
      clip.length = last;
      if (clip.loop && clip.length <= 0.0f) r_.Fail("a looping clip needs a \"length\" above 0");
    }
    // Needs the final length, hence a second walk over the events. It must also come before the
    // sort, while `i` is still the event's place in the file.
    if (j.contains("events")) {
      Reader::Scope s(r_, "events");
      for (size_t i = 0; i < clip.events.size(); ++i) {
        if (clip.events[i].t > clip.length) {
          Reader::Scope e(r_, i);
          Reader::Scope t(r_, "t");
          r_.Fail(Cat("the event comes after the clip's end (", clip.length, " s)"));
        }
      }
    }
    // Events are fired in list order within a pass. The stable sort lets events at the same moment
    // keep their order in the file.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.t < b.t; });
  }

  AnimTrack Track(const Json& j) {
    r_.ExpectObject(j, {"path", "property", "component", "interpolation", "keys"});
    AnimTrack t;
    // Kept for messages logged while playing, when the reader is gone.
    t.where = r_.Where();
    // Counts across all clips of the controller, because the animator keeps one "already warned"
    // flag per track in a single array.
    t.index = c_.trackCount++;
    if (j.contains("path")) {
      Reader::Scope s(r_, "path");
      t.path = r_.String(j["path"]);
    }
    // Tracks with the same path share one binding, so an animator looks the object up once for all
    // of them. For a new path the offset equals the current size, which is the index push_back is
    // about to give it: with "" and "Lid" known, "Lid" gives 1 and "Base" gives 2.
    auto known = std::find(c_.bindingPaths.begin(), c_.bindingPaths.end(), t.path);
    t.binding = static_cast<int>(known - c_.bindingPaths.begin());
    if (known == c_.bindingPaths.end()) c_.bindingPaths.push_back(t.path);
    {
      if (!j.contains("property")) r_.Fail("expected a \"property\"");
      Reader::Scope s(r_, "property");
      t.property = Lookup(r_, PropertyNames(), j["property"], "property");
    }
    if (j.contains("component")) {
      Reader::Scope s(r_, "component");
      // Other properties are written to the object itself, where a component name would have no
      // effect.
      if (t.property != AnimProperty::Color && t.property != AnimProperty::Alpha) {
        r_.Fail("only colour and alpha tracks choose a component");
      }
      t.component = r_.Name(j["component"]);
    }
    // The default for the track's keys; a key may name its own.
    AnimInterp interp = AnimInterp::Linear;
    if (j.contains("interpolation")) {
      Reader::Scope s(r_, "interpolation");
      interp = Lookup(r_, InterpNames(), j["interpolation"], "interpolation");
    }
    if (!j.contains("keys")) r_.Fail("expected \"keys\"");
    Reader::Scope s(r_, "keys");
    const Json& keys = r_.Array(j["keys"]);
    if (keys.empty()) r_.Fail("expected at least one key");
    for (size_t i = 0; i < keys.size(); ++i) {
      Reader::Scope e(r_, i);
      AnimKey k = Key(keys[i], t.property, interp);
      // Sampling does a binary search, which needs sorted keys. Equal times are allowed and make a
      // jump: the value runs towards the first of the two and is the second one's from that moment
      // on.
      if (!t.keys.empty() && k.t < t.keys.back().t) r_.Fail("keys must be in time order");
      t.keys.push_back(k);
    }
    return t;
  }

  // A key is {"t": 0.1, "v": value, "interpolation": "outBack"} or the short form [0.1, value].
  AnimKey Key(const Json& j, AnimProperty property, AnimInterp interp) {
    // Pointers into the document let both forms of a key share the checks below; the scopes then
    // name "0" and "1" or "t" and "v" to match the form used.
    const Json* t = nullptr;
    const Json* v = nullptr;
    if (j.is_array()) {
      if (j.size() != 2) r_.Fail("expected a key {\"t\": …, \"v\": …} or [t, value]");
      t = &j[0];
      v = &j[1];
    } else {
      r_.ExpectObject(j, {"t", "v", "interpolation"});
      if (!j.contains("t") || !j.contains("v")) r_.Fail("expected a key {\"t\": …, \"v\": …}");
      t = &j["t"];
      v = &j["v"];
    }
    AnimKey k;
    k.interp = interp;
    {
      Reader::Scope s(r_, j.is_array() ? "0" : "t");
      k.t = r_.Seconds(*t);
      if (k.t < 0.0f) r_.Fail("expected a time of 0 or more");
    }
    if (j.is_object() && j.contains("interpolation")) {
      Reader::Scope s(r_, "interpolation");
      k.interp = Lookup(r_, InterpNames(), j["interpolation"], "interpolation");
    }
    Reader::Scope s(r_, j.is_array() ? "1" : "v");
    switch (property) {
      case AnimProperty::Position: {
        const Vec2 p = r_.Vector(*v);
        k.v[0] = p.x;
        k.v[1] = p.y;
        break;
      }
      case AnimProperty::Scale: {
        // A single number scales both axes alike, the usual case for pops.
        const Vec2 p = v->is_number() ? Vec2{r_.Number(*v), r_.Number(*v)} : r_.Vector(*v);
        k.v[0] = p.x;
        k.v[1] = p.y;
        break;
      }
      case AnimProperty::Color: {
        const Color c = r_.Colour(*v);
        k.v[0] = c.r;
        k.v[1] = c.g;
        k.v[2] = c.b;
        k.v[3] = c.a;
        break;
      }
      case AnimProperty::Active:
        // The animator reads anything above 0.5 as on. The Step below overrides even an
        // interpolation given by the key itself.
        k.v[0] = r_.Bool(*v) ? 1.0f : 0.0f;
        k.interp = AnimInterp::Step;  // an object is either on or off
        break;
      default:
        // Single-axis, rotation and alpha tracks use the first slot alone.
        k.v[0] = r_.Number(*v);
        break;
    }
    return k;
  }

  AnimEvent Event(const Json& j) {
    r_.ExpectObject(j, {"t", "method", "arg", "component"});
    AnimEvent e;
    e.where = r_.Where();
    // Numbered in file order across all clips and carried along by the later sort, so an event
    // keeps its own "already warned" flag.
    e.index = c_.eventCount++;
    {
      if (!j.contains("t")) r_.Fail("expected a time \"t\"");
      Reader::Scope s(r_, "t");
      e.t = r_.Seconds(j["t"]);
      if (e.t < 0.0f) r_.Fail("expected a time of 0 or more");
    }
    {
      if (!j.contains("method")) r_.Fail("expected a \"method\"");
      Reader::Scope s(r_, "method");
      e.method = r_.Name(j["method"]);
    }
    if (j.contains("component")) {
      Reader::Scope s(r_, "component");
      // Left empty, the event goes to all components of the animator's object that have the
      // method.
      e.component = r_.Name(j["component"]);
    }
    if (j.contains("arg")) {
      Reader::Scope s(r_, "arg");
      const Json& a = j["arg"];
      // Arrays and objects are refused; the value is handed to the called method as it stands.
      if (!a.is_number() && !a.is_string() && !a.is_boolean() && !a.is_null()) {
        r_.Fail("expected a number or a string");
      }
      e.argument = a;
    }
    return e;
  }

  AnimTransition Transition(const Json& j) {
    r_.ExpectObject(j, {"from", "to", "conditions", "exitTime", "canTransitionToSelf"});
    AnimTransition t;
    {
      if (!j.contains("from")) r_.Fail("expected \"from\" (a state, or \"*\" for any state)");
      Reader::Scope s(r_, "from");
      t.from = StateIndex(j["from"], true);
    }
    {
      if (!j.contains("to")) r_.Fail("expected \"to\"");
      Reader::Scope s(r_, "to");
      t.to = StateIndex(j["to"], false);
    }
    if (j.contains("exitTime")) {
      Reader::Scope s(r_, "exitTime");
      // A separate flag, because 0 is a valid exit time.
      t.hasExitTime = true;
      // Counted in clip lengths, not seconds; Seconds just supplies the range check. On a looping
      // clip 0.5 holds in the second half of each pass, while 1.5 holds from the middle of the
      // second pass onwards.
      t.exitTime = r_.Seconds(j["exitTime"]);
      if (t.exitTime < 0.0f) r_.Fail("expected an exit time of 0 or more");
    }
    if (j.contains("canTransitionToSelf")) {
      Reader::Scope s(r_, "canTransitionToSelf");
      // The animator consults this setting for any-state transitions alone, so elsewhere it would
      // be silently ignored.
      if (t.from >= 0) r_.Fail("only transitions from any state (\"*\") may choose this");
      t.canTransitionToSelf = r_.Bool(j["canTransitionToSelf"]);
    }
    if (j.contains("conditions")) {
      Reader::Scope s(r_, "conditions");
      const Json& list = r_.Array(j["conditions"]);
      for (size_t i = 0; i < list.size(); ++i) {
        Reader::Scope e(r_, i);
        t.conditions.push_back(Condition(list[i]));
      }
    }
    // With neither, the transition would hold at every step and its source state would be left at
    // once.
    if (t.conditions.empty() && !t.hasExitTime) {
      r_.Fail("a transition needs \"conditions\" or an \"exitTime\"");
    }
    return t;
  }

  // Looks the parameter up first, since its type decides which modes are allowed and whether a
  // value is needed.
  AnimCondition Condition(const Json& j) {
    r_.ExpectObject(j, {"parameter", "mode", "value"});
    AnimCondition c;
    AnimParamType type;
    {
      if (!j.contains("parameter")) r_.Fail("expected a \"parameter\"");
      Reader::Scope s(r_, "parameter");
      const std::string name = r_.Name(j["parameter"]);
      c.parameter = c_.FindParameter(name);
      if (c.parameter < 0) r_.Fail(Cat("no parameter \"", name, "\""));
      type = c_.parameters[static_cast<size_t>(c.parameter)].type;
    }
    static const std::map<std::string, AnimCondMode, std::less<>> modes = {
        {"equals", AnimCondMode::Equals},   {"notEquals", AnimCondMode::NotEquals},
        {"greater", AnimCondMode::Greater}, {"less", AnimCondMode::Less},
        {"true", AnimCondMode::True},       {"false", AnimCondMode::False},
        {"trigger", AnimCondMode::Trigger}};
    // The mode when none is given: equals for an int, true for a bool, trigger for a trigger.
    c.mode = type == AnimParamType::Int    ? AnimCondMode::Equals
             : type == AnimParamType::Bool ? AnimCondMode::True
                                           : AnimCondMode::Trigger;
    if (j.contains("mode")) {
      Reader::Scope s(r_, "mode");
      c.mode = Lookup(r_, modes, j["mode"], "mode");
      const bool intMode = c.mode == AnimCondMode::Equals || c.mode == AnimCondMode::NotEquals ||
                           c.mode == AnimCondMode::Greater || c.mode == AnimCondMode::Less;
      const bool boolMode = c.mode == AnimCondMode::True || c.mode == AnimCondMode::False;
      // The animator keeps integers and flags in separate arrays and the mode picks which one is
      // read, so a mismatched mode would test a slot the setters do not touch. A trigger tested
      // with "true" would also not be spent by its transition.
      if ((type == AnimParamType::Int && !intMode) || (type == AnimParamType::Bool && !boolMode) ||
          (type == AnimParamType::Trigger && c.mode != AnimCondMode::Trigger)) {
        r_.Fail(Cat("mode \"", j["mode"].get<std::string>(), "\" does not suit a ",
                    type == AnimParamType::Int    ? "int"
                    : type == AnimParamType::Bool ? "bool"
                                                  : "trigger",
                    " parameter"));
      }
    }
    // Required even with the default mode: an integer condition has nothing to compare with
    // otherwise.
    if (type == AnimParamType::Int) {
      if (!j.contains("value")) r_.Fail("expected a \"value\"");
      Reader::Scope s(r_, "value");
      c.value = r_.Integer(j["value"]);
    } else if (j.contains("value")) {
      Reader::Scope s(r_, "value");
      r_.Fail("only integer conditions take a value");
    }
    return c;
  }

  Reader& r_;
  AnimatorController& c_;
};

struct Cache {
  std::map<std::string, std::shared_ptr<const AnimatorController>> byFile;  // nullptr: failed
};
// The static initialiser runs once, so the clearing function is registered on first use of the
// cache and not again on later calls.
Cache& TheCache() {
  static Cache cache;
  static const bool reset = ResetWhenEnginesEnd(&ClearAnimatorControllerCache);
  (void)reset;
  return cache;
}

}  // namespace

// Neither caches nor logs failures: exceptions pass to the caller, and the partly filled
// controller is released on the way out.
std::shared_ptr<AnimatorController> ParseAnimatorController(const Json& data, const std::string& file) {
  auto c = std::make_shared<AnimatorController>();
  c->file = file;
  Reader reader(file);
  Parser parser(reader, *c);
  parser.Root(data);
  return c;
}

std::shared_ptr<const AnimatorController> LoadAnimatorController(const Engine& engine,
                                                                 const std::string& name) {
  // For "Shutter" this is "anim/Shutter.json". It is used to read the file, `shown` appears in
  // messages, and `full` is the cache key, so the same name under another data directory gets its
  // own entry.
  const std::string rel = "anim/" + name + ".json";
  const std::string shown = SceneLoader::DisplayPath(engine, rel);
  const std::string full = engine.dataDir() + "/" + rel;
  // Main thread only, like all game logic. Failures are kept too, so a bad file is reported
  // once however many objects use it.
  Cache& cache = TheCache();
  // A null entry is a hit as well: a file that failed is not tried again until the cache is
  // cleared.
  if (auto it = cache.byFile.find(full); it != cache.byFile.end()) return it->second;
  // Stays null when either handler below runs, and is stored like that.
  std::shared_ptr<const AnimatorController> result;
  try {
    // Scene data names the file; it must stay inside data/anim/.
    if (!SceneLoader::IsSafeName(name)) throw LoadError(Cat(shown, ": bad controller name \"", name, "\""));
    result = ParseAnimatorController(SceneLoader::ReadDataJson(engine, rel), shown);
  } catch (const LoadError& err) {
    LogError("ANIM", err.what());
  } catch (const Json::exception& err) {
    // Every value is type-checked before use; this last guard keeps a slip to one line.
    LogError("ANIM", Cat(shown, ": unexpected JSON (", err.what(), ")"));
  }
  cache.byFile[full] = result;
  return result;
}

// Drops the cache's own references; an animator that holds a controller keeps it alive. The next
// load reads the file again, and a bad one is reported again.
void ClearAnimatorControllerCache() { TheCache().byFile.clear(); }

}  // namespace hs
