/*
 * Keeps a table of menus by object name and gives other code null-tolerant access to the screens.
 * Awake has to come before Start: it publishes the instance and deactivates the menus it finds,
 * and Start then shows the main one. A screen is reached either through its typed field, set by
 * the scene, or through the name table, so a menu inactive during Awake is missing from the table
 * yet still usable through its field.
 */
#include "core/MenuManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"

namespace hs {

Ref<MenuManager> MenuManager::instance;

namespace {

// Active by the objects' own flags. The registry is created while its scene goes live root by
// root, so menus under a later root are not live yet; their flags already say whether the scene
// has them active, and deactivating them now means they wake only when first shown.
bool ActiveByFlags(const GameObject* o) {
  // The object's own flag counts too, and one cleared flag on the way to the root gives false. A
  // null object would give true, so the caller checks for it first.
  for (; o; o = o->parent()) {
    if (!o->activeSelf()) return false;
  }
  return true;
}

}  // namespace

void MenuManager::Reflect(TypeBuilder<MenuManager>& t) {
  // Scene data refers to these strings, so they must stay as spelled, odd ones included. `screens`
  // is left out because Awake fills it.
  t.Field("shutter", &MenuManager::shutter);
  t.Field("mainMenu", &MenuManager::mainMenu);
  t.Field("settingsMenu", &MenuManager::settingsMenu);
  t.Field("creditsMenu", &MenuManager::creditsMenu);
  t.Field("crosspromoMenu", &MenuManager::crosspromoMenu);
  t.Field("awadsMenu", &MenuManager::awadsMenu);
  t.Field("stageMenu", &MenuManager::stageMenu);
  t.Field("noteMenu", &MenuManager::noteMenu);
  t.Field("note2Menu", &MenuManager::note2Menu);
  t.Field("note3Menu", &MenuManager::note3Menu);
  t.Field("treeMenu", &MenuManager::treeMenu);
  t.Field("level1Menu", &MenuManager::level1Menu);
  t.Field("level2Menu", &MenuManager::level2Menu);
  t.Field("level3Menu", &MenuManager::level3Menu);
  t.Field("level4Menu", &MenuManager::level4Menu);
  t.Field("level5Menu", &MenuManager::level5Menu);
  t.Field("gameMenu", &MenuManager::gameMenu);
  t.Field("pauseMenu", &MenuManager::pauseMenu);
  t.Field("rateMenu", &MenuManager::rateMenu);
  t.Field("winMenu", &MenuManager::winMenu);
  t.Field("awardGUI", &MenuManager::awardGUI);
  t.Field("gdprMenu", &MenuManager::gdprMenu);
  t.Field("debugMenu", &MenuManager::debugMenu);
  t.Field("quitMenu", &MenuManager::quitMenu);
  t.Field("halfShutterMenu", &MenuManager::halfShutterMenu);
  t.Field("eventSystem", &MenuManager::eventSystem);
  t.Field("menuLevelCamera", &MenuManager::menuLevelCamera);
  t.Method("SetMenuPhysicCamaera", &MenuManager::SetMenuPhysicCamaera);
}

void MenuManager::Awake() {
  instance = this;
  if (Shutter* s = shutter.get()) s->go().SetActive(true);

  // Collect first: deactivating a menu changes the engine's component list.
  std::vector<Ref<Menu>> found;
  for (Component* c : engine().allComponents()) {
    auto* menu = dynamic_cast<Menu*>(c);
    if (!menu || !menu->gameObject() || !ActiveByFlags(menu->gameObject())) continue;
    const Scene* scene = menu->gameObject()->scene();
    if (!scene || !scene->isLoaded()) continue;
    found.emplace_back(menu);
  }
  for (auto& ref : found) {
    Menu* menu = ref.get();
    if (!menu) continue;
    // Menus with the same object name share one entry: the later replaces the earlier, though both
    // are deactivated. SetActive is called directly instead of Hide, so no "menu_hidden" event
    // goes out here.
    screens[menu->go().name()] = ref;
    menu->go().SetActive(false);
  }
}

void MenuManager::Start() {
  if (Menu* m = mainMenu.get()) {
    m->Show();
  } else {
    LogError("MENUS", "no main menu to start on");
  }
}

void MenuManager::OnDestroy() {
  // Another registry may have become the instance since; its reference must survive this one's
  // end.
  if (instance.get() == this) instance.Reset();
}

Menu* MenuManager::GetScreen(const std::string& name) const {
  auto it = screens.find(name);
  // An entry whose menu no longer exists is treated like an unknown name.
  if (it == screens.end() || !it->second) {
    LogError("MENUS", Cat("no menu \"", name, "\""));
    return nullptr;
  }
  return it->second.get();
}

Menu* MenuManager::LevelsMenuOf(int stage) const {
  switch (stage) {
    case 1: return level1Menu.get();
    case 2: return level2Menu.get();
    case 3: return level3Menu.get();
    case 4: return level4Menu.get();
    case 5: return level5Menu.get();
    default: return nullptr;
  }
}

void MenuManager::SetMenuPhysicCamaera(bool b) {
  Camera* camera = menuLevelCamera.get();
  if (!camera) {
    LogError("MENUS", "no menu camera to switch");
    return;
  }
  camera->SetEnabled(b);
}

// Takes a pointer to member, such as `&MenuManager::gameMenu`; `shutter` and `awardGUI` have other
// types and cannot be passed.
Menu* MenuOf(Ref<Menu> MenuManager::*field) {
  MenuManager* m = MenuManager::instance.get();
  return m ? (m->*field).get() : nullptr;
}

void ShowMenu(Ref<Menu> MenuManager::*field) {
  if (Menu* menu = MenuOf(field)) menu->Show();
}

void HideMenu(Ref<Menu> MenuManager::*field) {
  if (Menu* menu = MenuOf(field)) menu->Hide();
}

}  // namespace hs
