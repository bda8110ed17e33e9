#include "platform/engine/Settings.h"

#include "platform/engine/Log.h"
#include "platform/engine/ProcessState.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace hs {

namespace {
nlohmann::json& Root() {
  static nlohmann::json root = nlohmann::json::object();
  static const bool reset = ResetWhenEnginesEnd([] { Root() = nlohmann::json::object(); });
  (void)reset;
  return root;
}
std::vector<std::string>& LayerNames() {
  static std::vector<std::string> names{"Default"};
  static const bool reset = ResetWhenEnginesEnd([] { LayerNames() = {"Default"}; });
  (void)reset;
  return names;
}
void RefreshLayers() {
  const auto& layers = Settings::Get("physics/layers");
  if (!layers.is_array()) return;
  std::vector<std::string> names;
  for (const auto& l : layers) names.push_back(l.is_string() ? l.get<std::string>() : std::string());
  if (!names.empty()) Layers::SetNames(std::move(names));
}
bool ReadJsonFile(const std::string& path, nlohmann::json& out) {
  std::ifstream in(path);
  if (!in) {
    LogError("SETTINGS", Cat(path, ": cannot be read"));
    return false;
  }
  try {
    out = nlohmann::json::parse(in);
    return true;
  } catch (const nlohmann::json::exception& e) {
    LogError("SETTINGS", Cat(path, ": malformed JSON: ", e.what()));
    return false;
  }
}
}  // namespace

bool Settings::Load(const std::string& dataDir, const std::string& overrideFile) {
  namespace fs = std::filesystem;
  Root() = nlohmann::json::object();
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(dataDir) / "settings", ec)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    nlohmann::json j;
    if (ReadJsonFile(f.string(), j)) Root()[f.stem().string()] = std::move(j);
  }
  bool ok = true;
  if (!overrideFile.empty()) {
    nlohmann::json j;
    ok = ReadJsonFile(overrideFile, j) && j.is_object();
    if (ok) Root().merge_patch(j);
  }
  RefreshLayers();
  return ok;
}

void Settings::Merge(const nlohmann::json& patch) {
  Root().merge_patch(patch);
  RefreshLayers();
}

void Settings::Clear() { Root() = nlohmann::json::object(); }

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

double Settings::GetNumber(std::string_view path, double fallback) {
  const auto& v = Get(path);
  return v.is_number() ? v.get<double>() : fallback;
}

bool Settings::GetBool(std::string_view path, bool fallback) {
  const auto& v = Get(path);
  return v.is_boolean() ? v.get<bool>() : fallback;
}

void Layers::SetNames(std::vector<std::string> names) { LayerNames() = std::move(names); }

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
    if (l >= 0 && l < 32) mask |= 1u << l;
  }
  return mask;
}

}  // namespace hs
