#include "menus/NoteMenu.h"

#include "core/FlowAudio.h"
#include "core/GameManager.h"
#include "menus/SmallDialogs.h"
#include "platform/engine/Registry.h"

namespace hs {

void NoteMenu::Reflect(TypeBuilder<NoteMenu>& t) {
  t.Inherit<Menu>();
  t.Method("BT_Tree", &NoteMenu::BT_Tree);
  t.Method("Sh_BT_Tree", &NoteMenu::Sh_BT_Tree);
}

void NoteMenu::BT_Tree() {
  flow::Click();
  dialogs::CloseShutterWith(Shutter::Delegate::Bind(this, &NoteMenu::Sh_BT_Tree));
}

void NoteMenu::Sh_BT_Tree() {
  if (GameManager* gm = GameManager::instance.get()) gm->ExitLevel();
  flow::StopAmbient();
  flow::PlayMusic("menuMusic", true, 0.4f);
  dialogs::HideMenu(&MenuManager::gameMenu);
  dialogs::HideMenu(&MenuManager::winMenu);
  // A note shown over the stage map (after a door sent the player back) would otherwise leave
  // the map's scene drawn under the tree.
  if (dialogs::OnScreen(&MenuManager::stageMenu)) dialogs::HideMenu(&MenuManager::stageMenu);
  dialogs::ShowMenu(&MenuManager::treeMenu);
  Hide();
}

}  // namespace hs
