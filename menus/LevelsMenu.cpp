#include "menus/LevelsMenu.h"

#include "core/FlowAudio.h"
#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "menus/LevelButton.h"
#include "menus/NameNumber.h"
#include "menus/SwipeMenu.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/storage/PrefStore.h"

namespace hs {

namespace {

Shutter* TheShutter() {
  MenuManager* menus = MenuManager::instance.get();
  return menus ? menus->shutter.get() : nullptr;
}

}  // namespace

void LevelsMenu::Reflect(TypeBuilder<LevelsMenu>& t) {
  t.Inherit<Menu>();
  t.Method("BT_Back", &LevelsMenu::BT_Back);
  t.Method("BT_Comics", &LevelsMenu::BT_Comics);
  t.Method("Sh_BT_Back", &LevelsMenu::Sh_BT_Back);
  t.Method("sh_BT_Comics", &LevelsMenu::sh_BT_Comics);
}

void LevelsMenu::Awake() {
  Menu::Awake();
  if (const auto n = NumberFromName(go().name())) {
    numberOfStage = *n;
  } else {
    LogError("MENUS", Cat("level list \"", go().name(), "\" has no stage number in its name"));
  }
}

void LevelsMenu::Show() {
  Menu::Show();
  // The map refreshes only the buttons that are on screen when it opens; a list hidden then
  // would show the save data of the game's start.
  for (LevelButton* button : go().GetComponentsInChildren<LevelButton>()) button->ManualUpdate();
  if (Shutter* shutter = TheShutter()) shutter->Hide({});
  if (GameManager* gm = GameManager::instance.get()) gm->currentStage = numberOfStage;
}

void LevelsMenu::Update() {
  const Shutter* shutter = TheShutter();
  const bool open = !shutter || shutter->state() == Shutter::State::Open;
  if (Input::GetKeyDown("Escape") && open) BT_Back();
}

bool LevelsMenu::ClicksAllowed() const {
  const SwipeMenu* carousel = GetComponent<SwipeMenu>();
  return carousel && carousel->canClickButton;
}

void LevelsMenu::BT_Back() {
  if (!ClicksAllowed()) return;
  flow::Click();
  if (Shutter* shutter = TheShutter()) {
    shutter->AutoShow(Shutter::Delegate::Bind(this, &LevelsMenu::Sh_BT_Back));
  } else {
    Sh_BT_Back();
  }
}

void LevelsMenu::Sh_BT_Back() {
  Hide();
  MenuManager* menus = MenuManager::instance.get();
  if (Menu* map = menus ? menus->stageMenu.get() : nullptr) map->Show();
}

void LevelsMenu::BT_Comics() {
  if (!ClicksAllowed()) return;
  flow::Click();
  // The list stays behind the notes, so the curtain opens again by itself.
  if (Shutter* shutter = TheShutter()) {
    shutter->AutoShow(Shutter::Delegate::Bind(this, &LevelsMenu::sh_BT_Comics));
  } else {
    sh_BT_Comics();
  }
}

void LevelsMenu::sh_BT_Comics() {
  MenuManager* menus = MenuManager::instance.get();
  if (!menus) return;
  // The story so far: each note the player has already been shown, latest on top.
  if (Prefs::GetInt("NoteShowed") == 1 && menus->noteMenu) menus->noteMenu->Show();
  if (Prefs::GetInt("note3") == 1 && menus->note3Menu) menus->note3Menu->Show();
}

}  // namespace hs
