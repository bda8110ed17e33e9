// The half-height waiting curtain shown while a transition request of the advertising manager
// is pending. It has no behaviour of its own; what it shows is scene data.
#pragma once

#include "core/Menu.h"

namespace hs {

class HalfShutterMenu final : public Menu {
 public:
  static void Reflect(TypeBuilder<HalfShutterMenu>& t);
};

}  // namespace hs
