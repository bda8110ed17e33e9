/*
 * Showing the list resets the stored "newItem" count that BT_Award polls, so neither class calls
 * the other.
 */
#include "menus/AwardsMenu.h"

#include "platform/engine/Registry.h"
#include "platform/storage/PrefStore.h"

namespace hs {

void AwardsMenu::Reflect(TypeBuilder<AwardsMenu>& t) {
  t.Inherit<Menu>();
  t.Method("Show", &AwardsMenu::Show);
}

void AwardsMenu::Show() {
  Menu::Show();
  Prefs::SetInt("newItem", 0);
}

}  // namespace hs
