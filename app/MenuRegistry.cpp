#include "app/GameRegistry.h"

#include "menus/LevelButton.h"
#include "menus/LevelsMenu.h"
#include "menus/MainMenu.h"
#include "menus/StageMenu.h"
#include "menus/SwipeMenu.h"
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
}

}  // namespace hs
