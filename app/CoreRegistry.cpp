/*
 * Adds the core folder's component types to the shared registry, each under its class name, with
 * no run-once flag of its own because RegisterGameComponents has one.
 */
#include "app/GameRegistry.h"

#include "core/GameManager.h"
#include "core/HalfShutterMenu.h"
#include "core/Menu.h"
#include "core/MenuManager.h"
#include "core/Preloader.h"
#include "core/Shutter.h"
#include "platform/engine/Registry.h"

namespace hs {

void RegisterCoreComponents() {
  Registry().Register<Menu>("Menu");
  Registry().Register<HalfShutterMenu>("HalfShutterMenu");
  Registry().Register<Shutter>("Shutter");
  Registry().Register<MenuManager>("MenuManager");
  Registry().Register<GameManager>("GameManager");
  Registry().Register<Preloader>("Preloader");
}

}  // namespace hs
