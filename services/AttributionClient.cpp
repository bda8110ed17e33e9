/*
 * Maps game events to tokens and passes them to the platform's attribution service. Awake reads
 * and checks the whole table once, so later changes to the settings are not seen. Track and
 * TrackLevelCompleted choose a token, and both hand it to Send, the only place that talks to the
 * service. Throughout, an empty string means that there is no token, and Send turns it into a log
 * line instead of an event.
 */
#include "services/AttributionClient.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/services/Attribution.h"
#include "platform/services/PlatformServices.h"

namespace hs {

Ref<AttributionClient> AttributionClient::instance;

const char* AttributionRoleName(AttributionRole role) {
  switch (role) {
    case AttributionRole::RewardedStar: return "rewarded_star";
    case AttributionRole::RewardedSkip: return "rewarded_skip";
    case AttributionRole::TutorialStart: return "tutorial_start";
    case AttributionRole::TutorialFinish: return "tutorial_finish";
    case AttributionRole::LevelCompleted: return "level_completed";
  }
  return "unknown";
}

// Only ASCII letters and digits pass: "abc123" is accepted, "ABC123" and "abc12" are not. An empty
// string fails too, so callers that allow a missing token must test for it first.
bool AttributionTokens::IsValidToken(const std::string& token) {
  if (token.size() < 6 || token.size() > 7) return false;
  for (char c : token) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

AttributionTokens AttributionTokens::FromSettings() {
  AttributionTokens t;
  // An absent token passes through silently here and is reported only when Send needs it. A
  // malformed one is logged now and becomes empty, so it can never be sent.
  auto read = [](const char* key) {
    const std::string v = Settings::GetString(std::string("attribution/") + key);
    if (!v.empty() && !IsValidToken(v)) {
      LogError("ATTRIBUTION", std::string("token \"") + key + "\" is not six or seven lowercase letters and digits");
      return std::string();
    }
    return v;
  };
  t.rewardedStar = read("rewardedStar");
  t.rewardedSkip = read("rewardedSkip");
  t.tutorialStart = read("tutorialStart");
  t.tutorialFinish = read("tutorialFinish");
  const auto& levels = Settings::Get("attribution/levels");
  // Without a level table the single-role tokens read above are still returned.
  if (!levels.is_object()) return t;
  for (const auto& [stageKey, stage] : levels.items()) {
    if (!stage.is_object()) continue;
    for (const auto& [levelKey, entry] : stage.items()) {
      int s = 0, l = 0;
      // stoi throws on a key that does not start with a number or does not fit an int; such an
      // entry is skipped without a log line.
      try {
        s = std::stoi(stageKey);
        l = std::stoi(levelKey);
      } catch (...) {
        continue;
      }
      const std::string where = "levels/" + stageKey + "/" + levelKey;
      // clang 14 (the fuzz build) cannot capture a structured binding.
      const auto& level = entry;
      // Gives an empty string for a missing key, a value that is not a string or an entry that is
      // not an object, so all of these fail the token check below.
      auto text = [&](const char* k) {
        auto it = level.is_object() ? level.find(k) : level.end();
        return (level.is_object() && it != level.end() && it->is_string()) ? it->get<std::string>() : std::string();
      };
      std::string first = text("first"), repeat = text("repeat");
      // A "single" token replaces both others, even if "first" and "repeat" are given as well.
      if (const std::string single = text("single"); !single.empty()) first = repeat = single;
      // One bad token drops the pair, so a stored level always has both.
      if (!IsValidToken(first) || !IsValidToken(repeat)) {
        LogError("ATTRIBUTION", "tokens of " + where + " are missing or malformed; that level sends nothing");
        continue;
      }
      t.levels[{s, l}] = {first, repeat};
    }
  }
  return t;
}

std::string AttributionTokens::LevelToken(int stage, int level, bool firstTime) const {
  // Stage 2, level 18 is still looked up; stage 3, level 1 is refused even if the settings hold an
  // entry for it.
  if (stage < 1 || stage > 2 || level < 1 || level > 18) return {};
  auto it = levels.find({stage, level});
  if (it == levels.end()) return {};
  return firstTime ? it->second.first : it->second.second;
}

void AttributionClient::Reflect(TypeBuilder<AttributionClient>&) {}

void AttributionClient::Awake() {
  instance = this;
  tokens_ = AttributionTokens::FromSettings();
}

void AttributionClient::OnDestroy() {
  // Leaves the pointer alone if another client has taken it over in Awake.
  if (instance.get() == this) instance.Reset();
}

void AttributionClient::Send(const std::string& token, AttributionRole role) {
  if (token.empty()) {
    LogError("ATTRIBUTION", std::string("no token for ") + AttributionRoleName(role) + "; nothing sent");
    return;
  }
  PlatformServices::Of(engine()).attribution().TrackEvent(token, AttributionRoleName(role));
}

void AttributionClient::Track(AttributionRole role) {
  switch (role) {
    case AttributionRole::RewardedStar: Send(tokens_.rewardedStar, role); break;
    case AttributionRole::RewardedSkip: Send(tokens_.rewardedSkip, role); break;
    case AttributionRole::TutorialStart: Send(tokens_.tutorialStart, role); break;
    case AttributionRole::TutorialFinish: Send(tokens_.tutorialFinish, role); break;
    case AttributionRole::LevelCompleted: break;  // needs the level: TrackLevelCompleted
  }
}

void AttributionClient::TrackLevelCompleted(int stage, int level, bool firstTime) {
  // Repeats the range check of LevelToken so that levels outside it end quietly. A level inside
  // the range but without a token goes on to Send, which logs an error.
  if (stage < 1 || stage > 2 || level < 1 || level > 18) return;
  Send(tokens_.LevelToken(stage, level, firstTime), AttributionRole::LevelCompleted);
}

}  // namespace hs
