/*
 * Keeps the program's settings as one JSON tree of sections, answers "section/key" lookups in it,
 * and turns between layer names, layer numbers and bit masks. Loading starts from an empty tree,
 * adds the section files and then merges an override file over them; later patches take the same
 * checked merge. Engine values that break a rule in the table are logged and dropped before they
 * reach the tree, so a typed reader falls back to its caller's default. Whatever changes the tree
 * also raises a counter by which readers can tell that a kept value is stale. The layer names live
 * in a list of their own, refreshed from the tree after a load or merge.
 */
#include "platform/engine/Settings.h"

#include "platform/engine/JsonReader.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/ProcessState.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <vector>

namespace hs {

namespace {
// Counts every change of the settings, so readers on a hot path may keep what they read.
unsigned long long generation = 1;
nlohmann::json& Root() {
  static nlohmann::json root = nlohmann::json::object();
  // The callback empties the tree and raises the counter too, so a value cached under one engine
  // does not pass as current under the next. Being a static, it is handed over once, on first use.
  static const bool reset = ResetWhenEnginesEnd([] {
    Root() = nlohmann::json::object();
    ++generation;
  });
  (void)reset;
  return root;
}
std::vector<std::string>& LayerNames() {
  static std::vector<std::string> names{"Default"};
  static const bool reset = ResetWhenEnginesEnd([] { LayerNames() = {"Default"}; });
  (void)reset;
  return names;
}
// Copies the layer list from the tree into the table that Layers reads. With no list, or an empty
// one, the names already there stay, so there is still a layer 0.
void RefreshLayers() {
  const auto& layers = Settings::Get("physics/layers");
  if (!layers.is_array()) return;
  std::vector<std::string> names;
  // An entry's position is its layer number, so one that is not a string becomes an empty name
  // rather than being skipped, which would shift every layer after it.
  for (const auto& l : layers) names.push_back(l.is_string() ? l.get<std::string>() : std::string());
  if (!names.empty()) Layers::SetNames(std::move(names));
}
bool ReadSettingsFile(const std::string& path, nlohmann::json& out) {
  std::string error;
  if (!ReadJsonFile(path, out, &error)) {
    LogError("SETTINGS", Cat(path, ": ", error));
    return false;
  }
  return true;
}

// What the engine's own settings must look like. A value that breaks its rule is refused with
// one line and dropped, so the default in code holds, exactly as for a missing key. Sections the
// engine does not know (the services') are their readers' business.
enum class Kind { Bool, String, Colour, Number, Whole, Pair, Names, List };
// The meaning of lo and hi depends on the kind: limits of the value for Number and Whole, of both
// elements for Pair, and of the entry count for Names and List. The other kinds ignore them.
struct Rule {
  std::string_view path;  ///< "section/key"
  Kind kind;
  double lo = 0.0;
  double hi = 0.0;
};
constexpr Rule kRules[] = {
    {"display/title", Kind::String},
    {"display/aspect", Kind::Pair, 0.001, 1.0e6},
    {"display/keepAspect", Kind::Bool},
    {"display/barColor", Kind::Colour},
    {"display/vsync", Kind::Bool},
    {"display/defaultDpi", Kind::Number, 1.0, 10000.0},
    {"display/fullscreenKey", Kind::String},
    {"display/artCacheMegabytes", Kind::Whole, 1.0, 65536.0},
    {"display/idleAfterSeconds", Kind::Number, 0.0, 86400.0},
    {"display/idleFramesPerSecond", Kind::Number, 0.0, 1000.0},
    {"physics/layers", Kind::Names, 1.0, 32.0},
    {"physics/gravity", Kind::Pair, -1000.0, 1000.0},
    {"physics/fixedTimestep", Kind::Number, 0.0001, 0.1},
    {"physics/velocityIterations", Kind::Whole, 1.0, 500.0},
    {"physics/positionIterations", Kind::Whole, 1.0, 500.0},
    {"physics/queriesHitTriggers", Kind::Bool},
    {"physics/queriesStartInColliders", Kind::Bool},
    {"physics/interpolate", Kind::Bool},
    {"physics/ignoreLayerCollisions", Kind::List, 0.0, 1024.0},
    {"input/swipeThreshold", Kind::Number, 0.0, 100000.0},
    {"input/touchSupported", Kind::Bool},
};

/// Empty when `v` keeps `rule`, otherwise what was expected.
std::string Check(const Rule& rule, const nlohmann::json& v) {
  std::string expected;
  double d = 0.0;
  long long n = 0;
  switch (rule.kind) {
    case Kind::Bool:
      return v.is_boolean() ? "" : "expected true or false";
    case Kind::String:
      return v.is_string() ? "" : "expected a string";
    case Kind::Colour:
      return v.is_string() && Color::Parse(v.get<std::string>()) ? "" : "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
    case Kind::Number:
      return JsonToNumber(v, rule.lo, rule.hi, d, expected) ? "" : expected;
    case Kind::Whole:
      return JsonToInteger(v, static_cast<long long>(rule.lo), static_cast<long long>(rule.hi), n, expected) ? ""
                                                                                                             : expected;
    case Kind::Pair: {
      // One message serves both a wrong shape and an element out of range, so the text left in
      // `expected` by the number check is not used here.
      const std::string want = Cat("expected [x, y] with numbers from ", rule.lo, " to ", rule.hi);
      if (!v.is_array() || v.size() != 2) return want;
      for (const auto& e : v) {
        if (!JsonToNumber(e, rule.lo, rule.hi, d, expected)) return want;
      }
      return "";
    }
    case Kind::Names: {
      const std::string want = Cat("expected a list of ", rule.lo, " to ", rule.hi, " names");
      // The limits count names: with 1 to 32, an empty list and one of 33 are both refused. 32 is
      // also as many layers as a GetMask result has bits.
      if (!v.is_array() || v.size() < rule.lo || v.size() > rule.hi) return want;
      for (const auto& e : v) {
        if (!e.is_string()) return want;
      }
      return "";
    }
    case Kind::List:
      // Only the type and length are checked; the entries themselves are left to whoever reads the
      // list.
      return v.is_array() && v.size() <= rule.hi ? "" : Cat("expected a list of at most ", rule.hi, " entries");
  }
  return "";
}

/// Refuses the engine settings of one section that break their rules (a null stays: in a patch
/// it removes the key).
void CheckSection(const std::string& section, nlohmann::json& values, const std::string& file) {
  for (const Rule& rule : kRules) {
    // "physics/gravity" splits at 7 into the section "physics" and the key "gravity".
    const size_t slash = rule.path.find('/');
    if (rule.path.substr(0, slash) != section) continue;
    const std::string key(rule.path.substr(slash + 1));
    auto it = values.find(key);
    if (it == values.end() || it->is_null()) continue;
    const std::string expected = Check(rule, *it);
    if (expected.empty()) continue;
    // A section's own file names the key alone, "/gravity" in physics.json, while in an override
    // file the same key reads "/physics/gravity", matching where it stands in each.
    LogError("SETTINGS", Cat(file, ": /", file.ends_with(section + ".json") ? "" : section + "/", key, ": ", expected,
                             "; the default holds"));
    values.erase(it);
  }
}

bool KnownSection(const std::string& section) {
  for (const Rule& rule : kRules) {
    if (rule.path.substr(0, rule.path.find('/')) == section) return true;
  }
  return false;
}

/// Merges a patch of sections over the settings, refusing what breaks the engine's rules.
void MergeChecked(const nlohmann::json& patch, const std::string& file) {
  if (!patch.is_object()) {
    LogError("SETTINGS", Cat(file, ": /: expected an object of sections; nothing of it is used"));
    return;
  }
  // Works on a copy, because refused values are erased and the caller's patch is const.
  nlohmann::json checked = patch;
  std::vector<std::string> refused;
  for (auto it = checked.begin(); it != checked.end(); ++it) {
    if (it->is_object()) {
      CheckSection(it.key(), *it, file);
    } else if (!it->is_null() && KnownSection(it.key())) {
      LogError("SETTINGS", Cat(file, ": /", it.key(), ": expected an object; the section stays as it was"));
      refused.push_back(it.key());
    }
  }
  // Erased after the loop, since erasing inside it would invalidate the iterator. Left in, a plain
  // value would replace the whole section in the merge.
  for (const auto& key : refused) checked.erase(key);
  // Merge patch semantics: objects merge key by key, a null removes its key or section, and
  // anything else, arrays included, replaces the old value whole.
  Root().merge_patch(checked);
  ++generation;
}

}  // namespace

// The result speaks for the override file only: a section file that cannot be used is logged and
// skipped, and the load still returns true.
bool Settings::Load(const std::string& dataDir, const std::string& overrideFile) {
  namespace fs = std::filesystem;
  Root() = nlohmann::json::object();
  ++generation;
  std::error_code ec;
  std::vector<fs::path> files;
  // With the error code overload a missing folder gives an empty range instead of an exception, so
  // the tree simply stays empty.
  for (const auto& entry : fs::directory_iterator(fs::path(dataDir) / "settings", ec)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes the files load, and their errors appear, in the
  // same order on each run.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    nlohmann::json j;
    if (!ReadSettingsFile(f.string(), j)) continue;
    if (!j.is_object()) {
      LogError("SETTINGS", Cat(f.string(), ": /: expected an object; its defaults hold"));
      continue;
    }
    CheckSection(f.stem().string(), j, f.string());
    // The file's stem is the section name: display.json becomes "display".
    Root()[f.stem().string()] = std::move(j);
    ++generation;
  }
  bool ok = true;
  if (!overrideFile.empty()) {
    nlohmann::json j;
    ok = ReadSettingsFile(overrideFile, j);
    if (ok && !j.is_object()) {
      LogError("SETTINGS", Cat(overrideFile, ": /: expected an object of sections; nothing of it is used"));
      ok = false;
    }
    if (ok) MergeChecked(j, overrideFile);
  }
  // Must follow the override, which may replace the layer list.
  RefreshLayers();
  return ok;
}

void Settings::Merge(const nlohmann::json& patch) {
  MergeChecked(patch, "settings");
  RefreshLayers();
}

void Settings::Clear() {
  Root() = nlohmann::json::object();
  ++generation;
}

// Starts at 1, so a reader that begins with 0 as its remembered generation reads on first use.
unsigned long long Settings::Generation() { return generation; }

// Walks the tree one path part at a time: "display/title" looks up "display", moves start to 8,
// then looks up "title" and stops. A missing key, or a step into something that is not an object,
// gives a shared null. The reference points into the live tree, so do not hold it across a load,
// merge or clear.
const nlohmann::json& Settings::Get(std::string_view path) {
  static const nlohmann::json kNull;
  const nlohmann::json* node = &Root();
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string key(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (!node->is_object()) return kNull;
    auto it = node->find(key);
    if (it == node->end()) return kNull;
    node = &*it;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return *node;
}

std::string Settings::GetString(std::string_view path, const std::string& fallback) {
  const auto& v = Get(path);
  return v.is_string() ? v.get<std::string>() : fallback;
}

// Integers and fractions both count as numbers; a number written as a string gives the fallback.
double Settings::GetNumber(std::string_view path, double fallback) {
  const auto& v = Get(path);
  return v.is_number() ? v.get<double>() : fallback;
}

bool Settings::GetBool(std::string_view path, bool fallback) {
  const auto& v = Get(path);
  return v.is_boolean() ? v.get<bool>() : fallback;
}

void Layers::SetNames(std::vector<std::string> names) { LayerNames() = std::move(names); }

// The first match wins if a name occurs twice; -1 means there is no such layer.
int Layers::NameToLayer(std::string_view name) {
  const auto& names = LayerNames();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

std::string Layers::LayerToName(int layer) {
  const auto& names = LayerNames();
  return layer >= 0 && layer < static_cast<int>(names.size()) ? names[static_cast<size_t>(layer)] : std::string();
}

int Layers::Count() { return static_cast<int>(LayerNames().size()); }

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (auto n : names) {
    const int l = NameToLayer(n);
    // Unknown names add nothing, and the upper bound keeps the shift within 32 bits. Names on
    // layers 0 and 3 give 1 | 8 = 9.
    if (l >= 0 && l < 32) mask |= 1u << l;
  }
  return mask;
}

}  // namespace hs
