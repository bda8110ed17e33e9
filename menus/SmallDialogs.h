// What the tree, note, settings and dialog screens share: reaching the registry's menus and the
// shutter, and closing a dialog by its animation without ever leaving it stuck on screen.
#pragma once

#include "core/Menu.h"
#include "core/MenuManager.h"
#include "core/Shutter.h"

namespace hs::dialogs {

/// The registry, or nullptr.
MenuManager* Menus();
// The registry's own lookups, under the names the dialogs use.
using hs::HideMenu;
using hs::MenuOf;
using hs::ShowMenu;
/// True when the menu in that field is on screen.
bool OnScreen(Ref<Menu> MenuManager::*field);
/// Closes the shutter with `after`; without a shutter `after` runs at once (the change then
/// happens in plain view rather than not at all).
void CloseShutterWith(Shutter::Delegate after);
/// Starts a dialog's closing animation ("state" = 1), whose end calls its a_Hide; hides it at
/// once when its animator cannot play the closing state.
void CloseAnimated(Menu& menu);

}  // namespace hs::dialogs
