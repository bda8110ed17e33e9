// The level list of one stage: a screen of that stage's level buttons on pages of its own
// carousel, with a back button to the stage map. Showing it opens the shutter and makes its stage
// the current one. Back and comics obey the carousel's click guard, so a drag of the pages never
// leaves the screen.
#pragma once

#include "core/Menu.h"

namespace hs {

class SwipeMenu;

class LevelsMenu final : public Menu {
 public:
  static void Reflect(TypeBuilder<LevelsMenu>& t);

  /// The stage this screen lists, from the object's name.
  int numberOfStage = 0;

  /// Menu creation, then the stage number from the name.
  void Awake() override;
  /// Base Show; its level buttons refreshed; opens the shutter; the current stage becomes this
  /// screen's.
  void Show() override;

  /// Escape goes back to the map, as the back button does.
  void Update() override;
  /// Click; the shutter closes, runs Sh_BT_Back and opens again by itself.
  void BT_Back();
  /// Click; the shutter closes over sh_BT_Comics.
  void BT_Comics();
  /// Hides this list and shows the stage map.
  void Sh_BT_Back();
  /// Shows the story notes the player has opened over this list and opens the shutter again.
  void sh_BT_Comics();

 private:
  bool ClicksAllowed() const;
};

}  // namespace hs
