// The base of every behaviour. The lifecycle contract, written once here:
//
//   Awake        once, when the component exists on an object that is active in the hierarchy
//                (at creation, or when the object first becomes active);
//   OnEnable     each time it becomes active and enabled (right after Awake the first time);
//   Start        once, before its first Update, at the start of the next frame;
//   FixedUpdate  every physics step, before the step; Update every frame; LateUpdate after the
//                routines and delayed calls of the frame;
//   OnDisable    when it stops being active and enabled (also before OnDestroy);
//   OnDestroy    when destroyed (only if it was awakened).
//
// Deactivating the object stops the component's routines; destroying it also drops its
// delayed calls. Contact callbacks arrive after the physics step that found the contact.
#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/Routine.h"

#include <functional>
#include <string>
#include <type_traits>

namespace hs {

class Collider2D;
class Rigidbody2D;
struct TypeInfo;

/// The frame calls a component type may have of its own (bits of a component's frame calls).
enum FrameCall : unsigned char {
  kFixedUpdateCall = 1,
  kUpdateCall = 2,
  kLateUpdateCall = 4,
  kEveryFrameCall = kFixedUpdateCall | kUpdateCall | kLateUpdateCall,
};

/// What a collision callback learns about the contact; "other" is the object on the far side.
struct Collision2D {
  GameObject* gameObject = nullptr;     ///< the other object (for a soft body part: its owner)
  Collider2D* collider = nullptr;       ///< the other collider
  Collider2D* otherCollider = nullptr;  ///< our own collider that touched
  Rigidbody2D* rigidbody = nullptr;     ///< the other body, if any
  Vec2 point;                           ///< a contact point in world units
  Vec2 normal;                          ///< from us toward the other
  Vec2 relativeVelocity;                ///< other minus ours, m/s
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  /// Shorthand for the owner object (transform calls live on GameObject).
  GameObject& go() const { return *gameObject_; }
  Engine& engine() const { return gameObject_->engine(); }
  /// The registered type, or nullptr for a type that was never registered.
  const TypeInfo* type() const { return type_; }
  const std::string& typeName() const;
  /// The hash of the exact type (std::type_info::hash_code) once the component is on an object;
  /// 0 before.
  size_t exactTypeHash() const { return exactTypeHash_; }

  bool enabled() const { return enabled_; }
  /// Enables or disables; OnEnable/OnDisable follow when the object is active.
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

  template <typename T>
  T* GetComponent() const { return gameObject_->GetComponent<T>(); }

  // --- lifecycle (see the contract above) ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
  virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D* /*other*/) {}

  // --- routines ---
  /// Runs the routine at once up to its first wait; it then resumes at the frame's routine point.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  // --- delayed calls in scaled time ---
  /// Calls the registered method `method` after `seconds` of scaled time.
  void Invoke(const std::string& method, float seconds);
  /// Calls `fn` after `seconds` of scaled time; `key` names it for CancelInvoke.
  void Invoke(std::function<void()> fn, float seconds, std::string key = {});
  /// Calls the method every `repeatRate` seconds after `seconds`.
  void InvokeRepeating(const std::string& method, float seconds, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(const std::string& keyOrMethod);
  bool IsInvoking(const std::string& keyOrMethod) const;

 private:
  friend class GameObject;
  friend class Engine;
  friend struct SceneLoaderAccess;

  GameObject* gameObject_ = nullptr;
  const TypeInfo* type_ = nullptr;
  // The hash of the exact type's name, taken as the component joins its object (0 before), so
  // that asking "is this exactly a T" is one comparison for the many components that are not.
  size_t exactTypeHash_ = 0;
  bool enabled_ = true;
  bool awakened_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCallbackState_ = false;  // whether OnEnable ran without a matching OnDisable
  bool destroyPending_ = false;
  bool listedActive_ = false;  // in the engine's lists of active components by type
  // The frame calls its type has of its own: the engine skips the empty ones of the base. Every
  // call for a type the registry does not know (always right, only slower).
  unsigned char frameCalls_ = kEveryFrameCall;
  size_t engineIndex_ = static_cast<size_t>(-1);  // slot in the engine's component list
};

namespace detail {
/// True when T (or a base between it and Component) declares its own `name`, or when that
/// cannot be seen from here (a non-public override): then it is called like any other.
#define HS_DECLARES_OWN(name)                                                      \
  template <typename T>                                                            \
  constexpr bool DeclaresOwn##name() {                                             \
    if constexpr (requires { &T::name; }) {                                        \
      return !std::is_same_v<decltype(&T::name), void (Component::*)()>;           \
    } else {                                                                       \
      return true;                                                                 \
    }                                                                              \
  }
HS_DECLARES_OWN(FixedUpdate)
HS_DECLARES_OWN(Update)
HS_DECLARES_OWN(LateUpdate)
#undef HS_DECLARES_OWN
}  // namespace detail

/// The frame calls (FixedUpdate, Update, LateUpdate) that component type T has of its own.
template <typename T>
constexpr unsigned char FrameCallsOf() {
  return static_cast<unsigned char>((detail::DeclaresOwnFixedUpdate<T>() ? kFixedUpdateCall : 0) |
                                    (detail::DeclaresOwnUpdate<T>() ? kUpdateCall : 0) |
                                    (detail::DeclaresOwnLateUpdate<T>() ? kLateUpdateCall : 0));
}

}  // namespace hs
