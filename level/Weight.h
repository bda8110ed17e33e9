// The loose end of one or more ropes. Each rope's last link is tied to the weight with a hinge
// (and optionally a spring); Disconnect drops every rope at once (a blob jumping through a portal).
#pragma once

#include "platform/engine/Component.h"

#include <vector>

namespace hs {

class Rigidbody2D;

class Weight : public Component {
 public:
  static void Reflect(TypeBuilder<Weight>& t);

  /// How far below the last link's centre the weight hangs, in the link's own frame (world units).
  float distanceFromChainEnd = 0.6f;
  /// Add a spring joint beside each rope-end hinge.
  bool useSpring = false;
  /// The last links of the ropes tied to this weight.
  std::vector<Ref<Rigidbody2D>> rgbodies;
  /// Disconnect already cut the ropes.
  bool isDisconnected = false;

  /// Ties a rope's last link to this weight.
  void ConnectRopeEnd(Rigidbody2D* endRB);
  /// First time: cuts every tied rope at its last link. Every time: removes the weight's hinges.
  void Disconnect();
};

}  // namespace hs
