// The physics queries and world settings that game code reaches through a static facade; they act
// on the physics world of the current engine.
#pragma once

#include "platform/engine/Math.h"
#include "platform/physics/Collider2D.h"

#include <cstdint>

namespace hs {

class GameObject;
class Rigidbody2D;

/// One hit of a line cast.
struct RaycastHit2D {
  Vec2 point;             ///< where the line meets the collider, world units
  Vec2 normal;            ///< surface normal at the point
  float fraction = 0.0f;  ///< 0 at the line's start, 1 at its end
  float distance = 0.0f;  ///< from the start, world units
  Collider2D* collider = nullptr;

  explicit operator bool() const { return collider != nullptr; }
  GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
  Rigidbody2D* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
  /// A component of the hit collider's object.
  template <typename T>
  T* GetComponent() const {
    return collider ? collider->gameObject()->GetComponent<T>() : nullptr;
  }
};

class Physics2D final {
 public:
  /// Every layer.
  static constexpr uint32_t kAllLayers = 0xffffffffu;

  /// World gravity in m/s².
  static Vec2 gravity();
  /// Changes gravity and wakes every body so that sleeping ones feel it (wind sets the x part).
  static void SetGravity(Vec2 gravity);

  /// Casts a line from `from` to `to` against colliders on the layers of `layerMask`; writes up to
  /// `size` hits into `results`, nearest first, and returns how many it wrote. A collider that
  /// holds the start point is hit at fraction 0.
  static int LinecastNonAlloc(Vec2 from, Vec2 to, uint32_t layerMask, RaycastHit2D* results, int size);
  /// The nearest hit, or an empty hit.
  static RaycastHit2D Linecast(Vec2 from, Vec2 to, uint32_t layerMask = kAllLayers);
  /// The first collider holding a world point on the mask's layers, or nullptr.
  static Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers);

  /// Whether colliders on these two layers touch (from the physics settings).
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
};

}  // namespace hs
