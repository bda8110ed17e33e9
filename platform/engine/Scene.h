// Scenes and the scene manager. A scene is a named set of root objects loaded from
// data/scenes/<Name>.json. Loads and unloads asked for during a frame complete at the end of
// that frame (synchronous) or a frame or more later (asynchronous, with a pollable request).
#pragma once

#include "platform/engine/GameObject.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

class Engine;

class Scene final {
 public:
  Scene(std::string name, int id) : name_(std::move(name)), id_(id) {}

  const std::string& name() const { return name_; }
  int id() const { return id_; }
  bool isLoaded() const { return loaded_; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  /// Root objects, as plain pointers (handy for iteration while the list may change).
  std::vector<GameObject*> GetRootGameObjects() const;
  /// Finds an object by path from this scene's roots ("Canvas/WinMenu").
  GameObject* Find(std::string_view path) const;

 private:
  friend class Engine;
  friend class SceneManager;
  friend class GameObject;
  friend struct SceneLoaderAccess;
  void AddRoot(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> RemoveRoot(GameObject* object);

  std::string name_;
  int id_;
  bool loaded_ = false;
  bool unloading_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

enum class LoadSceneMode { Single, Additive };

/// A pollable load or unload request.
class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : progress_; }
  /// False when the scene could not be loaded (missing or malformed file); isDone is still set.
  bool succeeded() const { return succeeded_; }
  const std::string& sceneName() const { return sceneName_; }

 private:
  friend class SceneManager;
  bool done_ = false;
  bool succeeded_ = true;
  float progress_ = 0.0f;
  std::string sceneName_;
};

class SceneManager final {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  /// Loads a scene; the load completes at the end of this frame. Returns the request.
  std::shared_ptr<AsyncOperation> LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  /// Loads a scene over a frame or more; poll the request's isDone.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                 LoadSceneMode mode = LoadSceneMode::Additive);
  /// Unloads a loaded scene by name; its objects are destroyed at the end of the frame and the
  /// request is done on the frame after. nullptr when no such scene is loaded.
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
  /// Loads a scene at once (tests and tools); false on a missing or malformed file.
  bool LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Additive);

  Scene* GetActiveScene() const { return active_; }
  /// Makes a loaded scene the one new objects go to; false for an unloaded scene.
  bool SetActiveScene(Scene* scene);
  Scene* GetSceneByName(std::string_view name) const;
  bool IsLoaded(std::string_view name) const;
  /// Loaded scenes in load order (the persistent scene excluded).
  std::vector<Scene*> LoadedScenes() const;
  int sceneCount() const { return static_cast<int>(LoadedScenes().size()); }

  /// The scene of objects that survive scene changes.
  Scene* persistentScene() const { return persistent_.get(); }
  /// Moves a root object (with its children) to the persistent scene.
  void DontDestroyOnLoad(GameObject* object);

  /// Creates an empty loaded scene (for objects made in code, tests and tools).
  Scene* CreateScene(const std::string& name);

  /// Engine hook: completes loads and unloads due this frame.
  void ProcessFrameEnd();
  /// Engine hook: destroys every scene (shutdown).
  void UnloadEverything();

 private:
  struct Pending {
    enum Kind { Load, Unload } kind;
    std::string name;
    LoadSceneMode mode;
    bool async;
    int framesLeft;
    std::shared_ptr<AsyncOperation> op;
  };
  void CompleteLoad(Pending& p);
  void BeginUnload(Scene* scene, const std::shared_ptr<AsyncOperation>& op);
  void FinishUnloads();

  Engine& engine_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  int nextId_ = 1;
  std::vector<Pending> pending_;
  struct Unloading {
    Scene* scene;
    std::shared_ptr<AsyncOperation> op;
  };
  std::vector<Unloading> unloading_;
};

}  // namespace hs
