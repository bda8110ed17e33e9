/*
 * Adds the menus folder's component types to the shared registry, each under a string equal to its
 * class name. The name is typed separately from the template argument, so renaming a class changes
 * only one of the two unless the string is edited as well. RegisterGameComponents runs this once,
 * after the level group and before audio; the function has no flag of its own against a second
 * call.
 */
#include "app/GameRegistry.h"

#include "menus/AwardInMenu.h"
#include "menus/AwardsMenu.h"
#include "menus/BT_Award.h"
#include "menus/CreditsMenu.h"
#include "menus/CurrLevel.h"
#include "menus/DebugMenu.h"
#include "menus/DialogHost.h"
#include "menus/FpsCounter.h"
#include "menus/GDPRMenu.h"
#include "menus/GameMenu.h"
#include "menus/LevelButton.h"
#include "menus/LevelsMenu.h"
#include "menus/MainMenu.h"
#include "menus/NoteMenu.h"
#include "menus/PauseMenu.h"
#include "menus/PressHandler.h"
#include "menus/QuitMenu.h"
#include "menus/RateMenu.h"
#include "menus/SettingsMenu.h"
#include "menus/StageMenu.h"
#include "menus/SwipeMenu.h"
#include "menus/TotalFlowers.h"
#include "menus/TotalStars.h"
#include "menus/TreeFlower.h"
#include "menus/TreeMenu.h"
#include "menus/VersionText.h"
#include "menus/WinMenu.h"
#include "platform/engine/Registry.h"

namespace hs {

void RegisterMenuComponents() {
  // BToggle has no header of its own name in the list above; its declaration arrives through one
  // of the other includes.
  Registry().Register<BToggle>("BToggle");
  Registry().Register<SwipeMenu>("SwipeMenu");
  Registry().Register<LevelButton>("LevelButton");
  Registry().Register<LevelsMenu>("LevelsMenu");
  Registry().Register<StageMenu>("StageMenu");
  // Stage and StageButton likewise come in through another header, so dropping an include that
  // looks unused can break these two lines.
  Registry().Register<Stage>("Stage");
  Registry().Register<StageButton>("StageButton");
  Registry().Register<MainMenu>("MainMenu");
  Registry().Register<WinMenu>("WinMenu");
  Registry().Register<GameMenu>("GameMenu");
  Registry().Register<PauseMenu>("PauseMenu");
  Registry().Register<CurrLevel>("CurrLevel");
  Registry().Register<TreeMenu>("TreeMenu");
  Registry().Register<TreeFlower>("TreeFlower");
  Registry().Register<NoteMenu>("NoteMenu");
  Registry().Register<TotalFlowers>("TotalFlowers");
  Registry().Register<TotalStars>("TotalStars");
  Registry().Register<SettingsMenu>("SettingsMenu");
  Registry().Register<CreditsMenu>("CreditsMenu");
  Registry().Register<QuitMenu>("QuitMenu");
  Registry().Register<RateMenu>("RateMenu");
  Registry().Register<GDPRMenu>("GDPRMenu");
  Registry().Register<DebugMenu>("DebugMenu");
  Registry().Register<PressHandler>("PressHandler");
  Registry().Register<VersionText>("VersionText");
  Registry().Register<FpsCounter>("FpsCounter");
  Registry().Register<DialogHost>("DialogHost");
  Registry().Register<AwardsMenu>("AwardsMenu");
  Registry().Register<AwardInMenu>("AwardInMenu");
  Registry().Register<BT_Award>("BT_Award");
}

}  // namespace hs
