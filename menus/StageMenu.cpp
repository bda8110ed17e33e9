#include "menus/StageMenu.h"

#include "core/FlowAudio.h"
#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "core/Progress.h"
#include "level/Background.h"
#include "localisation/LocalisationManager.h"
#include "menus/LevelButton.h"
#include "menus/NameNumber.h"
#include "menus/SwipeMenu.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/LinksManager.h"

namespace hs {

namespace {

constexpr float kSetMapSeconds = 0.2f;

MenuManager* Menus() { return MenuManager::instance.get(); }

Shutter* TheShutter() {
  MenuManager* menus = Menus();
  return menus ? menus->shutter.get() : nullptr;
}

/// Keys act only on a screen the player can see: not while the curtain moves or is closed.
bool CurtainOpen() {
  const Shutter* shutter = TheShutter();
  return !shutter || shutter->state() == Shutter::State::Open;
}

/// Closes the shutter over `after`; without one the change happens in plain view.
template <typename T>
void BehindShutter(T* target, void (T::*after)()) {
  if (Shutter* shutter = TheShutter()) {
    shutter->Show(Shutter::Delegate::Bind(target, after), 0.0f);
  } else {
    (target->*after)();
  }
}

}  // namespace

// --- the map ---------------------------------------------------------------------------------

void StageMenu::Reflect(TypeBuilder<StageMenu>& t) {
  t.Inherit<Menu>();
  t.Method("SetMap", &StageMenu::SetMap);
  t.Method("BT_MainMenu", &StageMenu::BT_MainMenu);
  t.Method("BT_Tree", &StageMenu::BT_Tree);
  t.Method("BT_MoreGames", &StageMenu::BT_MoreGames);
  t.Method("BT_Facebook", &StageMenu::BT_Facebook);
  t.Method("Sh_BT_Back", &StageMenu::Sh_BT_Back);
  t.Method("Sh_BT_Tree", &StageMenu::Sh_BT_Tree);
}

void StageMenu::Show() {
  Menu::Show();
  SceneManager& scenes = engine().scenes();
  if (!scenes.IsLoaded(kMapScene)) {
    scenes.LoadScene(kMapScene, LoadSceneMode::Additive);
  } else if (Shutter* shutter = TheShutter()) {
    // Shown again while the scenery is still up (a level entered over the map): no new scenery
    // starts to open the curtain, so the map does it.
    shutter->Hide({});
  }
  if (GameManager* gm = GameManager::instance.get()) gm->activeScene = kMapScene;
  Background::Set(0);
  for (LevelButton* button : engine().FindObjectsOfType<LevelButton>()) button->ManualUpdate();
  CancelInvoke("SetMap");
  Invoke("SetMap", kSetMapSeconds);
}

void StageMenu::Hide() {
  Menu::Hide();
  flow::ClearSounds();
  SceneManager& scenes = engine().scenes();
  if (scenes.IsLoaded(kMapScene)) scenes.UnloadSceneAsync(kMapScene);
}

void StageMenu::Update() {
  if (Input::GetKeyDown("Escape") && CurtainOpen()) BT_MainMenu();
}

void StageMenu::SetMap() {
  if (SwipeMenu* carousel = GetComponent<SwipeMenu>()) carousel->DoFastTween();
}

bool StageMenu::ClicksAllowed() const {
  const SwipeMenu* carousel = GetComponent<SwipeMenu>();
  return !carousel || carousel->canClickButton;
}

void StageMenu::BT_MainMenu() {
  flow::Click();
  BehindShutter(this, &StageMenu::Sh_BT_Back);
}

void StageMenu::BT_Tree() {
  flow::Click();
  BehindShutter(this, &StageMenu::Sh_BT_Tree);
}

void StageMenu::BT_MoreGames() {
  if (!ClicksAllowed()) return;
  flow::Click();
  if (LinksManager* links = LinksManager::instance.get()) links->MoreGames();
}

void StageMenu::BT_Facebook() {
  if (!ClicksAllowed()) return;
  flow::Click();
  if (LinksManager* links = LinksManager::instance.get()) links->Facebook();
}

void StageMenu::Sh_BT_Back() {
  MenuManager* menus = Menus();
  if (menus && menus->stageMenu) menus->stageMenu->Hide();
  if (menus && menus->mainMenu) menus->mainMenu->Show();
}

void StageMenu::Sh_BT_Tree() {
  MenuManager* menus = Menus();
  Menu* tree = menus ? menus->treeMenu.get() : nullptr;
  if (!tree) {
    // No tree yet: the map stays, and the player must not be left behind the curtain.
    LogError("MENUS", "no tree menu; staying on the map");
    if (Shutter* shutter = TheShutter()) shutter->Hide({});
    return;
  }
  if (menus->stageMenu) menus->stageMenu->Hide();
  tree->Show();
}

// --- a world plate -------------------------------------------------------------------------------

void Stage::Reflect(TypeBuilder<Stage>& t) {
  t.Field("textCount", &Stage::textCount);
  t.Field("worldName", &Stage::worldName);
}

void Stage::Awake() {
  if (const auto n = NumberFromName(go().name())) {
    currPlate = *n;
  } else {
    LogError("MENUS", Cat("world plate \"", go().name(), "\" has no number in its name"));
  }
  buttons.clear();
  for (LevelButton* b : go().GetComponentsInChildren<LevelButton>(true)) buttons.emplace_back(b);
}

void Stage::Update() {
  for (const Ref<LevelButton>& b : buttons) {
    if (b && !b->go().activeSelf()) b->go().SetActive(true);
  }
  if (Text* count = textCount.get()) {
    const GameManager* gm = GameManager::instance.get();
    const int index = currPlate - 1;
    std::string figure = "?";
    if (gm && index >= 0 && index < static_cast<int>(gm->flowers.size())) {
      figure = std::to_string(gm->flowers[static_cast<size_t>(index)]);
    }
    count->SetText(std::to_string(Progress::TotalStars(0)) + "/" + figure);
  }
  if (Text* name = worldName.get()) {
    // A missing name keeps the label's previous text. The name is set here rather than by a
    // localised label, so the label takes the language's font here too.
    if (const auto value = LocalisationManager::GetValue("world" + std::to_string(currPlate))) {
      name->SetText(*value);
      if (std::string font = LocalisationManager::LabelFont(); name->font != font) name->SetFont(std::move(font));
    }
  }
}

// --- a stage button ------------------------------------------------------------------------------

void StageButton::Reflect(TypeBuilder<StageButton>& t) {
  t.Field("swipeMenu", &StageButton::swipeMenu);
  t.Method("BT_Stage", &StageButton::BT_Stage);
  t.Method("Sh_BT_Stage", &StageButton::Sh_BT_Stage);
}

void StageButton::Awake() {
  if (const auto n = NumberFromName(go().name())) {
    numberOfStage = *n;
  } else {
    LogError("MENUS", Cat("stage button \"", go().name(), "\" has no number in its name"));
  }
  selfButton = GetComponent<Button>();
  if (Button* button = selfButton.get()) button->SetInteractable(true);
}

void StageButton::BT_Stage() {
  if (SwipeMenu* carousel = swipeMenu.get(); carousel && !carousel->canClickButton) return;
  flow::Click();
  BehindShutter(this, &StageButton::Sh_BT_Stage);
}

void StageButton::Sh_BT_Stage() {
  MenuManager* menus = Menus();
  Menu* list = menus ? menus->LevelsMenuOf(numberOfStage) : nullptr;
  if (!list) {
    // Hiding the map with nothing to show would leave the player behind a closed curtain.
    LogError("MENUS", Cat("no level list for world ", numberOfStage, "; staying on the map"));
    if (Shutter* shutter = TheShutter()) shutter->Hide({});
    return;
  }
  list->Show();
  if (menus->stageMenu) menus->stageMenu->Hide();
}

}  // namespace hs
