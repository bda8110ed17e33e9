// The first screen: the title over the "MainMenu" scenery, with play, settings, awards and the
// maker's social page. Play takes a new player straight into the first level and everyone else
// to the stage map. Showing it loads its scenery and opens the shutter; hiding it unloads it.
#pragma once

#include "core/Menu.h"

namespace hs {

class MainMenu final : public Menu {
 public:
  static void Reflect(TypeBuilder<MainMenu>& t);

  /// The scenery loaded while the menu is shown.
  static constexpr const char* kMenuScene = "MainMenu";

  /// Buttons that lead to screens the game may not have yet; each is hidden while the menu it
  /// opens is missing, so no button on the title does nothing (scene data, optional).
  Ref<GameObject> settingsButton;
  Ref<GameObject> awardsButton;

  /// Base Show; loads "MainMenu" as the active scene; background to its start; the consent
  /// dialog (it hides itself once consent was given); the shutter opens.
  void Show() override;
  /// Base Hide; sounds cleared; "MainMenu" unloaded.
  void Hide() override;

  /// Click; the shutter closes with Sh_BT_Play.
  void BT_Play();
  /// A new player goes into level 1 of stage 1; everyone else to the stage map, stage 1 current.
  void Sh_BT_Play();
  void BT_Settings();
  void BT_Awards();
  /// Click; the maker's social page.
  void BT_Facebook();
  /// Receiver of the settings' language change; the title art has nothing to redo.
  void ChangeGameName() {}

  /// Only level 1 of stage 1 is open.
  static bool IsNewPlayer();
};

}  // namespace hs
