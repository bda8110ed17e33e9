#include "menus/TreeMenu.h"

#include "core/FlowAudio.h"
#include "core/GameManager.h"
#include "level/Background.h"
#include "menus/SmallDialogs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/storage/PrefStore.h"
#include "platform/engine/Registry.h"

namespace hs {

void TreeMenu::Reflect(TypeBuilder<TreeMenu>& t) {
  t.Inherit<Menu>();
  t.Field("hint", &TreeMenu::hint);
  t.Method("Show", &TreeMenu::Show);
  t.Method("Hide", &TreeMenu::Hide);
  t.Method("BT_Note", &TreeMenu::BT_Note);
  t.Method("BT_Back", &TreeMenu::BT_Back);
  t.Method("Sh_BT_Back", &TreeMenu::Sh_BT_Back);
}

void TreeMenu::Show() {
  Menu::Show();
  if (GameObject* h = hint.get()) h->SetActive(Prefs::GetInt("hintTreeMenu") != 1);
  SceneManager& scenes = engine().scenes();
  // A second Show while the tree is up (a note's tree button on the tree screen) keeps the one copy.
  if (!scenes.IsLoaded(kScene)) scenes.LoadScene(kScene, LoadSceneMode::Additive);
  if (GameManager* gm = GameManager::instance.get()) gm->activeScene = kScene;
  if (Prefs::GetInt("note3") == 0) {
    Prefs::SetInt("note3", 1);
    dialogs::ShowMenu(&MenuManager::note3Menu);
  }
  Background::Set(-1);
}

void TreeMenu::Hide() {
  Menu::Hide();
  flow::ClearSounds();
  SceneManager& scenes = engine().scenes();
  if (scenes.IsLoaded(kScene)) scenes.UnloadSceneAsync(kScene);
}

void TreeMenu::BT_Note() {
  dialogs::ShowMenu(&MenuManager::note3Menu);
  flow::Click();
}

void TreeMenu::BT_Back() {
  flow::Click();
  Prefs::SetInt("hintTreeMenu", 1);
  dialogs::CloseShutterWith(Shutter::Delegate::Bind(this, &TreeMenu::Sh_BT_Back));
}

void TreeMenu::Sh_BT_Back() {
  Hide();
  dialogs::HideMenu(&MenuManager::note3Menu);
  if (GameManager* gm = GameManager::instance.get()) gm->currentStage = 1;
  if (dialogs::MenuOf(&MenuManager::stageMenu)) {
    dialogs::ShowMenu(&MenuManager::stageMenu);
    return;
  }
  // No stage map in this build of the main scene: the main menu, which opens the shutter itself.
  dialogs::ShowMenu(&MenuManager::mainMenu);
}

}  // namespace hs
