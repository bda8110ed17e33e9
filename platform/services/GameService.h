// The platform's game service (achievements and leaderboards). There is none on this desktop:
// the null service is never signed in, and each request logs one line.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hs {

/// One achievement as the platform's game service knows it.
struct PlatformAchievement {
  std::string id;
  bool completed = false;
  /// Progress from 0 to 100.
  double percentCompleted = 0.0;
};

class GameService {
 public:
  virtual ~GameService() = default;
  virtual std::string backendName() const = 0;
  virtual void Authenticate(std::function<void(bool signedIn)> done) = 0;
  virtual bool IsAuthenticated() const = 0;
  /// The signed-in player's achievements; `done` runs on the main thread (an empty list on failure).
  virtual void LoadAchievements(std::function<void(std::vector<PlatformAchievement>)> done) = 0;
  virtual void ReportProgress(const std::string& achievementId, double percent) = 0;
  /// A score to a leaderboard; `done` learns whether the platform took it (main thread).
  virtual void ReportScore(long long score, const std::string& leaderboardId, std::function<void(bool)> done) = 0;
  virtual void ShowAchievements() = 0;
  virtual void ShowLeaderboard() = 0;
};

class NullGameService final : public GameService {
 public:
  std::string backendName() const override { return "none"; }
  void Authenticate(std::function<void(bool)> done) override;
  bool IsAuthenticated() const override { return false; }
  void LoadAchievements(std::function<void(std::vector<PlatformAchievement>)> done) override;
  void ReportProgress(const std::string& achievementId, double percent) override;
  void ReportScore(long long score, const std::string& leaderboardId, std::function<void(bool)> done) override;
  void ShowAchievements() override;
  void ShowLeaderboard() override;
};

}  // namespace hs
