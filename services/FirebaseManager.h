// The bridge to the analytics and remote-configuration service: starts analytics, registers the
// local defaults, fetches remote values a second later and hands the "ads" flag to the
// advertising manager, and sends the level and tutorial events. Log lines only while
// `isVerbose` is set.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

#include <string>

namespace hs {

enum class FetchTaskOutcome;

class FirebaseManager final : public Component {
 public:
  static void Reflect(TypeBuilder<FirebaseManager>& t);
  static Ref<FirebaseManager> instance;

  bool isVerbose = false;
  bool ads = false;
  bool ab1 = false;
  bool ab2 = false;
  bool ab3 = false;
  bool ab4 = false;
  /// The first level (within a stage) whose "next" goes through the transition relay.
  int firstTimeAdsInLevel = 0;
  std::string typeDelay;
  int delay = 0;
  int count = 0;
  bool useBanners = false;

  void Awake() override;
  /// Asks the service to check its dependencies.
  void Start() override;
  void OnDestroy() override;

  void StartLevel(const std::string& value);
  void FinishLevel(const std::string& value);
  void SkipLevel(const std::string& value);
  void LoseLevel(const std::string& value);
  void TutorialStart();
  void TutorialFinish();

  void Init();
  void InitAnalytics();
  void InitRemoteConfig();
  void FetchDataAsync();
  void FetchComplete(FetchTaskOutcome outcome);
  void GrabData();
  void ChangeGameData();

 private:
  void Log(const std::string& line) const;
  void Send(const std::string& event);
  void OnDependencies(int status);
  /// Reads a 64-bit value into a 32-bit field; out of range keeps the field (one log line).
  void ReadInt(const char* key, int& field);
};

}  // namespace hs
