#include "app/GameRegistry.h"

#include "menus/CurrLevel.h"
#include "menus/GameMenu.h"
#include "menus/PauseMenu.h"
#include "menus/WinMenu.h"
#include "platform/engine/Registry.h"

namespace hs {

void RegisterMenuComponents() {
  Registry().Register<WinMenu>("WinMenu");
  Registry().Register<GameMenu>("GameMenu");
  Registry().Register<PauseMenu>("PauseMenu");
  Registry().Register<CurrLevel>("CurrLevel");
}

}  // namespace hs
