// Settings that are configuration: every data/settings/<name>.json is one section, and a file
// given on the command line (--settings FILE) is merged over them, so ids, keys and addresses
// never live in code.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace hs {

class Settings final {
 public:
  /// Reads every section from `dataDir`/settings, then merges `overrideFile` (if not empty) over
  /// them. A malformed file logs one line and is skipped. Returns false when the override failed.
  static bool Load(const std::string& dataDir, const std::string& overrideFile = {});
  /// Merges a JSON object over the current settings (tests, the command line).
  static void Merge(const nlohmann::json& patch);
  /// The value at a "section/key/…" path, or null.
  static const nlohmann::json& Get(std::string_view path);
  static std::string GetString(std::string_view path, const std::string& fallback = {});
  static double GetNumber(std::string_view path, double fallback = 0.0);
  static bool GetBool(std::string_view path, bool fallback = false);
  static void Clear();
  /// Changes whenever the settings change (a load, a merge, a clear): a value read while it
  /// stays the same is still the value.
  static unsigned long long Generation();
};

/// Layer names, from the "layers" list of the physics settings (index = layer number).
class Layers final {
 public:
  static void SetNames(std::vector<std::string> names);
  /// The layer number, or -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  static int Count();
  /// Bit mask of the named layers (unknown names are ignored).
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace hs
