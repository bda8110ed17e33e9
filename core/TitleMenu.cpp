/*
 * Takes the player from the title screen to level 1 of stage 1. Show brings up the content scene
 * and opens the curtain; BT_Play closes the curtain and hands it Sh_BT_Play as the callback, so
 * the swap of menus runs unseen. Menus, curtain and game manager are reached through the managers'
 * instances, and each is tested for null before use.
 */
#include "core/TitleMenu.h"

#include "core/FlowAudio.h"
#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Scene.h"

namespace hs {

void TitleMenu::Reflect(TypeBuilder<TitleMenu>& t) {
  t.Inherit<Menu>();
  t.Field("contentScene", &TitleMenu::contentScene);
  t.Method("BT_Play", &TitleMenu::BT_Play);
  t.Method("Sh_BT_Play", &TitleMenu::Sh_BT_Play);
  t.Method("ChangeGameName", &TitleMenu::ChangeGameName);
}

void TitleMenu::Show() {
  Menu::Show();
  SceneManager& scenes = engine().scenes();
  // The test for a loaded scene keeps a second Show from adding another copy of it.
  if (!contentScene.empty() && !scenes.IsLoaded(contentScene))
    scenes.LoadScene(contentScene, LoadSceneMode::Additive);
  if (GameManager* gm = GameManager::instance.get()) gm->activeScene = contentScene;
  MenuManager* menus = MenuManager::instance.get();
  // The consent dialog asks on every visit until the player accepts.
  if (Menu* gdpr = menus ? menus->gdprMenu.get() : nullptr) gdpr->Show();
  if (Shutter* shutter = menus ? menus->shutter.get() : nullptr) shutter->Hide({});
}

void TitleMenu::Hide() {
  Menu::Hide();
  flow::ClearSounds();
  SceneManager& scenes = engine().scenes();
  if (!contentScene.empty() && scenes.IsLoaded(contentScene)) scenes.UnloadSceneAsync(contentScene);
}

void TitleMenu::BT_Play() {
  flow::Click();
  MenuManager* menus = MenuManager::instance.get();
  // Without a curtain the swap runs at once, so the button still starts the game.
  if (Shutter* shutter = menus ? menus->shutter.get() : nullptr) {
    shutter->Show(Shutter::Delegate::Bind(this, &TitleMenu::Sh_BT_Play), 0.0f);
  } else {
    Sh_BT_Play();
  }
}

void TitleMenu::Sh_BT_Play() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) {
    LogError("MENUS", "no game manager to start a level");
    return;
  }
  flow::PlayMusic("stage1music", true, 1.0f);
  Hide();
  MenuManager* menus = MenuManager::instance.get();
  if (Menu* game = menus ? menus->gameMenu.get() : nullptr) game->Show();
  gm->inLevel = true;
  // Load takes no arguments, so the stage and level are set on the manager before the call.
  gm->currentStage = 1;
  gm->currentLevel = 1;
  gm->Load();
}

}  // namespace hs
