/*
 * Binds the quit button's handler by name for scene data.
 */
#include "menus/QuitMenu.h"

#include "core/FlowAudio.h"
#include "platform/engine/EventLog.h"
#include "platform/os/Application.h"
#include "platform/engine/Registry.h"

namespace hs {

void QuitMenu::Reflect(TypeBuilder<QuitMenu>& t) {
  t.Inherit<Menu>();
  t.Method("BT_Quit", &QuitMenu::BT_Quit);
}

void QuitMenu::BT_Quit() {
  flow::Click();
  // Emitted before Quit, while the application is still running.
  EventLog::Emit("quit", {{"from", "quit_menu"}});
  Application::Quit();
}

}  // namespace hs
