// The base of the 2D colliders. A collider belongs to the nearest Rigidbody2D on its object or
// above it; without one it is static. Shapes scale with the object's lossy scale. Bad shapes
// (zero or negative sizes, too few or too many points, crossing outlines, non-finite numbers) are
// refused with one log line and never reach Box2D.
#pragma once

#include "platform/engine/Component.h"
#include "platform/physics/PhysicsMember.h"

#include <string>
#include <vector>

class b2Body;
class b2Fixture;

namespace hs {

class PhysicsWorld;
class Rigidbody2D;
class SoftBody;

/// One convex piece of a collider in the body's frame, ready for Box2D.
struct ShapePiece {
  enum class Kind { Circle, Polygon, Edge };
  Kind kind = Kind::Circle;
  std::vector<Vec2> points;  ///< circle: the centre; polygon: convex, counter-clockwise; edge: two ends
  float radius = 0.0f;
};

/// Maps points of the collider's object to the frame of the body the shape is built on.
struct ShapeFrame {
  Vec2 bodyPosition;
  float bodyRotation = 0.0f;  ///< degrees
  const GameObject* object = nullptr;
  Vec2 ToBody(Vec2 local) const;
  /// Circle radii scale by the larger axis of the lossy scale.
  float RadiusScale() const;
};

class Collider2D : public Component, public PhysicsMember {
 public:
  static void Reflect(TypeBuilder<Collider2D>& t);
  ~Collider2D() override;

  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset);
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  float friction() const { return friction_; }
  void SetFriction(float friction);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);

  /// The body this collider moves with (nullptr for a static collider).
  Rigidbody2D* attachedRigidbody() const;
  /// The soft body this collider is a part of, if any.
  SoftBody* softBody() const { return softBody_.get(); }
  /// True when a world point lies inside the collider.
  bool OverlapPoint(Vec2 worldPoint) const;
  /// True while the collider has shapes in the world.
  bool isLive() const { return !fixtures_.empty(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Builds the collider's convex pieces in `frame`; false (with `why`) when the data is unusable.
  virtual bool BuildPieces(const ShapeFrame& frame, std::vector<ShapePiece>& out, std::string& why) const = 0;

 protected:
  /// Call after a shape field changed at run time: the shape is rebuilt before the next step.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend class SoftBody;

  Vec2 offset_;
  bool isTrigger_ = false;
  float friction_ = 0.4f;
  float bounciness_ = 0.0f;

  std::vector<b2Fixture*> fixtures_;
  b2Body* fixtureBody_ = nullptr;  // the body the fixtures are on
  Ref<Rigidbody2D> attached_;      // its component (empty for a static collider)
  b2Body* staticBody_ = nullptr;   // own static body when no Rigidbody2D carries us
  Vec2 staticPosition_;            // the pose the static body was placed at
  float staticRotation_ = 0.0f;
  Vec2 builtScale_{1.0f, 1.0f};
  bool refused_ = false;
  Ref<SoftBody> softBody_;
  const SoftBody* softGroup_ = nullptr;  // identity only: parts of one soft body never touch
};

/// Checks that a closed outline is a simple polygon and splits it into convex pieces of at most
/// the vertex limit. False (with `why`) for crossing, degenerate or non-finite outlines.
bool ConvexPiecesOf(std::vector<Vec2> outline, std::vector<ShapePiece>& out, std::string& why);

}  // namespace hs
