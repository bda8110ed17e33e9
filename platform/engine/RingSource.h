// Something that exposes a closed ring of world points around a centre (a soft body's outline),
// so a renderer can deform a sprite over it without knowing where the points come from.
#pragma once

#include "platform/engine/Math.h"

#include <cstddef>
#include <vector>

namespace hs {

class GameObject;

class RingSource {
 public:
  virtual ~RingSource() = default;
  /// World positions of the ring, counter-clockwise, in a stable order from frame to frame.
  virtual const std::vector<Vec2>& RingPoints() const = 0;
  /// World position of the centre.
  virtual Vec2 RingCentre() const = 0;
  /// Rest positions of the ring points relative to the centre, in the owner's local frame
  /// (unrotated); the renderer maps the sprite's texture over these.
  virtual const std::vector<Vec2>& RingRestOffsets() const = 0;
  /// The object that carries ring point `index` of the last RingPoints(), so that drawing can
  /// ask where it is seen; nullptr when the points move with the owner.
  virtual const GameObject* RingPointObject(std::size_t /*index*/) const { return nullptr; }
  /// The object that carries the centre; nullptr when it is the owner.
  virtual const GameObject* RingCentreObject() const { return nullptr; }
};

}  // namespace hs
