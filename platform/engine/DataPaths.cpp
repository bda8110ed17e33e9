#include "platform/engine/DataPaths.h"

#include "platform/engine/Log.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

// The build compiles these into this file alone (see platform/os/CMakeLists.txt).
#ifndef HS_BUILD_TREE
#define HS_BUILD_TREE ""
#endif
#ifndef HS_SOURCE_DATA
#define HS_SOURCE_DATA ""
#endif
#ifndef HS_BUILD_DATA
#define HS_BUILD_DATA ""
#endif
#ifndef HS_INSTALLED_DATA_RELATIVE
#define HS_INSTALLED_DATA_RELATIVE "../share/heartstrings"
#endif

namespace hs {

namespace fs = std::filesystem;

namespace {

bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

/// Why `folder` does not hold the shipped data, or "" when it does.
std::string ShippedDataFault(const fs::path& folder) {
  if (!IsFolder(folder)) return Exists(folder) ? "not a folder" : "no such folder";
  std::string missing;
  for (const std::string& entry : RequiredDataEntries()) {
    if (Exists(folder / entry)) continue;
    missing += missing.empty() ? "missing " : ", ";
    missing += entry;
  }
  return missing;
}

/// Why `folder` does not hold the data the build makes, or "" when it does.
std::string GeneratedDataFault(const fs::path& folder) {
  const fs::path index = folder / kGeneratedIndex;
  std::ifstream in(index);
  if (!in) return Cat("no ", kGeneratedIndex);
  const fs::path audio = index.parent_path();
  int names = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    ++names;
    // The index only ever names plain files beside it.
    if (line.find('/') != std::string::npos || line.find("..") != std::string::npos) {
      return Cat(kGeneratedIndex, " names \"", line, "\"");
    }
    if (!Exists(audio / line)) return Cat("missing audio/", line);
  }
  if (names == 0) return Cat(kGeneratedIndex, " is empty");
  return "";
}

/// True when `inner` is `outer` or lies below it (both resolved through links first).
bool IsInside(const fs::path& inner, const fs::path& outer) {
  if (inner.empty() || outer.empty()) return false;
  std::error_code ec;
  const fs::path a = fs::weakly_canonical(inner, ec);
  if (ec) return false;
  const fs::path b = fs::weakly_canonical(outer, ec);
  if (ec) return false;
  auto ai = a.begin();
  for (const fs::path& part : b) {
    if (part.empty()) continue;  // a trailing separator
    if (ai == a.end() || *ai != part) return false;
    ++ai;
  }
  return true;
}

fs::path Absolute(const fs::path& p) {
  if (p.empty()) return p;
  std::error_code ec;
  fs::path a = fs::absolute(p, ec);
  return ec ? p : a.lexically_normal();
}

}  // namespace

const std::vector<std::string>& RequiredDataEntries() {
  // The folders the engine reads and the one file the mixer cannot do without.
  static const std::vector<std::string> entries = {
      "scenes/", "prefabs/", "art/", "anim/", "resources/", "settings/", "audio/MainMixer.json"};
  return entries;
}

DataSearch DataSearch::FromProcess(const fs::path& option,
                                   const std::function<const char*(const char*)>& env) {
  DataSearch s;
  s.option = Absolute(option);
  const char* variable = env ? env("HEARTSTRINGS_ASSETS") : std::getenv("HEARTSTRINGS_ASSETS");
  if (variable && *variable) s.environment = Absolute(variable);
  std::error_code ec;
  s.executable = fs::read_symlink("/proc/self/exe", ec);
  if (ec) s.executable.clear();
  s.installedRelative = HS_INSTALLED_DATA_RELATIVE;
  s.buildTree = HS_BUILD_TREE;
  s.sourceData = HS_SOURCE_DATA;
  s.buildData = HS_BUILD_DATA;
  return s;
}

DataResolution ResolveDataPaths(const DataSearch& search) {
  const bool inBuildTree = IsInside(search.executable, search.buildTree);
  std::vector<std::string> tried;

  // A candidate wins when it holds the shipped data and the generated data is found: in the
  // folder itself (an installed or copied game) or in the build tree (a development build).
  auto attempt = [&](const std::string& what, const fs::path& folder,
                     const std::string& from) -> std::optional<DataPaths> {
    const fs::path dir = Absolute(folder);
    if (std::string fault = ShippedDataFault(dir); !fault.empty()) {
      tried.push_back(Cat(what, " ", dir.string(), " (", fault, ")"));
      return std::nullopt;
    }
    const std::string own = GeneratedDataFault(dir);
    if (own.empty()) return DataPaths{dir, dir, from};
    if (!inBuildTree) {
      tried.push_back(Cat(what, " ", dir.string(), " (its sound clips are missing: ", own, ")"));
      return std::nullopt;
    }
    const fs::path built = Absolute(search.buildData);
    const std::string fault = GeneratedDataFault(built);
    if (fault.empty()) return DataPaths{dir, built, from};
    tried.push_back(Cat(what, " ", dir.string(), " (its sound clips are missing: ", fault, " in ",
                        built.string(), "; build the \"sounds\" target)"));
    return std::nullopt;
  };
  auto fail = [&] {
    std::string line = "no usable game data; tried ";
    for (size_t i = 0; i < tried.size(); ++i) line += (i ? "; " : "") + tried[i];
    line += ". Give the data folder with --assets DIR or HEARTSTRINGS_ASSETS, or reinstall the game.";
    return DataResolution{std::nullopt, line};
  };

  // A folder the user named is the only one tried.
  if (!search.option.empty()) {
    if (auto p = attempt("--assets", search.option, "--assets")) return {p, ""};
    return fail();
  }
  if (!search.environment.empty()) {
    if (auto p = attempt("HEARTSTRINGS_ASSETS", search.environment, "HEARTSTRINGS_ASSETS")) return {p, ""};
    return fail();
  }

  if (search.executable.empty()) {
    tried.push_back("the installed data (this program's own file is unknown)");
  } else {
    const fs::path installed =
        (search.executable.parent_path() / search.installedRelative).lexically_normal();
    if (auto p = attempt("the installed data", installed, "installed")) return {p, ""};
  }

  if (search.sourceData.empty()) {
    // A build without a source tree to fall back on (nothing compiled in): nothing to say.
  } else if (!inBuildTree) {
    tried.push_back(Cat("the development data ", search.sourceData.string(),
                        " (this program is not in its build tree ", search.buildTree.string(), ")"));
  } else if (auto p = attempt("the development data", search.sourceData, "development build")) {
    return {p, ""};
  }
  return fail();
}

namespace {

std::optional<DataPaths>& Chosen() {
  static std::optional<DataPaths> chosen;
  return chosen;
}

}  // namespace

const DataPaths& GameDataPaths() {
  auto& chosen = Chosen();
  if (!chosen) {
    DataResolution r = ResolveDataPaths(DataSearch::FromProcess());
    if (!r.paths) LogError("DATA", r.error);
    chosen = r.paths.value_or(DataPaths{});
  }
  return *chosen;
}

void SetGameDataPaths(DataPaths paths) { Chosen() = std::move(paths); }

}  // namespace hs
