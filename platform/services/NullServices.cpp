// The null back ends: what each service does where the platform has none. Each says so in one
// log line, so a maintainer sees why nothing happened.
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/services/GameService.h"
#include "platform/services/InAppReview.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/RewardedAds.h"

namespace hs {

// The ready callback is not kept and never runs, so a caller must not depend on it to continue.
void NullRewardedAds::Initialize(std::function<void()>) {
  LogError("ADS", "no rewarded-video back end is configured; no video will be offered");
}

void NullRewardedAds::ShowDebugger() { LogError("ADS", "no rewarded-video back end; nothing to debug"); }

void NullGameService::Authenticate(std::function<void(bool)> done) {
  LogError("GAMESERVICE", "no platform game service on this desktop; awards stay local");
  // Runs before Authenticate returns, not on a later frame, so whatever the callback touches must
  // be set up before the call.
  if (done) done(false);
}

void NullGameService::LoadAchievements(std::function<void(std::vector<PlatformAchievement>)> done) {
  LogError("GAMESERVICE", "no platform game service; no achievements to load");
  // The empty list is the interface's answer for failure; it too arrives before the call returns.
  if (done) done({});
}

void NullGameService::ReportProgress(const std::string& achievementId, double percent) {
  LogError("GAMESERVICE", Cat("no platform game service; progress ", percent, " of \"", achievementId, "\" not reported"));
}

// The score is dropped, not kept for a later try; false tells the caller that the platform did not
// take it.
void NullGameService::ReportScore(long long score, const std::string& leaderboardId, std::function<void(bool)> done) {
  LogError("GAMESERVICE", Cat("no platform game service; score ", score, " for \"", leaderboardId, "\" not reported"));
  if (done) done(false);
}

void NullGameService::ShowAchievements() { LogError("GAMESERVICE", "no platform game service; no achievements screen"); }

void NullGameService::ShowLeaderboard() { LogError("GAMESERVICE", "no platform game service; no leaderboard screen"); }

void NullLocalNotifications::Schedule(const LocalNotification& n) {
  LogError("NOTIFY", Cat("no notification service; reminder ", n.id, " not scheduled"));
}

// Schedule stores nothing, so there is nothing to cancel.
void NullLocalNotifications::CancelAll() {}

void NullInAppReview::RequestReview() {
  LogError("REVIEW", "no in-app review prompt on this platform; request ignored");
  // Emitted even though no prompt appears, so the event log still shows that the game asked.
  EventLog::Emit("review_request", {{"shown", false}});
}

}  // namespace hs
