// Scene objects: name, tag, layer, activation, a place in the hierarchy, a 2D transform and the
// components that give them behaviour. Objects are owned by their parent, or by their scene.
#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

#include <nlohmann/json_fwd.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace hs {

class Component;
class Engine;
class Scene;

class GameObject final : public Object {
 public:
  /// Use Engine::CreateObject or Engine::Instantiate; objects never live outside a scene.
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  Engine& engine() const { return *engine_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Layer index (see Layers); -1 marks a layer name that was not known when the scene loaded.
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  /// The object's own flag.
  bool activeSelf() const { return activeSelf_; }
  /// True when this object and every parent are active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activates or deactivates; components get OnEnable/OnDisable, deactivation stops their routines.
  void SetActive(bool active);

  // --- hierarchy ---
  GameObject* parent() const { return parent_; }
  /// Moves under a new parent (nullptr: a root of its scene). World pose is kept when asked.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  GameObject* GetChild(size_t i) const { return children_[i].get(); }
  /// Finds a descendant by path relative to this object ("Eyes/Left"); inactive ones included.
  GameObject* Find(std::string_view path) const;
  /// The top of this object's hierarchy.
  GameObject* root();
  Scene* scene() const { return scene_; }
  /// "Canvas/WinMenu/Star1" from the scene root down to this object.
  std::string Path() const;
  bool IsChildOf(const GameObject* ancestor) const;

  // --- transform (2D: position, z for depth, rotation about z in degrees, scale) ---
  Vec2 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec2 p) { localPosition_ = p; }
  float localZ() const { return localZ_; }
  void SetLocalZ(float z) { localZ_ = z; }
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  Vec2 localScale() const { return localScale_; }
  void SetLocalScale(Vec2 s);

  // The world pose is worked out up the hierarchy on every ask (physics asks for every body
  // every step); a child of a root, as most bodies are, takes the short way here, with the same
  // arithmetic as the long one.
  Vec2 position() const {
    if (!parent_) return localPosition_;
    if (!parent_->parent_) return parent_->localPosition_ + parent_->RootVector(localPosition_);
    return parent_->TransformPoint(localPosition_);
  }
  void SetPosition(Vec2 world) {
    if (!parent_) {
      localPosition_ = world;
    } else if (!parent_->parent_) {
      localPosition_ = parent_->RootInverse(world);
    } else {
      localPosition_ = parent_->InverseTransformPoint(world);
    }
  }
  float rotation() const {
    float r = localRotation_;
    for (const GameObject* p = parent_; p; p = p->parent_) r += p->localRotation_;
    return r;
  }
  void SetRotation(float worldDegrees) {
    localRotation_ = parent_ ? worldDegrees - parent_->rotation() : worldDegrees;
  }
  /// Product of all scales up the hierarchy.
  Vec2 lossyScale() const {
    Vec2 s = localScale_;
    for (const GameObject* p = parent_; p; p = p->parent_) s = {s.x * p->localScale_.x, s.y * p->localScale_.y};
    return s;
  }
  /// Local point of this object to world space.
  Vec2 TransformPoint(Vec2 local) const;
  Vec2 InverseTransformPoint(Vec2 world) const;
  /// Local direction to world (rotation and scale, no translation).
  Vec2 TransformVector(Vec2 local) const;

  // --- components ---
  /// Adds a component of a registered type; Awake/OnEnable run at once if the object is active.
  template <typename T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    AttachComponent(std::move(c), typeid(T));
    return raw;
  }
  /// Adds a component by registered type name; nullptr for an unknown name.
  Component* AddComponent(const std::string& typeName);

  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = Cast<T>(c.get())) return t;
    }
    return nullptr;
  }
  /// `c` as a T, or nullptr. A final component type is one exact type: comparing it is much
  /// cheaper than a cast that walks the hierarchy, and lookups run every frame. For a component
  /// on an object the hashes of the two type names settle most questions (different hashes are
  /// different types) without the name comparison that comparing type_info objects costs.
  template <typename T, typename C>
  static T* Cast(C* c) {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<C, T> && std::is_polymorphic_v<C>) {
      if constexpr (std::is_base_of_v<Component, C>) {
        static const size_t hash = typeid(T).hash_code();
        const size_t own = c->exactTypeHash();
        if (own != 0 && own != hash) return nullptr;
      }
      return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
      return dynamic_cast<T*>(c);
    }
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = Cast<T>(c.get())) out.push_back(t);
    }
    return out;
  }
  /// This object first, then descendants depth first; inactive ones only when asked.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_) {
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  /// This object first, then its parents.
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  Component* GetComponentByTypeName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Calls the registered method `method` on every component of this object that has it
  /// (active objects only). Returns true when at least one component received it.
  bool SendMessage(std::string_view method);
  bool SendMessage(std::string_view method, const nlohmann::json& argument);

  /// The data this object was created from (scene or prefab, overrides applied); templates clone it.
  const std::shared_ptr<const nlohmann::json>& source() const { return source_; }
  void SetSource(std::shared_ptr<const nlohmann::json> source) { source_ = std::move(source); }

  /// True between Destroy and the end of the frame that destroys it.
  bool isDestroyPending() const { return destroyPending_; }

 private:
  friend class Engine;
  friend class SceneManager;
  friend class Scene;
  friend struct SceneLoaderAccess;

  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (auto* t = Cast<T>(c.get())) out.push_back(t);
    }
    for (const auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
  }
  void AttachComponent(std::unique_ptr<Component> component, std::type_index type);
  /// TransformVector and InverseTransformPoint of a root (no parent), whose world pose is its own.
  Vec2 RootVector(Vec2 local) const {
    return Vec2{local.x * localScale_.x, local.y * localScale_.y}.Rotated(localRotation_);
  }
  Vec2 RootInverse(Vec2 world) const {
    const Vec2 s = localScale_;
    const Vec2 d = (world - localPosition_).Rotated(-localRotation_);
    return {std::fabs(s.x) > 1e-9f ? d.x / s.x : 0.0f, std::fabs(s.y) > 1e-9f ? d.y / s.y : 0.0f};
  }
  /// Recomputes activeInHierarchy for this subtree and runs enable/disable callbacks.
  void RefreshActive(bool parentActive);
  std::unique_ptr<GameObject> DetachFromParent();
  void SetSceneRecursive(Scene* scene);
  /// Makes a freshly built tree live: Awake/OnEnable in hierarchy order.
  void GoLive();
  /// Makes several freshly built trees live at once (a scene's roots).
  static void GoLiveTogether(const std::vector<GameObject*>& roots);
  void CollectActiveChanges(bool parentActive, std::vector<std::pair<Ref<GameObject>, bool>>& changed);
  static void RunActiveCallbacks(std::vector<std::pair<Ref<GameObject>, bool>>& changed);

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // becomes true when the object is placed and activated
  bool destroyPending_ = false;
  bool live_ = false;  // placed in the world; false while its scene is still being built
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec2 localPosition_;
  float localZ_ = 0.0f;
  float localRotation_ = 0.0f;
  Vec2 localScale_{1.0f, 1.0f};
  std::shared_ptr<const nlohmann::json> source_;
};

/// The component's own entry in its object's scene data (the n-th of its type there), or nullptr
/// when the object was not loaded from data or has no such entry.
const nlohmann::json* ComponentSourceData(const Component& c);

}  // namespace hs
