// The attribution events of the game: a token for each role (the rewards, the tutorial, and the
// first and repeated completions of the first 36 levels), read from data/settings/attribution.json
// and handed to the platform's attribution service. A missing token sends nothing.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

#include <map>
#include <string>
#include <utility>

namespace hs {

enum class AttributionRole { RewardedStar, RewardedSkip, TutorialStart, TutorialFinish, LevelCompleted };

/// "rewarded_star", "rewarded_skip", "tutorial_start", "tutorial_finish", "level_completed".
const char* AttributionRoleName(AttributionRole role);

/// The token table; read from settings, checked (six or seven lowercase letters and digits).
struct AttributionTokens {
  std::string rewardedStar, rewardedSkip, tutorialStart, tutorialFinish;
  /// (stage, level) → (first completion, repeat); a single-token pair holds it in both.
  std::map<std::pair<int, int>, std::pair<std::string, std::string>> levels;

  /// Reads the "attribution" section; bad entries log one line each and are left out.
  static AttributionTokens FromSettings();
  /// The token of a completion; "" outside stages 1–2 and levels 1–18.
  std::string LevelToken(int stage, int level, bool firstTime) const;
  static bool IsValidToken(const std::string& token);
};

class AttributionClient final : public Component {
 public:
  static void Reflect(TypeBuilder<AttributionClient>& t);
  static Ref<AttributionClient> instance;

  void Awake() override;
  void OnDestroy() override;

  /// Tracks the token of one of the single-token roles.
  void Track(AttributionRole role);
  /// A won level: the first-completion or the repeat token; nothing outside the table.
  void TrackLevelCompleted(int stage, int level, bool firstTime);
  const AttributionTokens& tokens() const { return tokens_; }

 private:
  void Send(const std::string& token, AttributionRole role);
  AttributionTokens tokens_;
};

}  // namespace hs
