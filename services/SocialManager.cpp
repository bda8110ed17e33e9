/*
 * Runs the awards in one of two modes, chosen by `isLocal`. In local mode, steps are counted in
 * Prefs under the award's name, and reaching the needed count opens the award and shows the
 * pop-up. Otherwise reports go to the platform's game service, which needs a signed-in player.
 * Sign-in is started by SignIn, but its success is noticed by Update, which polls the service,
 * remembers the sign-in and loads the platform's achievements.
 */
#include "services/SocialManager.h"

#include "localisation/LocalisationManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/services/PlatformServices.h"
#include "platform/storage/PrefStore.h"
#include "services/AwardGUI.h"

#include <nlohmann/json.hpp>

namespace hs {

namespace {
constexpr float kDelayedReportSeconds = 1.5f;
constexpr float kSignInDelaySeconds = 0.1f;
constexpr const char* kSignedInKey = "GameCenter";
constexpr const char* kFixedTitle = "You've got award!";
}  // namespace

Ref<SocialManager> SocialManager::instance;

void SocialManager::Reflect(TypeBuilder<SocialManager>& t) {
  t.Field("isLocal", &SocialManager::isLocal);
  t.Field("isLocalised", &SocialManager::isLocalised);
  t.Field("achievements", &SocialManager::achievements);
  t.Field("bestScore_android", &SocialManager::bestScore_android);
  t.Field("verbose", &SocialManager::verbose);
  t.Method("ReportDelayedAchievement", &SocialManager::ReportDelayedAchievement);
  t.Method("ReportAchievemnt", &SocialManager::ReportAchievemnt);
  using Call = std::function<void(SocialManager&, const Json&)>;
  // These two operations are static and find the manager through `instance`, so they are wrapped
  // in a callable that ignores the component it is given.
  t.Method("BT_ShowAchievements", Call([](SocialManager&, const Json&) { BT_ShowAchievements(); }));
  t.Method("BT_ShowLiderboard", Call([](SocialManager&, const Json& board) {
             BT_ShowLiderboard(board.is_string() ? board.get<std::string>() : std::string());
           }));
  t.Method("BT_Authenticate", &SocialManager::BT_Authenticate);
  t.Method("LogIn", &SocialManager::LogIn);
  t.Method("i_Start", &SocialManager::i_Start);
}

void SocialManager::Awake() {
  instance = this;
  if (verbose) LogLine(Cat("Game has ", achievements.size(), " achievements"));
}

void SocialManager::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

GameService& SocialManager::Platform() { return PlatformServices::Of(engine()).gameService(); }

void SocialManager::Start() {
  if (isLocal) {
    for (AchievementEntry& entry : achievements) {
      // `isOpen` is not saved itself; it is rebuilt here from the saved step count. Without this,
      // an award opened in an earlier run would count further steps and pop up again.
      if (Prefs::GetInt(entry.Name) >= entry.countOfSteps) entry.isOpen = true;
    }
    return;
  }
  // A player who signed in once is signed in again without asking.
  if (Prefs::GetInt(kSignedInKey) == 1) StartCoroutine(SignIn());
}

Routine SocialManager::SignIn() {
  co_await WaitForSeconds(kSignInDelaySeconds);
  LogLine("Trying to autentificate");
  // The callback just logs. Update sees the signed-in state by itself, whichever button or
  // start-up path began the sign-in.
  Platform().Authenticate([](bool signedIn) {
    LogLine(std::string("OnProcessAuthentication: ") + (signedIn ? "True" : "False"));
  });
}

void SocialManager::BT_Authenticate() { StartCoroutine(SignIn()); }
void SocialManager::LogIn() { StartCoroutine(SignIn()); }
void SocialManager::i_Start() { StartCoroutine(SignIn()); }

void SocialManager::Update() {
  GameService& platform = Platform();
  if (!_update || !platform.IsAuthenticated()) return;
  // Cleared before the load starts, so the following frames do not start it again. The pref
  // written next is what makes Start sign in without asking on the next run.
  _update = false;
  Prefs::SetInt(kSignedInKey, 1);
  LogLine("Trying to load achievements");
  Ref<SocialManager> self(this);
  platform.LoadAchievements([self](std::vector<PlatformAchievement> loaded) {
    if (SocialManager* m = self.get()) m->OnAchievementsLoadComplete(loaded);
  });
}

void SocialManager::OnAchievementsLoadComplete(const std::vector<PlatformAchievement>& loaded) {
  LogLine("Load achievemnts after autentificate");
  // An empty list is logged but does not stop the method: the table's awards are still entered
  // below.
  if (loaded.empty()) {
    LogLine("Error: no achievements found");
  } else {
    LogLine(Cat("Got ", loaded.size(), " achievements"));
    int n = 0;
    for (const PlatformAchievement& a : loaded) {
      LogLine(Cat(++n, " ID: ", a.id, " Completed: ", a.completed ? "True" : "False", " Percent: ", a.percentCompleted));
    }
  }
  // The dictionary holds every award of the table, loaded or not, so reports can always find
  // their platform entry.
  for (const PlatformAchievement& a : loaded) _achievementDict[a.id] = a;
  for (const AchievementEntry& entry : achievements) {
    // Entries the platform returned are kept, so their progress is not overwritten. If it returned
    // "a" and the table has "a" and "b", only "b" is added, as not completed at 0 percent. Awards
    // without a platform id are left out.
    if (entry.ID_android.empty() || _achievementDict.count(entry.ID_android)) continue;
    _achievementDict[entry.ID_android] = PlatformAchievement{entry.ID_android, false, 0.0};
  }
  if (verbose) LogLine(Cat("OnAchievementsLoadComplete: ", _achievementDict.size(), " achievements"));
}

// Despite its name, `id` is compared with the award's Name, as in ReportAchievemnt. The lambda
// holds its own copy of the text, because the caller's string may be gone 1.5 seconds later.
void SocialManager::ReportDelayedAchievement(const std::string& id) {
  Ref<SocialManager> self(this);
  Invoke([self, id] {
    if (SocialManager* m = self.get()) m->ReportAchievemnt(id);
  }, kDelayedReportSeconds);
}

void SocialManager::ReportAchievemnt(const std::string& name) {
  if (!isLocal) {
    // The platform keeps its own progress: one report completes the award there.
    GameService& platform = Platform();
    if (!platform.IsAuthenticated()) {
      if (verbose) LogLine("Award " + name + " not reported: not signed in");
      return;
    }
    // The first entry with this name decides. An unknown name, or an entry without a platform id,
    // sends nothing and logs nothing.
    for (const AchievementEntry& entry : achievements) {
      if (entry.Name != name) continue;
      if (!entry.ID_android.empty()) platform.ReportProgress(entry.ID_android, 100.0);
      return;
    }
    return;
  }
  for (AchievementEntry& entry : achievements) {
    // An open award is skipped, so its saved count stops growing and its pop-up is not repeated.
    if (entry.Name != name || entry.isOpen) continue;
    const int steps = Prefs::GetInt(name) + 1;
    Prefs::SetInt(name, steps);
    // With countOfSteps 3 and 2 steps saved, this report stores 3 and opens the award; with 1
    // saved it stores 2 and moves on.
    const bool opened = steps >= entry.countOfSteps;
    EventLog::Emit("award", {{"name", name}, {"steps", steps}, {"opened", opened}});
    if (verbose) LogLine(Cat("Award ", name, ": step ", steps, " of ", entry.countOfSteps));
    if (!opened) continue;
    entry.isOpen = true;
    std::string title = kFixedTitle;
    std::string description = entry.localName;
    if (isLocalised) {
      // A text missing from the table keeps the fixed one rather than an empty line.
      if (auto t = LocalisationManager::GetValue("got_award")) title = *t;
      if (auto d = LocalisationManager::GetValue(entry.localised_Name)) description = *d;
    }
    // The steps are already saved and the award marked open, so a scene without the pop-up loses
    // the display but not the award.
    if (AwardGUI* gui = AwardGUI::instance.get()) {
      gui->ShowAward(title, description, entry.localImage);
    } else {
      LogError("AWARDS", "no award pop-up; \"" + name + "\" opened without one");
    }
  }
}

// Numbers start at 1: 1 gives the first entry, while 0 or one past the size gives null. The
// pointer leads into `achievements`, so it must not be kept across a change to that list's size.
AchievementEntry* SocialManager::getAchievementByNumber(int i) {
  if (i < 1 || i > static_cast<int>(achievements.size())) return nullptr;
  return &achievements[static_cast<size_t>(i - 1)];
}

// The loop runs to the end, so among entries sharing a name the last one is returned;
// getAchievementData stops at its first match.
AchievementEntry* SocialManager::getAchievementByName(const std::string& name) {
  AchievementEntry* found = nullptr;
  for (AchievementEntry& entry : achievements) {
    if (entry.Name == name) found = &entry;
  }
  return found;
}

AchievementEntry* SocialManager::getAchievementData(const std::string& id) {
  for (AchievementEntry& entry : achievements) {
    if (entry.ID_android == id) return &entry;
  }
  return nullptr;
}

void SocialManager::BT_ShowAchievements() {
  SocialManager* m = instance.get();
  if (!m) return;
  GameService& platform = m->Platform();
  if (platform.IsAuthenticated()) {
    platform.ShowAchievements();
  } else {
    // This starts the sign-in and nothing more; the list does not open by itself afterwards, so
    // the player has to ask again.
    m->StartCoroutine(m->SignIn());
  }
}

void SocialManager::BT_ShowLiderboard(const std::string& /*ID_board*/) {
  if (SocialManager* m = instance.get()) m->Platform().ShowLeaderboard();
}

void SocialManager::ReportScore(long long score, const std::string& ID_board) {
  GameService& platform = Platform();
  // An empty board id falls back to the scene's bestScore_android. If that is empty too, the score
  // counts as failed.
  const std::string board = ID_board.empty() ? bestScore_android : ID_board;
  if (isLocal || !platform.IsAuthenticated() || board.empty()) {
    // A score refused here is logged and dropped; it is not stored for a later try.
    LogLine(Cat("Score ", score, " report failed"));
    return;
  }
  platform.ReportScore(score, board, [score](bool taken) {
    LogLine(Cat("Score ", score, " report ", taken ? "successful" : "failed"));
  });
}

}  // namespace hs
