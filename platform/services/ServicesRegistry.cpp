/*
 * Registers the clip components by name and a factory that assembles an engine's set of services.
 * The preference store is consulted when the factory runs, not at registration, so the store
 * wanted must be installed by then.
 */
#include "platform/services/ServicesRegistry.h"

#include "platform/engine/Registry.h"
#include "platform/engine/Systems.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RewardedClipAds.h"
#include "platform/storage/PrefStore.h"

namespace hs {

void RegisterServiceBackends() {
  Registry().Register<RewardedClipPlayer>("RewardedClipPlayer");
  Registry().Register<RewardedClipDebugPanel>("RewardedClipDebugPanel");
  // First of all systems: what the outside services finished reaches the game before input.
  SystemFactories::Add("services", 50, [](Engine& engine) -> std::unique_ptr<EngineSystem> {
    std::filesystem::path saveDir;
    // Only a persistent SQLite store supplies a folder; with any other store saveDir stays empty
    // and no analytics log is written.
    if (auto* store = dynamic_cast<SqlitePrefStore*>(&Prefs::Store()); store && store->IsPersistent()) {
      saveDir = store->path().parent_path();
    }
    auto services = PlatformServices::FromSettings(saveDir);
    // A headless run keeps the desktop back end but swaps in a silent poster.
    if (engine.config().headless && services->notifications().backendName() == "desktop") {
      services->SetNotifications(std::make_unique<DesktopNotifications>(CreateSilentPoster()));
    }
    return services;
  });
}

}  // namespace hs
