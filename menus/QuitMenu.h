// The quit confirmation: asked before the game ends from the main menu (Esc there).
#pragma once

#include "core/Menu.h"

namespace hs {

class QuitMenu final : public Menu {
 public:
  static void Reflect(TypeBuilder<QuitMenu>& t);
  /// Button: click; the application ends.
  void BT_Quit();
};

}  // namespace hs
