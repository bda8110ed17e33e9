// Scene and prefab files to objects. A scene is {"objects": [...]}; an object is
//   {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"}
// and a prefab instance is {"prefab": "Blob", ...overrides}: plain values replace the prefab's,
// components merge by type (in order of appearance), children merge by name. See
// docs/scene-format.md.
#pragma once

#include "platform/engine/Math.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace hs {

class Engine;
class GameObject;
class Scene;

class SceneLoader final {
 public:
  /// Builds the objects of data/scenes/<name>.json into `scene` and resolves references; the
  /// objects are not live yet (no Awake). False, with one log line, on a missing or malformed file.
  /// The scene's read and expanded data is kept for the next load of it (a level restarted).
  static bool BuildScene(Engine& engine, Scene& scene, const std::string& name);
  /// Creates a prefab instance, live, at a world position. nullptr and one log line on failure.
  static GameObject* InstantiatePrefab(Engine& engine, const std::string& prefab, Vec2 position, float rotation,
                                       GameObject* parent);
  /// Creates objects from expanded object data (a template's source), live.
  static GameObject* InstantiateData(Engine& engine, const nlohmann::json& data, const std::string& name,
                                     Vec2 position, float rotation, GameObject* parent);
  /// True when data/prefabs/<name>.json exists.
  static bool PrefabExists(const Engine& engine, const std::string& name);
  /// Reads a scene file with every prefab instance expanded (tools use this). On failure, nothing
  /// and `error` holds the one-line message.
  static std::optional<nlohmann::json> ReadScene(const Engine& engine, const std::string& name, std::string* error);
  /// Starts reading and expanding data/scenes/<name>.json on a worker thread, so that a later
  /// ReadScene or BuildScene of it finds the data ready (waiting for the worker if it is not done).
  /// The result is the same as without: a failure there is read and reported again by the load.
  static void PrepareScene(Engine& engine, const std::string& name);
  /// The same for one prefab: its root object with every nested instance expanded.
  static std::optional<nlohmann::json> ReadPrefab(const Engine& engine, const std::string& name, std::string* error);
  /// Forgets parsed prefabs, scenes kept from earlier loads and scenes read ahead. Loads notice
  /// changed files without it (a kept scene is used only while its file holds the same bytes
  /// and its prefab files are unchanged); this frees the memory, or starts over for a test.
  static void ClearCache();
  /// The path of data/scenes/<name>.json for this engine.
  static std::string ScenePath(const Engine& engine, const std::string& name);
  /// A scene or prefab name is a plain file name: no folders, no "..".
  static bool IsSafeName(const std::string& name);
  /// How a data file is named in messages: "data/anim/X.json" when the data folder is the game's
  /// own (or a fixture's ".../data"), so lines read the same wherever the program runs.
  static std::string DisplayPath(const Engine& engine, const std::string& relative);
  /// Reads and parses dataDir/relative; throws LoadError with one line ("…: malformed JSON at
  /// line 3, column 7", "…: file not found").
  static nlohmann::json ReadDataJson(const Engine& engine, const std::string& relative);
};

}  // namespace hs
