// The in-level menu: the bar over a level that shows the flowers collected (one picture for the
// whole count) and the super flower, the pause button, a settings drawer with restart and exit,
// and, after enough restarts, the skip button for a rewarded video. Esc pauses, R restarts (the
// same path as the buttons).
//
// Animation contract: the animator on the menu's own object has the bool "show", which opens
// (true) and closes (false) the settings drawer.
#pragma once

#include "core/Menu.h"

namespace hs {

class GameMenu final : public Menu {
 public:
  static void Reflect(TypeBuilder<GameMenu>& t);

  /// The skip button, with its video sign (scene data).
  Ref<GameObject> adsButton;
  /// The super flower's slot, shown only in levels that have one (scene data).
  Ref<GameObject> superFlowerPlate;
  /// The super flower in that slot, shown once collected (scene data).
  Ref<GameObject> superFlower;
  /// Indicator pictures of one, two and three flowers collected (scene data).
  Ref<GameObject> flower1;
  Ref<GameObject> flower2;
  Ref<GameObject> flower3;

  /// Base Show; remembers the frame, so the key that showed it does not act on it too.
  void Show() override;
  /// Indicators and the skip button, then the keys.
  void Update() override;

  /// The super-flower slot, the flower indicator and the skip button for this frame.
  void RefreshIndicators();

  /// Button: click; show the pause menu.
  void BT_Pause();
  /// Button: click; open or close the settings drawer.
  void BT_Settings();
  /// Button: click; close the drawer; the transition request for a restart.
  void BT_Restart();
  /// Button: click; close the drawer; the transition request for an exit.
  void BT_Exit();
  /// Button: click; the rewarded video that skips the level.
  void BT_SkipLevel();

 private:
  void CloseDrawer();
  long long shownFrame_ = 0;
};

}  // namespace hs
