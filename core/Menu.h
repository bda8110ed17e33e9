// The base of every screen of the interface: a panel object in the main scene that is shown by
// activating it and hidden by deactivating it. Menus reach each other through the registry
// (`MenuManager::instance->gameMenu->Show()`); derived menus that override Show or Hide call the
// base operation to change their visibility, in the order their own screen needs.
//
// Animation contract: a menu closed with BT_Close leaves through the transition its animator
// takes when the integer parameter "state" becomes 1; the end of that closing animation calls the
// menu's own hide operation.
#pragma once

#include "platform/engine/Component.h"

namespace hs {

class Animator;

class Menu : public Component {
 public:
  static void Reflect(TypeBuilder<Menu>& t);

  /// True while the menu is shown.
  bool onScene = false;
  /// The animator on the menu's own object, looked up when the menu is created (may be empty).
  Ref<Animator> ani;

  /// Looks up `ani`. Derived menus that override Awake call this first.
  void Awake() override;

  /// Shows the menu: `onScene` = true, the object is activated; emits "menu_shown".
  virtual void Show();
  /// Hides the menu: `onScene` = false, the object is deactivated; emits "menu_hidden".
  virtual void Hide();
  /// Button: the click sound, then "state" = 1 on `ani`; the closing animation hides the menu.
  void BT_Close();
};

}  // namespace hs
