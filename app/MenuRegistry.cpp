#include "app/GameRegistry.h"

#include "menus/CurrLevel.h"
#include "menus/GameMenu.h"
#include "menus/LevelButton.h"
#include "menus/LevelsMenu.h"
#include "menus/MainMenu.h"
#include "menus/PauseMenu.h"
#include "menus/StageMenu.h"
#include "menus/SwipeMenu.h"
#include "menus/WinMenu.h"
#include "platform/engine/Registry.h"

namespace hs {

void RegisterMenuComponents() {
  Registry().Register<BToggle>("BToggle");
  Registry().Register<SwipeMenu>("SwipeMenu");
  Registry().Register<LevelButton>("LevelButton");
  Registry().Register<LevelsMenu>("LevelsMenu");
  Registry().Register<StageMenu>("StageMenu");
  Registry().Register<Stage>("Stage");
  Registry().Register<StageButton>("StageButton");
  Registry().Register<MainMenu>("MainMenu");
  Registry().Register<WinMenu>("WinMenu");
  Registry().Register<GameMenu>("GameMenu");
  Registry().Register<PauseMenu>("PauseMenu");
  Registry().Register<CurrLevel>("CurrLevel");
}

}  // namespace hs
