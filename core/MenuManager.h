// The registry of every menu and of the shutter: the one place through which all code reaches
// the screens (`MenuManager::instance->gameMenu->Show()`). When created it finds every menu on an
// active object of the loaded scenes, registers it under its object's name and hides it; on its
// first frame it shows the main menu, which starts the game.
#pragma once

#include "core/Menu.h"
#include "core/Shutter.h"
#include "platform/engine/Component.h"

#include <map>
#include <string>

namespace hs {

class Camera;
class EventSystem;

class MenuManager final : public Component {
 public:
  static void Reflect(TypeBuilder<MenuManager>& t);

  /// The registry, set when it is created.
  static Ref<MenuManager> instance;

  // References supplied by the main scene (empty when the scene has no such screen yet).
  Ref<Shutter> shutter;
  Ref<Menu> mainMenu;
  Ref<Menu> settingsMenu;
  Ref<Menu> creditsMenu;
  Ref<Menu> crosspromoMenu;
  Ref<Menu> awadsMenu;
  /// The stage map; the swipe carousel sits on the same object.
  Ref<Menu> stageMenu;
  Ref<Menu> noteMenu;
  Ref<Menu> note2Menu;
  Ref<Menu> note3Menu;
  Ref<Menu> treeMenu;
  Ref<Menu> level1Menu;
  Ref<Menu> level2Menu;
  Ref<Menu> level3Menu;
  Ref<Menu> level4Menu;
  /// The fifth world's level list (the game has five worlds).
  Ref<Menu> level5Menu;
  /// The in-level menu.
  Ref<Menu> gameMenu;
  Ref<Menu> pauseMenu;
  Ref<Menu> rateMenu;
  Ref<Menu> winMenu;
  /// The award pop-up (not a menu: it sits over every screen).
  Ref<GameObject> awardGUI;
  Ref<Menu> gdprMenu;
  Ref<Menu> debugMenu;
  Ref<Menu> quitMenu;
  Ref<Menu> halfShutterMenu;
  /// The interface event dispatcher, for scene wiring.
  Ref<EventSystem> eventSystem;
  /// The camera that draws the menus over a level.
  Ref<Camera> menuLevelCamera;
  /// Every menu found at creation, by object name.
  std::map<std::string, Ref<Menu>> screens;

  /// Registers the instance, activates the shutter, registers and hides every menu.
  void Awake() override;
  /// Shows the main menu.
  void Start() override;
  void OnDestroy() override;

  /// The menu registered under an object name; nullptr (and one log line) when there is none.
  Menu* GetScreen(const std::string& name) const;
  /// The level list of a stage, 1 to 5; nullptr for any other number or an unset list.
  Menu* LevelsMenuOf(int stage) const;
  /// Enables or disables `menuLevelCamera`.
  void SetMenuPhysicCamaera(bool b);
};

/// The menu in one field of the registry, or nullptr (no registry yet, or nothing in that field).
Menu* MenuOf(Ref<Menu> MenuManager::*field);
/// Shows the menu in that field, if there is one.
void ShowMenu(Ref<Menu> MenuManager::*field);
/// Hides the menu in that field, if there is one.
void HideMenu(Ref<Menu> MenuManager::*field);

}  // namespace hs
