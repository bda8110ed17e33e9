// The pause screen. It takes the in-level menu's place and really pauses: while it is shown,
// game time stands still (no physics, no timers, no swipes cut) and the level's sound is held.
// Resume gives the in-level menu back; restart and exit keep the level frozen while the curtain
// closes, and the game flow hides this menu (ending the freeze) before it swaps the level.
// Esc resumes, R restarts.
#pragma once

#include "core/Menu.h"

namespace hs {

class PauseMenu final : public Menu {
 public:
  static void Reflect(TypeBuilder<PauseMenu>& t);

  /// Hides the in-level menu, then base Show; freezes the game.
  void Show() override;
  /// Base Hide; ends this menu's freeze.
  void Hide() override;
  void Update() override;
  void OnDisable() override;

  /// Button: click; the in-level menu comes back; this menu hides.
  void BT_UnPause();
  /// Button: click; the transition request for a restart.
  void BT_Restart();
  /// Button: click; the transition request for an exit.
  void BT_Exit();

  /// True while this menu holds game time frozen.
  bool holdsFreeze() const { return frozen_; }

 private:
  /// The pause menu's one hold on game time and the level's sound.
  void SetFrozen(bool frozen);

  bool frozen_ = false;
  long long shownFrame_ = 0;
};

}  // namespace hs
