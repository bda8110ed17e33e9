#include "menus/LevelButton.h"

#include "core/FlowAudio.h"
#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "core/Progress.h"
#include "menus/NameNumber.h"
#include "menus/SwipeMenu.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneLoader.h"
#include "platform/storage/PrefStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <filesystem>
#include <system_error>

namespace hs {

namespace {

void SetShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* o = object.get()) o->SetActive(shown);
}

/// The menu a button sits on (a level list), if any.
Menu* MenuAbove(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (auto* menu = o->GetComponent<Menu>()) return menu;
  }
  return nullptr;
}

}  // namespace

void LevelButton::Reflect(TypeBuilder<LevelButton>& t) {
  t.Field("stage", &LevelButton::stage);
  t.Field("isFlower", &LevelButton::isFlower);
  t.Field("number", &LevelButton::number);
  t.Field("level", &LevelButton::level);
  t.Field("plateStars", &LevelButton::plateStars);
  t.Field("plateSuperStar", &LevelButton::plateSuperStar);
  t.Field("star1_on", &LevelButton::star1_on);
  t.Field("star2_on", &LevelButton::star2_on);
  t.Field("star3_on", &LevelButton::star3_on);
  t.Field("supeStar_on", &LevelButton::supeStar_on);
  t.Field("locker", &LevelButton::locker);
  t.Field("currentLevel", &LevelButton::currentLevel);
  t.Method("ManualUpdate", &LevelButton::ManualUpdate);
  t.Method("BT_PLay", &LevelButton::BT_PLay);
  t.Method("sh_BT_Play", &LevelButton::sh_BT_Play);
}

std::string LevelButton::SuperFlowerKey(int levelNumber) { return "superFlower_" + std::to_string(levelNumber); }

void LevelButton::Awake() {
  if (const auto n = NumberFromName(go().name())) {
    numberOfLevel = *n;
    numbered_ = true;
  } else {
    LogError("MENUS", Cat("level button \"", go().name(), "\" has no number in its name"));
  }
  selfButton = GetComponent<Button>();
  if (Text* label = number.get()) label->SetText(std::to_string(numberOfLevel));
  ManualUpdate();
}

bool LevelButton::isOpen() const {
  if (!numbered_ || Progress::LoadLevel(stage, numberOfLevel, "open") != 1) return false;
  // A level opened in the save data whose scene is not part of the game yet stays locked.
  std::error_code ec;
  return std::filesystem::exists(
      SceneLoader::ScenePath(engine(), GameManager::LevelSceneName(stage, numberOfLevel)), ec);
}

void LevelButton::ManualUpdate() {
  const bool superLeft = isFlower && Prefs::GetInt(SuperFlowerKey(numberOfLevel)) != 1;
  if (superLeft) {
    SetShown(plateSuperStar, true);
    SetShown(supeStar_on, true);
  } else {
    SetShown(plateSuperStar, false);
  }
  SetShown(currentLevel, false);
  Button* button = selfButton.get();
  if (isOpen()) {
    if (Text* label = number.get()) label->go().SetActive(true);
    SetShown(star1_on, Progress::LoadLevel(stage, numberOfLevel, "star1") == 1);
    SetShown(star2_on, Progress::LoadLevel(stage, numberOfLevel, "star2") == 1);
    SetShown(star3_on, Progress::LoadLevel(stage, numberOfLevel, "star3") == 1);
    SetShown(locker, false);
    // A level opened since the last refresh gets its picture back, which the locked state hid.
    SetShown(level, true);
    if (button) button->SetInteractable(true);
    SetShown(plateStars, true);
  } else {
    // The super-flower plate keeps what the first step decided: a locked level still shows it.
    if (Text* label = number.get()) label->go().SetActive(false);
    if (button) button->SetInteractable(false);
    SetShown(locker, true);
    SetShown(level, false);
    SetShown(plateStars, false);
  }
}

void LevelButton::BT_PLay() {
  // A drag of the plates that ends over this button is not a press.
  if (const SwipeMenu* carousel = SwipeMenu::Above(go()); carousel && !carousel->canClickButton) return;
  if (!isOpen()) return;
  flow::Click();
  MenuManager* menus = MenuManager::instance.get();
  Shutter* shutter = menus ? menus->shutter.get() : nullptr;
  if (!shutter) {
    sh_BT_Play();
    return;
  }
  shutter->Show(Shutter::Delegate::Bind(this, &LevelButton::sh_BT_Play), 0.0f);
}

void LevelButton::sh_BT_Play() {
  GameManager* gm = GameManager::instance.get();
  MenuManager* menus = MenuManager::instance.get();
  if (!gm || !menus) {
    LogError("MENUS", "no game manager or menu registry to start a level");
    return;
  }
  flow::PlayMusic("stage" + std::to_string(stage) + "music", true, 1.0f);
  if (Menu* map = menus->stageMenu.get()) map->Hide();
  // Pressed on a level list, that list must go too, or it would stay over the level.
  if (Menu* own = MenuAbove(go()); own && own != menus->stageMenu.get() && own->onScene) own->Hide();
  flow::ClearSounds();
  gm->currentStage = stage;
  if (Menu* game = menus->gameMenu.get()) game->Show();
  gm->inLevel = true;
  gm->currentLevel = numberOfLevel;
  gm->Load();
}

}  // namespace hs
