// The small component on every rope link: forwards a cut, once, to the rope that owns the link.
#pragma once

#include "platform/engine/Component.h"

namespace hs {

class Chain final : public Component {
 public:
  static void Reflect(TypeBuilder<Chain>& t);

  /// The link was cut (each link forwards at most one cut).
  bool cutted = false;

  /// Marks the link cut and, when its parent carries the rope, splits the rope at this link.
  void Cut();
};

}  // namespace hs
