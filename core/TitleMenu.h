// The first screen while the full main menu is being built: the game's title over the "MainMenu"
// content scene and a play button that takes the player into level 1 of stage 1 behind the
// shutter. Showing it loads its content scene and opens the shutter; hiding it unloads the scene.
#pragma once

#include "core/Menu.h"

#include <string>

namespace hs {

class TitleMenu final : public Menu {
 public:
  static void Reflect(TypeBuilder<TitleMenu>& t);

  /// The content scene loaded behind the panel (scene data).
  std::string contentScene = "MainMenu";

  /// Base Show; loads the content scene additively and makes it the game's active scene;
  /// opens the shutter.
  void Show() override;
  /// Base Hide; clears sounds; unloads the content scene.
  void Hide() override;
  /// Button: click; close the shutter with Sh_BT_Play.
  void BT_Play();
  /// Behind the shutter: stage music, hide this menu, show the in-level menu, enter level 1 of stage 1.
  void Sh_BT_Play();
  /// Receiver of the settings' language change; the title has nothing to redo.
  void ChangeGameName() {}
};

}  // namespace hs
