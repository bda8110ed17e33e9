// The awards: a small table of achievements in scene data, each opened once its step counter
// reaches its step count. In local mode (the default) the counters live in the preference store
// under each award's Name, an opened award is announced by the pop-up (AwardGUI) and marked on
// the awards button until the player opens the awards list. In platform mode the player signs
// in to the platform's game service and its own screens are used; on this desktop that service
// is the null one, so sign-in fails with one log line and the game stays in the same mode.
//
// Every counted report is an event `award` (name, steps, opened).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"
#include "platform/services/GameService.h"

#include <map>
#include <string>
#include <vector>

namespace hs {

/// The scene-data asset that holds the award records (the records themselves are the point).
struct AchievementMap {
  /// One award of the table.
  struct AchievementEntry {
    /// The award's key, and the preference key of its step counter.
    std::string Name;
    /// The award's picture (art path).
    std::string localImage;
    /// Fixed texts, used while localisation is off.
    std::string localName;
    std::string localDescription;
    /// Localisation keys of name and description, used while localisation is on.
    std::string localised_Name;
    std::string localised_Description;
    /// The award's id in each platform's game service.
    std::string ID_ios;
    std::string ID_android;
    std::string ID_amazon;
    /// Reports needed to open the award.
    int countOfSteps = 1;
    /// Open (rebuilt from the counters on the manager's first frame).
    bool isOpen = false;
  };
};
using AchievementEntry = AchievementMap::AchievementEntry;

class SocialManager final : public Component {
 public:
  static void Reflect(TypeBuilder<SocialManager>& t);

  /// Local mode; false selects the platform's game service.
  bool isLocal = true;
  /// Award texts come from the string table.
  bool isLocalised = false;
  /// The manager, set when it is created.
  static Ref<SocialManager> instance;
  /// The award table; its order numbers the rows of the awards list (entry 1 is the first).
  std::vector<AchievementEntry> achievements;
  /// Platform mode: the player's achievements as the platform reported them, by platform id.
  std::map<std::string, PlatformAchievement> _achievementDict;
  /// Platform mode: the leaderboard score reports go to when they name none.
  std::string bestScore_android;
  /// Write the optional log lines.
  bool verbose = false;
  /// Platform mode: the achievements still have to be loaded after sign-in.
  bool _update = true;

  /// Registers the instance; logs the table size (verbose).
  void Awake() override;
  /// Local mode: opens every award whose counter reached its step count. Platform mode: signs in
  /// again by itself when the player was signed in before.
  void Start() override;
  /// Platform mode: loads the achievements once after sign-in.
  void Update() override;
  void OnDestroy() override;

  /// Reports `id` 1.5 s of game time later.
  void ReportDelayedAchievement(const std::string& id);
  /// One step towards every not yet open award named `name`; opening one shows the pop-up.
  void ReportAchievemnt(const std::string& name);
  /// Entry i of the table counting from 1; nullptr outside 1 … size.
  AchievementEntry* getAchievementByNumber(int i);
  /// The last entry with that Name; nullptr when none.
  AchievementEntry* getAchievementByName(const std::string& name);
  /// The first entry whose ID_android is `id`; nullptr when none.
  AchievementEntry* getAchievementData(const std::string& id);

  /// Platform mode: the platform's achievements screen when signed in, else sign-in.
  static void BT_ShowAchievements();
  /// The platform's leaderboard screen.
  static void BT_ShowLiderboard(const std::string& ID_board);
  /// Sign-in after 0.1 s (the three names are what scene buttons call).
  void BT_Authenticate();
  void LogIn();
  void i_Start();
  /// Platform mode: a score to a leaderboard (empty: bestScore_android); logs the outcome.
  void ReportScore(long long score, const std::string& ID_board);

 private:
  Routine SignIn();
  void OnAchievementsLoadComplete(const std::vector<PlatformAchievement>& loaded);
  GameService& Platform();
};

}  // namespace hs
