// Where things are seen, as opposed to where they are. Physics steps at a fixed rate and the
// screen refreshes at its own, so between two steps a moving body is drawn part of the way from
// its previous pose to its current one, and whatever hangs under it (a face, a bow) with it.
// Drawing asks for those poses here; nothing is written into the game's transforms, so game
// code, tools and tests always read true poses.
#pragma once

#include "platform/engine/Math.h"

namespace hs {

class GameObject;

/// What drawing asks while a frame is drawn (the physics world answers).
class DrawPoses {
 public:
  virtual ~DrawPoses() = default;
  /// Where the point `local` of `object`'s own space is drawn this frame (its TransformPoint
  /// when nothing above it is interpolated).
  virtual Vec2 DrawnPoint(const GameObject& object, Vec2 local) const = 0;
  /// The world rotation `object` is drawn at this frame, degrees.
  virtual float DrawnRotation(const GameObject& object) const = 0;
};

}  // namespace hs
