// The save data: which levels are open and which of their three stars (flowers) were earned,
// the rating and language values, awards and counters, and the star totals that the map, the
// doors and the menus show. Static operations over the preference store (`Prefs`); nothing is
// cached but the totals, which are rebuilt at every start and after every saved level.
//
// Key format (every number in decimal, no leading zeros), readable by every version of the game:
//   "started", "rated", "rated_s", "lang", "award" + i, counters under their own names,
//   "stage_" + s + "_openLevel" + l, "_star1Level" / "_star2Level" / "_star3Level",
//   "_bestScoreLevel", "_coinsLevel", "_collectedCoinsLevel" (same "stage_" + s prefix, + l).
#pragma once

#include <string>
#include <vector>

namespace hs {

class Progress final {
 public:
  Progress() = delete;

  /// Stages the save data knows.
  static constexpr int kStages = 5;
  /// Levels per stage written at first run and by OpenStage.
  static constexpr int kInitLevels = 98;
  /// Levels per stage read by the totals and by AvailableLevel.
  static constexpr int kScanLevels = 100;

  /// Opens the save data: a first run ("started" 0) writes the initial keys; every run rebuilds
  /// the star and score totals from the store.
  static void Init();
  /// Writes the first-run state of one stage: level 1 open, levels 2 to 98 closed, no stars.
  static void InitStage(int stage);
  /// Opens levels 1 to 98 of a stage and erases their stars (debug).
  static void OpenStage(int stage);
  /// Opens every level of stage 1 (debug); the totals are not refreshed.
  static void OpenAllProgress();
  /// Deletes every key of the store (other subsystems' too), then initialises it as a first run.
  static void Clear();

  /// Records a won (or skipped) level: writes the open flag of level + 1, adds the earned stars
  /// (a stored star is never lost), keeps the best score and coins, then refreshes the totals.
  /// `stars` holds three entries of 0 or 1, star k at index k - 1.
  static void SaveLevel(int stage, int level, bool open, const std::vector<int>& stars, int bestScore,
                        int coins);
  /// One stored value of one level: "open", "star1".."star3", "score", "coins"; any other text is 0.
  /// Level 0 always reads open.
  static int LoadLevel(int stage, int level, const std::string& value);
  /// How many of levels 1 to 100 of the stage are open.
  static int AvailableLevel(int stage);

  /// Sets the stage's entry of the star totals to the sum of its stored stars.
  static void CalculateStars(int stage);
  /// Adds the stage's stored best scores to the score total.
  static void CalculateScore(int stage);
  /// Stars of one stage (1 to 5) or of all stages (0); any other stage logs one line and reads 0.
  static int TotalStars(int stage);
  /// Sum of all best scores.
  static int TotalScore();

  static bool GetAward(int i);
  static void SetAward(int i);
  /// Adds one to the counter stored under `name`.
  static void SetCounter(const std::string& name);
  static int GetCounter(const std::string& name);

  /// "rated": the player rated the game.
  static bool Rated();
  static void SetRated(bool rated);
  /// "rated_s": a second rating value, stored as given.
  static int RatedSkiped();
  static void SetRatedSkiped(int value);
  /// "lang": the chosen language code.
  static std::string Lang();
  static void SetLang(const std::string& lang);

  /// The key of one level value ("stage_2_openLevel5" for Key(2, "_openLevel", 5)).
  static std::string Key(int stage, const char* what, int level);

  /// In-memory totals, rebuilt by Init and SaveLevel: entry stage - 1 holds that stage's stars.
  static const std::vector<int>& totalStars();

 private:
  static void WriteStage(int stage, bool openAll);
  static void RefreshTotals();
};

}  // namespace hs
