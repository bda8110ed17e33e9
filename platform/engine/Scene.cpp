/*
 * Holds root objects by unique ownership and turns load and unload requests into queued work. The
 * request methods only append to pending_ and hand back a shared operation; ProcessFrameEnd later
 * drains the queue, running CompleteLoad or BeginUnload and marking operations done. LoadSceneNow
 * and UnloadEverything skip the queue and act at once. The persistent scene is kept outside
 * scenes_, so name lookups, LoadedScenes and single-mode loads do not touch it. Destroying objects
 * can call back into the manager, so several loops work on copies or re-read their container.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneLoader.h"

#include <algorithm>

namespace hs {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

// For "Canvas/WinMenu", first is "Canvas" and the root searches its children for "WinMenu". Root
// names may repeat: when one match lacks the rest of the path, the next root is tried.
GameObject* Scene::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& r : roots_) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    if (GameObject* o = r->Find(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

void Scene::AddRoot(std::unique_ptr<GameObject> object) {
  object->scene_ = this;
  object->parent_ = nullptr;
  roots_.push_back(std::move(object));
}

// Ownership passes to the caller; nullptr means the object is not a root here. The pointer is
// moved out before the erase, so the object outlives its slot.
std::unique_ptr<GameObject> Scene::RemoveRoot(GameObject* object) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it) {
    if (it->get() == object) {
      auto owned = std::move(*it);
      roots_.erase(it);
      return owned;
    }
  }
  return nullptr;
}

SceneManager::SceneManager(Engine& engine) : engine_(engine) {
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", 0);
  persistent_->loaded_ = true;
}

SceneManager::~SceneManager() { UnloadEverything(); }

std::shared_ptr<AsyncOperation> SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = name;
  pending_.push_back(Pending{Pending::Load, name, mode, false, 0, op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = name;
  // One frame left: the first ProcessFrameEnd lowers it to 0 and reports 0.9, the second completes
  // the load.
  pending_.push_back(Pending{Pending::Load, name, mode, true, 1, op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  Scene* s = GetSceneByName(name);
  if (!s || s->unloading_) {
    LogError("SCENE", Cat("cannot unload \"", name, "\": it is not loaded"));
    return nullptr;
  }
  // Set at request time, so IsLoaded turns false and a second unload is refused, though
  // GetSceneByName still finds the scene until it is destroyed.
  s->unloading_ = true;
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = name;
  pending_.push_back(Pending{Pending::Unload, name, LoadSceneMode::Additive, true, 0, op});
  return op;
}

bool SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
  Pending p{Pending::Load, name, mode, false, 0, std::make_shared<AsyncOperation>()};
  CompleteLoad(p);
  return p.op->succeeded();
}

bool SceneManager::SetActiveScene(Scene* scene) {
  if (!scene || !scene->loaded_ || scene == persistent_.get()) return false;
  active_ = scene;
  return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
  for (const auto& s : scenes_) {
    if (s->name_ == name && s->loaded_) return s.get();
  }
  return nullptr;
}

bool SceneManager::IsLoaded(std::string_view name) const {
  const Scene* s = GetSceneByName(name);
  return s && !s->unloading_;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_) {
    if (s->loaded_) out.push_back(s.get());
  }
  return out;
}

Scene* SceneManager::CreateScene(const std::string& name) {
  scenes_.push_back(std::make_unique<Scene>(name, nextId_++));
  Scene* s = scenes_.back().get();
  s->loaded_ = true;
  if (!active_) active_ = s;
  return s;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object->root();
  if (root->scene() == persistent_.get()) return;
  auto owned = root->DetachFromParent();
  if (!owned) return;
  // AddRoot sets the scene pointer of the root alone; the children need this recursive pass.
  root->SetSceneRecursive(persistent_.get());
  persistent_->AddRoot(std::move(owned));
}

void SceneManager::CompleteLoad(Pending& p) {
  if (p.mode == LoadSceneMode::Single) {
    // LoadedScenes returns a copy, which matters because BeginUnload erases from scenes_.
    for (Scene* s : LoadedScenes()) BeginUnload(s, nullptr);
  }
  auto scene = std::make_unique<Scene>(p.name, nextId_++);
  // The scene joins scenes_ only once built, so a failed build is discarded with the local
  // pointer.
  if (!SceneLoader::BuildScene(engine_, *scene, p.name)) {
    p.op->succeeded_ = false;
    p.op->done_ = true;
    return;
  }
  Scene* raw = scene.get();
  scenes_.push_back(std::move(scene));
  raw->loaded_ = true;
  if (!active_ || p.mode == LoadSceneMode::Single) active_ = raw;
  EventLog::Emit("scene_loaded", {{"scene", p.name}, {"mode", p.mode == LoadSceneMode::Single ? "single" : "additive"}});
  // The scene is registered, loaded and possibly active by now, so code run as objects go live can
  // find it.
  GameObject::GoLiveTogether(raw->GetRootGameObjects());
  p.op->done_ = true;
}

void SceneManager::BeginUnload(Scene* scene, const std::shared_ptr<AsyncOperation>& op) {
  scene->unloading_ = true;
  // Destroy roots one by one: a callback may destroy or create other roots.
  while (!scene->roots_.empty()) engine_.DestroyImmediate(scene->roots_.back().get());
  scene->loaded_ = false;
  // Copied because the erase below frees the scene, and the event still needs its name.
  const std::string name = scene->name_;
  if (active_ == scene) {
    active_ = nullptr;
    for (auto& s : scenes_) {
      if (s.get() != scene && s->loaded_) {
        active_ = s.get();
        break;
      }
    }
  }
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == scene; });
  if (it != scenes_.end()) scenes_.erase(it);
  EventLog::Emit("scene_unloaded", {{"scene", name}});
  if (op) unloading_.push_back({nullptr, op});
}

void SceneManager::FinishUnloads() {
  for (auto& u : unloading_) u.op->done_ = true;
  unloading_.clear();
}

void SceneManager::ProcessFrameEnd() {
  // Unloads begun last frame report done now: "a frame or more later".
  FinishUnloads();
  // Taken out first, so callbacks can append to pending_ without disturbing this loop.
  auto work = std::move(pending_);
  pending_.clear();
  std::vector<Pending> later;
  for (auto& p : work) {
    if (p.kind == Pending::Unload) {
      if (Scene* s = GetSceneByName(p.name)) {
        BeginUnload(s, p.op);
      } else {
        // An earlier single-mode load in the same batch may already have removed the scene; the
        // request then just finishes.
        p.op->done_ = true;
      }
      continue;
    }
    if (p.async && p.framesLeft-- > 0) {
      p.op->progress_ = 0.9f;
      later.push_back(std::move(p));
      continue;
    }
    CompleteLoad(p);
  }
  // Requests made by callbacks during this processing wait for the next frame.
  for (auto& p : pending_) later.push_back(std::move(p));
  // Postponed loads come before newer requests, keeping the order in which they were asked for.
  pending_ = std::move(later);
}

void SceneManager::UnloadEverything() {
  for (Scene* s : LoadedScenes()) BeginUnload(s, nullptr);
  while (!persistent_->roots_.empty()) engine_.DestroyImmediate(persistent_->roots_.back().get());
  FinishUnloads();
  // Cleared last, which also drops requests queued by callbacks during the teardown.
  pending_.clear();
}

}  // namespace hs
