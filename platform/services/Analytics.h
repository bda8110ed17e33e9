// The app-analytics service: a dependency check, collection on and off, and named events
// without parameters. The standard login and tutorial events have fixed names.
#pragma once

#include <functional>
#include <string>

namespace hs {

class AnalyticsService {
 public:
  static constexpr const char* kEventLogin = "login";
  static constexpr const char* kEventTutorialBegin = "tutorial_begin";
  static constexpr const char* kEventTutorialComplete = "tutorial_complete";
  /// Dependency status 0: the library can be used.
  static constexpr int kDependencyAvailable = 0;

  virtual ~AnalyticsService() = default;
  virtual std::string backendName() const = 0;
  /// Checks (and fixes) what the library needs; `done` gets the status on a later frame.
  virtual void CheckAndFixDependencies(std::function<void(int status)> done) = 0;
  virtual void SetCollectionEnabled(bool enabled) = 0;
  virtual void LogEvent(const std::string& name) = 0;
  /// How the back end learns, at each upload, whether the player agreed to it.
  virtual void SetUploadConsent(std::function<bool()> consent) = 0;
  /// Once a frame on the main thread, with the unscaled clock.
  virtual void Update(double /*unscaledNow*/) {}
};

/// No analytics: the dependency check reports "unavailable" (status 1); events go nowhere.
class NullAnalytics final : public AnalyticsService {
 public:
  std::string backendName() const override { return "none"; }
  void CheckAndFixDependencies(std::function<void(int)> done) override { pending_ = std::move(done); }
  void SetCollectionEnabled(bool) override {}
  void LogEvent(const std::string&) override {}
  void SetUploadConsent(std::function<bool()>) override {}
  void Update(double) override {
    if (auto done = std::move(pending_)) {
      pending_ = nullptr;
      done(1);
    }
  }

 private:
  std::function<void(int)> pending_;
};

}  // namespace hs
