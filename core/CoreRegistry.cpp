/*
 * Enters the menu and shutter components in the engine's registry under string names.
 */
#include "core/GameRegistry.h"

#include "core/HalfShutterMenu.h"
#include "core/Menu.h"
#include "core/MenuManager.h"
#include "core/Shutter.h"
#include "platform/engine/Registry.h"

namespace hs {

void RegisterCoreComponents() {
  // The name is a separate string, so renaming the class does not change it.
  Registry().Register<Menu>("Menu");
  Registry().Register<HalfShutterMenu>("HalfShutterMenu");
  Registry().Register<Shutter>("Shutter");
  Registry().Register<MenuManager>("MenuManager");
}

}  // namespace hs
