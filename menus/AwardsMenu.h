// The awards list: one row per award of the table, open or locked. Opening it counts as the
// player having looked, so the badge on the awards button goes off.
#pragma once

#include "core/Menu.h"

namespace hs {

class AwardsMenu final : public Menu {
 public:
  static void Reflect(TypeBuilder<AwardsMenu>& t);

  /// Base Show; "newItem" = 0.
  void Show() override;
};

}  // namespace hs
