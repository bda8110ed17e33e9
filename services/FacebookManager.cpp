/*
 * Keeps one instance reachable through a static reference and writes ad and level events to the
 * log when `isVerbode` is set.
 */
#include "services/FacebookManager.h"

#include "platform/engine/Log.h"

namespace hs {

Ref<FacebookManager> FacebookManager::instance;

void FacebookManager::Reflect(TypeBuilder<FacebookManager>& t) {
  t.Field("isVerbode", &FacebookManager::isVerbode);
}

void FacebookManager::Awake() { instance = this; }

void FacebookManager::OnDestroy() {
  // The comparison keeps an older object's destruction from clearing a newer one that has since
  // taken its place.
  if (instance.get() == this) instance.Reset();
}

void FacebookManager::LogAdsEvent(const std::string& type, const std::string& content) {
  if (isVerbode) LogLine("FB ads event: " + type + " " + content);
}

void FacebookManager::LogAchievedLevelEvent(const std::string& level, float stars, const std::string& typeEvent) {
  if (isVerbode) LogLine(Cat("FB achieved level: ", level, " stars ", stars, " ", typeEvent));
}

}  // namespace hs
