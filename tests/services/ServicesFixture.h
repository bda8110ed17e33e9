// A headless engine with the outside services of the game on their own objects, the ad library
// replaced by the scriptable fake, and the log lines and events the test caused.
#pragma once

#include "app/GameRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/FakeRewardedAds.h"
#include "platform/services/LocalAttribution.h"
#include "platform/services/PlatformServices.h"
#include "services/AdsManager.h"
#include "services/AttributionClient.h"
#include "services/FacebookManager.h"
#include "services/FirebaseManager.h"
#include "tests/core/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hs::test {

class ServicesFixture : public ::testing::Test {
 public:
  static EngineConfig Config();

 protected:
  ServicesFixture() : engine_(Config()) {
    auto services = std::make_unique<PlatformServices>();
    auto fake = std::make_unique<FakeRewardedAds>();
    ads = fake.get();
    services->SetAds(std::move(fake));
    services->SetAttribution(std::make_unique<LocalAttribution>(std::make_shared<AnalyticsLog>(std::filesystem::path(), 4096)));
    services_ = &engine_.AddSystem(std::move(services));
  }


  /// Creates the managers; `configure` may change fields before Start runs.
  AdsManager& MakeAds(bool getRemoteConfig = false, bool adsEnable = true) {
    GameObject* fbObject = engine_.CreateObject("FacebookManager");
    fb = fbObject->AddComponent<FacebookManager>();
    fb->isVerbode = true;
    attribution = engine_.CreateObject("Attribution")->AddComponent<AttributionClient>();
    GameObject* o = engine_.CreateObject("AdsManager");
    manager = o->AddComponent<AdsManager>();
    manager->isVerbose = true;
    manager->getRemoteConfig = getRemoteConfig;
    manager->isAdsEnable = adsEnable;
    for (const char* name : {"star", "skip"}) {
      AdsGiftEntry e;
      e.Name = name;
      std::string n = name;
      e.giftEvent.AddListener([this, n] {
        granted.push_back(n);
        EventLog::Emit("test_gift", {{"gift", n}});
      });
      manager->rewardedItem.push_back(std::move(e));
    }
    return *manager;
  }

  /// Runs frames until the fake library is ready and has been asked for a video.
  void StartReadyLibrary() {
    engine_.RunFrames(2);
    ads->FireInitialized();
    ads->FireLoaded();
  }

  std::vector<std::string> Lines() const { return capture.Lines(); }

  ScopedPrefs prefs;
  FlowCapture capture;
  Engine engine_;
  PlatformServices* services_ = nullptr;  // owned by the engine
  FakeRewardedAds* ads = nullptr;
  AdsManager* manager = nullptr;
  FacebookManager* fb = nullptr;
  AttributionClient* attribution = nullptr;
  std::vector<std::string> granted;
};

inline EngineConfig ServicesFixture::Config() {
  RegisterGameComponents();
  EngineConfig c;
  c.headless = true;
  c.drawNothing = true;
  c.loadSettings = true;
  return c;
}

}  // namespace hs::test
