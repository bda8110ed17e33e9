#include "platform/services/ServicesRegistry.h"

#include "platform/engine/Registry.h"
#include "platform/engine/Systems.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RewardedClipAds.h"
#include "platform/storage/PrefStore.h"

namespace hs {

void RegisterServiceBackends() {
  Registry().Register<RewardedClipPlayer>("RewardedClipPlayer");
  Registry().Register<RewardedClipDebugPanel>("RewardedClipDebugPanel");
  // First of all systems: what the outside services finished reaches the game before input.
  SystemFactories::Add("services", 50, [](Engine&) -> std::unique_ptr<EngineSystem> {
    std::filesystem::path saveDir;
    if (auto* store = dynamic_cast<SqlitePrefStore*>(&Prefs::Store()); store && store->IsPersistent()) {
      saveDir = store->path().parent_path();
    }
    return PlatformServices::FromSettings(saveDir);
  });
}

}  // namespace hs
