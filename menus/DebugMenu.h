// The hidden debug menu (reached from the credits): the ad library's test screen, debug mode,
// a frame-rate display, clearing the save data, opening stage 1's levels and hiding the
// in-level menu for clean screenshots.
#pragma once

#include "core/Menu.h"

namespace hs {

class DebugMenu final : public Menu {
 public:
  static void Reflect(TypeBuilder<DebugMenu>& t);

  /// A frame-rate display (scene data).
  Ref<GameObject> fps;
  /// A mark shown while debug mode is on (scene data, may be empty).
  Ref<GameObject> debugModeMark;

  /// Base Show; the debug-mode mark.
  void Show() override;
  /// The ad library's test screen.
  void BT_Ads();
  /// "debug" toggles between 1 and 0.
  void BT_DebugMode();
  /// Shows the frame-rate display, or hides it.
  void BT_FPS();
  /// Every saved key goes; the save data starts over.
  void BT_ClearProgress();
  /// The in-level menu turns invisible, staying active.
  void BT_DisableMenu();
  /// Opens levels 1 to 98 of stage 1.
  void BT_OpenLevels();
  /// Nothing.
  void BT_CrossPromo() {}

 private:
  void ShowMark();
};

}  // namespace hs
