// Conversions between our physics types and Box2D's, for the physics layer's sources only.
#pragma once

#include "platform/engine/Math.h"
#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

namespace hs {

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

inline b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    default:
      return b2_dynamicBody;
  }
}

}  // namespace hs
