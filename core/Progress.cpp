#include "core/Progress.h"

#include "platform/engine/Log.h"
#include "platform/engine/ProcessState.h"
#include "platform/storage/PrefStore.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace hs {

namespace {

// Rebuilt from the store at every start; Init appends one entry per stage each time it runs, so
// after a Clear the list holds extra zero entries that never change a sum.
std::vector<int>& StarTotals() {
  static std::vector<int> totals;
  static const bool reset = ResetWhenEnginesEnd([] { StarTotals().clear(); });
  (void)reset;
  return totals;
}

int& ScoreTotal() {
  static int total = 0;
  static const bool reset = ResetWhenEnginesEnd([] { ScoreTotal() = 0; });
  (void)reset;
  return total;
}

constexpr const char* kOpen = "_openLevel";
constexpr const char* kStar[3] = {"_star1Level", "_star2Level", "_star3Level"};
constexpr const char* kBestScore = "_bestScoreLevel";
constexpr const char* kCoins = "_coinsLevel";
constexpr const char* kCollectedCoins = "_collectedCoinsLevel";

}  // namespace

std::string Progress::Key(int stage, const char* what, int level) {
  std::string key = "stage_";
  key += std::to_string(stage);
  key += what;
  key += std::to_string(level);
  return key;
}

const std::vector<int>& Progress::totalStars() { return StarTotals(); }

void Progress::Init() {
  if (Prefs::GetInt("started") == 0) {
    LogLine("Init Start Progress");
    Prefs::SetInt("started", 1);
    Prefs::SetInt("rated", 0);
    Prefs::SetInt("rated_s", 0);
    for (int s = 1; s <= kStages; ++s) InitStage(s);
  }
  StarTotals().insert(StarTotals().end(), kStages, 0);
  RefreshTotals();
}

void Progress::WriteStage(int stage, bool openAll) {
  for (int l = 1; l <= kInitLevels; ++l) {
    Prefs::SetInt(Key(stage, kOpen, l), (openAll || l == 1) ? 1 : 0);
    for (const char* star : kStar) Prefs::SetInt(Key(stage, star, l), 0);
    Prefs::SetInt(Key(stage, kBestScore, l), 0);
    Prefs::SetInt(Key(stage, kCollectedCoins, l), 0);
  }
}

void Progress::InitStage(int stage) { WriteStage(stage, false); }

void Progress::OpenStage(int stage) { WriteStage(stage, true); }

void Progress::OpenAllProgress() {
  LogLine("Open all levels");
  OpenStage(1);
}

void Progress::Clear() {
  LogLine("Progress Cleared");
  Prefs::DeleteAll();
  Init();
}

void Progress::SaveLevel(int stage, int level, bool open, const std::vector<int>& stars, int bestScore,
                         int coins) {
  Prefs::SetInt(Key(stage, kOpen, level + 1), open ? 1 : 0);
  if (stars.size() != 3) {
    // Callers always pass three; a short list must not read past its end, and a long one must
    // not write stars the level does not have.
    LogError("PROGRESS", Cat("SaveLevel ", stage, "_", level, ": expected 3 stars, got ", stars.size()));
  }
  for (size_t k = 0; k < 3 && k < stars.size(); ++k) {
    const std::string key = Key(stage, kStar[k], level);
    if (Prefs::GetInt(key) != 1) Prefs::SetInt(key, stars[k]);
  }
  const std::string scoreKey = Key(stage, kBestScore, level);
  if (Prefs::GetInt(scoreKey) < bestScore) Prefs::SetInt(scoreKey, bestScore);
  const std::string coinsKey = Key(stage, kCoins, level);
  if (Prefs::GetInt(coinsKey) < coins) Prefs::SetInt(coinsKey, coins);
  RefreshTotals();
}

int Progress::LoadLevel(int stage, int level, const std::string& value) {
  if (value == "open") return level == 0 ? 1 : Prefs::GetInt(Key(stage, kOpen, level));
  if (value == "star1") return Prefs::GetInt(Key(stage, kStar[0], level));
  if (value == "star2") return Prefs::GetInt(Key(stage, kStar[1], level));
  if (value == "star3") return Prefs::GetInt(Key(stage, kStar[2], level));
  if (value == "score") return Prefs::GetInt(Key(stage, kBestScore, level));
  if (value == "coins") return Prefs::GetInt(Key(stage, kCoins, level));
  return 0;
}

int Progress::AvailableLevel(int stage) {
  int open = 0;
  for (int l = 1; l <= kScanLevels; ++l) {
    if (LoadLevel(stage, l, "open") == 1) ++open;
  }
  return open;
}

void Progress::CalculateStars(int stage) {
  // A star is earned when it holds 1, as the level buttons show it; any other value in a damaged
  // or edited save counts as not earned rather than as several stars (or minus some).
  int sum = 0;
  for (int l = 1; l <= kScanLevels; ++l) {
    for (const char* star : kStar) sum += Prefs::GetInt(Key(stage, star, l)) == 1 ? 1 : 0;
  }
  auto& totals = StarTotals();
  if (stage >= 1 && static_cast<size_t>(stage) <= totals.size()) totals[stage - 1] = sum;
}

void Progress::CalculateScore(int stage) {
  // A best score is never below 0; a damaged save's negative or huge ones must neither lower
  // the total nor overflow it.
  long long sum = ScoreTotal();
  for (int l = 1; l <= kScanLevels; ++l) sum += std::max(0, Prefs::GetInt(Key(stage, kBestScore, l)));
  ScoreTotal() = static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
}

void Progress::RefreshTotals() {
  // The score total is rebuilt from zero on every refresh, Init's included, so a Clear or a
  // second Init never counts the same scores twice.
  ScoreTotal() = 0;
  for (int s = 1; s <= kStages; ++s) CalculateScore(s);
  for (int s = 1; s <= kStages; ++s) CalculateStars(s);
}

int Progress::TotalStars(int stage) {
  const auto& totals = StarTotals();
  if (stage == 0) return std::accumulate(totals.begin(), totals.end(), 0);
  if (stage < 1 || stage > kStages || static_cast<size_t>(stage) > totals.size()) {
    LogError("PROGRESS", Cat("TotalStars: no stage ", stage));
    return 0;
  }
  return totals[stage - 1];
}

int Progress::TotalScore() { return ScoreTotal(); }

bool Progress::GetAward(int i) { return Prefs::GetInt("award" + std::to_string(i)) == 1; }

void Progress::SetAward(int i) { Prefs::SetInt("award" + std::to_string(i), 1); }

void Progress::SetCounter(const std::string& name) { Prefs::SetInt(name, Prefs::GetInt(name) + 1); }

int Progress::GetCounter(const std::string& name) { return Prefs::GetInt(name); }

bool Progress::Rated() { return Prefs::GetInt("rated") == 1; }

void Progress::SetRated(bool rated) { Prefs::SetInt("rated", rated ? 1 : 0); }

int Progress::RatedSkiped() { return Prefs::GetInt("rated_s"); }

void Progress::SetRatedSkiped(int value) { Prefs::SetInt("rated_s", value); }

std::string Progress::Lang() { return Prefs::GetString("lang"); }

void Progress::SetLang(const std::string& lang) { Prefs::SetString("lang", lang); }

}  // namespace hs
