// A story note that leads to the flower tree: its tree button leaves whatever screen is under it
// (a level, the win panel, the stage map) behind the shutter and opens the tree.
#pragma once

#include "core/Menu.h"

namespace hs {

class NoteMenu final : public Menu {
 public:
  static void Reflect(TypeBuilder<NoteMenu>& t);

  /// Button: click; closes the shutter with Sh_BT_Tree.
  void BT_Tree();
  /// Behind the shutter: leaves the level, menu music, closes the level menus, opens the tree,
  /// hides this note.
  void Sh_BT_Tree();
};

}  // namespace hs
