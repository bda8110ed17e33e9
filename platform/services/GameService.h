// The platform's game service (achievements and leaderboards). There is none on this desktop:
// the null service is never signed in, and each request logs one line.
#pragma once

#include <functional>
#include <string>

namespace hs {

class GameService {
 public:
  virtual ~GameService() = default;
  virtual std::string backendName() const = 0;
  virtual void Authenticate(std::function<void(bool signedIn)> done) = 0;
  virtual bool IsAuthenticated() const = 0;
  virtual void ReportProgress(const std::string& achievementId, double percent) = 0;
  virtual void ReportScore(long long score, const std::string& leaderboardId) = 0;
  virtual void ShowAchievements() = 0;
  virtual void ShowLeaderboard() = 0;
};

class NullGameService final : public GameService {
 public:
  std::string backendName() const override { return "none"; }
  void Authenticate(std::function<void(bool)> done) override;
  bool IsAuthenticated() const override { return false; }
  void ReportProgress(const std::string& achievementId, double percent) override;
  void ReportScore(long long score, const std::string& leaderboardId) override;
  void ShowAchievements() override;
  void ShowLeaderboard() override;
};

}  // namespace hs
