// The flower tree screen: the "Tree" content scene, whose flowers open as super flowers are
// collected, with a hint until the player has left the tree once, a button for the third story
// note (which also opens by itself on the first visit) and the way back to the stage map.
#pragma once

#include "core/Menu.h"

#include <string>

namespace hs {

class TreeMenu final : public Menu {
 public:
  static void Reflect(TypeBuilder<TreeMenu>& t);

  /// The content scene of the tree.
  static constexpr const char* kScene = "Tree";

  /// A hint on the tree screen, shown until the tree was left once with its back button.
  Ref<GameObject> hint;

  /// Base Show; the hint; loads "Tree" as the game's active content scene; the third note on the
  /// first visit ("note3"); the far background in its tree position.
  void Show() override;
  /// Base Hide; clears sounds; unloads "Tree".
  void Hide() override;
  /// Button: shows the third note, then the click.
  void BT_Note();
  /// Button: click; "hintTreeMenu" = 1; closes the shutter with Sh_BT_Back.
  void BT_Back();
  /// Behind the shutter: hides the tree, stage 1, the stage map.
  void Sh_BT_Back();
};

}  // namespace hs
