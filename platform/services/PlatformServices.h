// The outside services of one engine: rewarded ads, analytics, remote configuration,
// attribution, the platform game service, local notifications, the in-app review prompt and
// HTTP. The engine owns them as one system; game code reaches them through
// `PlatformServices::Of(engine())`, never through globals. The settings choose the back ends
// (see docs/services.md); an engine without the system hands out null services.
//
// Once a frame, before input, the system delivers what finished since the last frame (HTTP
// answers, fetches, ad notifications), so every completion runs on the main thread.
#pragma once

#include "platform/engine/Engine.h"

#include <filesystem>
#include <memory>

namespace hs {

class AnalyticsLog;
class AnalyticsService;
class AttributionService;
class GameService;
class HttpClient;
class InAppReview;
class LocalNotifications;
class RemoteConfigService;
class RewardedAds;

class PlatformServices final : public EngineSystem {
 public:
  /// Null back ends everywhere (tests replace the ones they drive).
  PlatformServices();
  /// The back ends the settings choose; the analytics log goes into `saveDir` (none when empty).
  static std::unique_ptr<PlatformServices> FromSettings(const std::filesystem::path& saveDir);
  ~PlatformServices() override;

  /// The services of `engine`; a shared set of null services when it has none.
  static PlatformServices& Of(Engine& engine);

  RewardedAds& ads() { return *ads_; }
  AnalyticsService& analytics() { return *analytics_; }
  RemoteConfigService& remoteConfig() { return *remoteConfig_; }
  AttributionService& attribution() { return *attribution_; }
  GameService& gameService() { return *gameService_; }
  LocalNotifications& notifications() { return *notifications_; }
  InAppReview& review() { return *review_; }
  HttpClient& http() { return *http_; }

  void SetAds(std::unique_ptr<RewardedAds> ads);
  void SetAnalytics(std::unique_ptr<AnalyticsService> analytics);
  void SetRemoteConfig(std::unique_ptr<RemoteConfigService> config);
  void SetAttribution(std::unique_ptr<AttributionService> attribution);
  /// Replaces the platform game service (tests drive sign-in with a fake).
  void SetGameService(std::unique_ptr<GameService> service);
  void SetNotifications(std::unique_ptr<LocalNotifications> notifications);
  /// Replaces the HTTP client; only before anything is built on the old one (tests).
  void SetHttp(std::unique_ptr<HttpClient> http);

  /// Stage 1: completions of the outside services, on the main thread.
  void PollInput(Engine& engine) override;
  void Shutdown(Engine& engine) override;

 private:
  // HTTP first: the services below hold a pointer to it, so it goes last.
  std::unique_ptr<HttpClient> http_;
  std::shared_ptr<AnalyticsLog> log_;
  std::unique_ptr<RewardedAds> ads_;
  std::unique_ptr<AnalyticsService> analytics_;
  std::unique_ptr<RemoteConfigService> remoteConfig_;
  std::unique_ptr<AttributionService> attribution_;
  std::unique_ptr<GameService> gameService_;
  std::unique_ptr<LocalNotifications> notifications_;
  std::unique_ptr<InAppReview> review_;
};

}  // namespace hs
