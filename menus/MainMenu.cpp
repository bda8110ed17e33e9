/*
 * Brings up the title with its scenery scene and leads from it into the game. Play closes the
 * shutter and runs Sh_BT_Play behind it, so the change of screens happens out of sight; without a
 * shutter the same step runs at once. The managers and menus are looked up at the moment of use,
 * because any of them may be absent.
 */
#include "menus/MainMenu.h"

#include "core/FlowAudio.h"
#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "core/Progress.h"
#include "level/Background.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "services/LinksManager.h"
#include "services/SocialManager.h"

namespace hs {

namespace {

MenuManager* Menus() { return MenuManager::instance.get(); }

void ShowIfThere(const Ref<Menu>& menu) {
  if (Menu* m = menu.get()) m->Show();
}

}  // namespace

void MainMenu::Reflect(TypeBuilder<MainMenu>& t) {
  t.Inherit<Menu>();
  t.Field("settingsButton", &MainMenu::settingsButton);
  t.Field("awardsButton", &MainMenu::awardsButton);
  t.Method("BT_Play", &MainMenu::BT_Play);
  t.Method("Sh_BT_Play", &MainMenu::Sh_BT_Play);
  t.Method("BT_Settings", &MainMenu::BT_Settings);
  t.Method("BT_Awards", &MainMenu::BT_Awards);
  t.Method("BT_Facebook", &MainMenu::BT_Facebook);
  t.Method("ChangeGameName", &MainMenu::ChangeGameName);
}

bool MainMenu::IsNewPlayer() { return Progress::AvailableLevel(1) == 1; }

void MainMenu::Show() {
  Menu::Show();
  SceneManager& scenes = engine().scenes();
  // The check keeps a repeated Show from loading a second copy. Additive puts the scenery beside
  // the scenes already loaded instead of replacing them.
  if (!scenes.IsLoaded(kMenuScene)) scenes.LoadScene(kMenuScene, LoadSceneMode::Additive);
  if (GameManager* gm = GameManager::instance.get()) gm->activeScene = kMenuScene;
  Background::Set(0);
  MenuManager* menus = Menus();
  // The consent dialog decides itself whether it is needed; without one there is nothing to ask.
  if (menus) ShowIfThere(menus->gdprMenu);
  if (GameObject* b = settingsButton.get()) b->SetActive(menus && menus->settingsMenu);
  if (GameObject* b = awardsButton.get()) b->SetActive(menus && menus->awadsMenu);
  // Opening the curtain comes last, after the scenery, background, consent dialog and buttons have
  // been dealt with.
  if (Shutter* shutter = menus ? menus->shutter.get() : nullptr) shutter->Hide({});
}

void MainMenu::Hide() {
  Menu::Hide();
  flow::ClearSounds();
  SceneManager& scenes = engine().scenes();
  if (scenes.IsLoaded(kMenuScene)) scenes.UnloadSceneAsync(kMenuScene);
}

void MainMenu::BT_Play() {
  flow::Click();
  MenuManager* menus = Menus();
  if (Shutter* shutter = menus ? menus->shutter.get() : nullptr) {
    shutter->Show(Shutter::Delegate::Bind(this, &MainMenu::Sh_BT_Play), 0.0f);
  } else {
    Sh_BT_Play();
  }
}

void MainMenu::Sh_BT_Play() {
  GameManager* gm = GameManager::instance.get();
  MenuManager* menus = Menus();
  // Checked before anything is hidden, so on failure the title is still up.
  if (!gm || !menus) {
    LogError("MENUS", "no game manager or menu registry to leave the main menu");
    return;
  }
  if (IsNewPlayer()) {
    flow::PlayMusic("stage1music", true, 1.0f);
    Hide();
    ShowIfThere(menus->gameMenu);
    gm->inLevel = true;
    // Load takes no arguments, so the stage and level must be set on the manager before it is
    // called.
    gm->currentStage = 1;
    gm->currentLevel = 1;
    gm->Load();
    return;
  }
  Hide();
  gm->currentStage = 1;
  if (menus->stageMenu) {
    menus->stageMenu->Show();
  } else {
    // No map to go to: back to this screen rather than a closed curtain.
    LogError("MENUS", "no stage map; staying on the main menu");
    // Hide has already run, so the whole Show is needed, and its last step opens the shutter
    // again.
    Show();
  }
}

void MainMenu::BT_Settings() {
  flow::Click();
  if (MenuManager* menus = Menus()) ShowIfThere(menus->settingsMenu);
}

void MainMenu::BT_Awards() {
  flow::Click();
  if (MenuManager* menus = Menus()) ShowIfThere(menus->awadsMenu);
}

void MainMenu::BT_Facebook() {
  flow::Click();
  if (LinksManager* links = LinksManager::instance.get()) links->Facebook();
  // Reported for the press itself, whether or not there was a links manager to open the page.
  if (SocialManager* social = SocialManager::instance.get()) social->ReportDelayedAchievement("Follower");
}

}  // namespace hs
