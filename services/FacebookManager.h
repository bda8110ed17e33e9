// The social-network analytics wrapper. It reports to no one: its operations write log lines,
// and only while `isVerbode` is set.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

#include <string>

namespace hs {

class FacebookManager final : public Component {
 public:
  static void Reflect(TypeBuilder<FacebookManager>& t);
  static Ref<FacebookManager> instance;
  /// Write the log lines (scene data).
  bool isVerbode = false;

  void Awake() override;
  void OnDestroy() override;

  /// ("start_rewarded" | "finish_rewarded", reward name) from the advertising manager.
  void LogAdsEvent(const std::string& type, const std::string& content);
  /// (level number, stars, "start") from the win menu.
  void LogAchievedLevelEvent(const std::string& level, float stars, const std::string& typeEvent);
};

}  // namespace hs
