/*
 * Compares the player's total stars with the gate's price once, in Start, and shows either the
 * closed door with its button or the next level. Stars earned later do not change a door that has
 * already started.
 */
#include "level/Door.h"

#include "audio/SoundManager.h"
#include "core/GameManager.h"
#include "core/Menu.h"
#include "core/MenuManager.h"
#include "core/Progress.h"
#include "platform/engine/Registry.h"
#include "platform/ui/Text.h"

namespace hs {

void Door::Reflect(TypeBuilder<Door>& t) {
  t.Field("door", &Door::door);
  t.Field("countOfStars", &Door::countOfStars);
  t.Field("physicalDoor", &Door::physicalDoor);
  t.Field("button", &Door::button);
  t.Field("nextLevel", &Door::nextLevel);
  t.Method("BT_Door", &Door::BT_Door);
}

void Door::Start() {
  stars = Progress::TotalStars(0);
  // A missing game manager or an index outside its list leaves the price at 0, so the door stands
  // open.
  int need = 0;
  if (GameManager* gm = GameManager::instance.get()) {
    if (door >= 0 && door < static_cast<int>(gm->doors.size())) need = gm->doors[static_cast<size_t>(door)];
  }
  const bool open = stars >= need;
  if (button) button->SetActive(!open);
  if (physicalDoor) physicalDoor->SetActive(!open);
  if (nextLevel) nextLevel->SetActive(open);
  if (!open && countOfStars) countOfStars->SetText(std::to_string(stars) + "/" + std::to_string(need));
}

void Door::BT_Door() {
  SoundManager::Click();
  if (MenuManager* menus = MenuManager::instance.get(); menus && menus->note2Menu) menus->note2Menu->Show();
}

}  // namespace hs
