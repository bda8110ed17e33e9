// Text resources shipped with the game: whole text files by name from data/resources/, for
// example "localisation" (the string table) and "levels" (per-level values). A name maps to
// "<name>.json", or "<name>.txt" when there is no JSON file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hs {

class TextResources final {
 public:
  TextResources() = delete;

  /// Sets the data folder whose "resources" subfolder holds the files (the --data option).
  static void SetRoot(const std::filesystem::path& dataDir);
  /// The data folder in use; the game's (GameDataPaths) until SetRoot is called.
  static const std::filesystem::path& Root();
  /// True for a plain file name: not empty, no "/", "\", "..", or NUL (nothing can leave the folder).
  static bool IsValidName(std::string_view name);
  /// The whole text of the resource (a leading UTF-8 byte order mark dropped), or nothing when the
  /// name is invalid or no file exists; either case logs one "RESOURCES" line naming it.
  static std::optional<std::string> Load(std::string_view name);
};

}  // namespace hs
