// Base of everything that lives in a scene (objects and components), and the generation-checked
// handles that let a reference outlive a frame and notice when its target is gone.
#pragma once

#include <cstdint>

namespace hs {

/// A slot index plus the generation it was issued for; a stale handle never resolves.
struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr bool operator==(const Handle&) const = default;
  constexpr bool IsNull() const { return generation == 0; }
};

class Object;

namespace detail {
/// One entry of the table behind every handle: the object now in the slot and the generation
/// that a handle must carry to reach it.
struct HandleSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
/// The table's entries as they are now (Object keeps them up to date), read inline: handles
/// are resolved hundreds of times a frame.
inline const HandleSlot* handleSlots = nullptr;
inline uint32_t handleSlotCount = 0;
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// The handle that refers to this object for as long as it exists.
  Handle handle() const { return handle_; }
  /// Resolves a handle to its object, or nullptr once the object is destroyed.
  static Object* Resolve(Handle h) {
    if (h.generation == 0 || h.index >= detail::handleSlotCount) return nullptr;
    const detail::HandleSlot& s = detail::handleSlots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
  }

 private:
  Handle handle_;
};

/// Stops the program: a Ref without a live target was dereferenced.
[[noreturn]] void DereferencedEmptyRef();

/// A weak reference to an object or component of type T, checked on every access.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(T* target) { Set(target); }  // NOLINT: implicit on purpose, like a pointer

  Ref& operator=(T* target) {
    Set(target);
    return *this;
  }
  /// The target, or nullptr when it was never set or has been destroyed.
  T* get() const { return ptr_ && Object::Resolve(handle_) ? ptr_ : nullptr; }
  /// The target; using an empty or stale reference is a programmer's error and stops the
  /// program with one line (test `if (ref)` or use get() where the target may be gone).
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
  void Reset() { Set(nullptr); }

 private:
  T* Checked() const {
    T* target = get();
    if (!target) DereferencedEmptyRef();
    return target;
  }
  void Set(T* target) {
    ptr_ = target;
    handle_ = target ? static_cast<const Object*>(target)->handle() : Handle{};
  }
  T* ptr_ = nullptr;
  Handle handle_;
};

}  // namespace hs
