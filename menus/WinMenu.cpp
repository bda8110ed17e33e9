/*
 * Runs the screen after a won level: Show stores and reports the result, then the panel's
 * animation calls ShowStar and OpenTree to reveal it. The star count and the super-flower flag
 * live in the played level and are read from there, so once GetOneMoreStar raises the count,
 * ShowStar accepts the new star. Collected super flowers are kept in Prefs, where GetCountFlowers
 * finds them. The buttons for leaving go through a transition request or, for the tree, through
 * the shutter.
 */
#include "menus/WinMenu.h"

#include "audio/SoundManager.h"
#include "core/AnimatorCalls.h"
#include "core/FlowAudio.h"
#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "core/Progress.h"
#include "level/Universe.h"
#include "menus/LevelMenuSupport.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Freeze.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/storage/PrefStore.h"
#include "platform/ui/Text.h"
#include "services/AttributionClient.h"
#include "services/FacebookManager.h"
#include "services/FirebaseManager.h"
#include "services/NativeReviewRequest.h"
#include "services/SocialManager.h"

namespace hs {

namespace {

constexpr int kTutorialStage = 1;
constexpr int kTutorialLastLevel = 7;
constexpr int kFirstReviewedLevel = 15;
constexpr double kReviewDelaySeconds = 2.0;
constexpr int kSuperFlowerKeys = 90;  // 5 stages x 18 levels
constexpr int kLevelsOfStage = 18;
// The tree has one flower for each level number; levels of the same number share it.
constexpr int kTreeFlowers = 18;
constexpr int kRestartsForNeverGiveUp = 5;
constexpr double kQuickWinSeconds = 2.0;

void Report(const char* award) {
  if (SocialManager* social = SocialManager::instance.get()) social->ReportAchievemnt(award);
}

// Awards for the whole world's flowers follow the saved stars, so an extra star from a video
// counts as well.
void ReportWorldFlowers(int stage) {
  // The threshold is 3 x 18 = 54 stars. The range check must come first: TotalStars(0) sums all
  // stages, so a stage of 0 could pass 54 without any world being complete.
  if (stage >= 1 && stage <= Progress::kStages && Progress::TotalStars(stage) >= 3 * kLevelsOfStage)
    Report("WorldFlowers");
}

// Takes a pointer to a MenuManager field, so one helper serves each menu. The result is null when
// there is no manager or the field is unset, and callers must test it.
Menu* Registered(Ref<Menu> MenuManager::*field) {
  MenuManager* menus = MenuManager::instance.get();
  return menus ? (menus->*field).get() : nullptr;
}

void PlayStarSound(const char* clip) {
  if (SoundManager* sound = SoundManager::instance.get())
    sound->PlayFX(clip, SoundFXChannel::Third, false, "sound", Vec2{0.0f, 0.0f}, 1.0f);
}

}  // namespace

void WinMenu::Reflect(TypeBuilder<WinMenu>& t) {
  t.Inherit<Menu>();
  t.Field("plateOneMoreStar", &WinMenu::plateOneMoreStar);
  t.Field("plateStar1", &WinMenu::plateStar1);
  t.Field("plateStar2", &WinMenu::plateStar2);
  t.Field("plateStar3", &WinMenu::plateStar3);
  t.Field("superStar", &WinMenu::superStar);
  t.Field("superFlower_button", &WinMenu::superFlower_button);
  t.Field("congratulationText", &WinMenu::congratulationText);
  t.Field("treeButton", &WinMenu::treeButton);
  t.Method("Show", &WinMenu::Show);
  t.Method("ShowStar", &WinMenu::ShowStar);
  t.Method("OpenTree", &WinMenu::OpenTree);
  t.Method("CheckOneMoreStarMenu", &WinMenu::CheckOneMoreStarMenu);
  t.Method("GetOneMoreStar", &WinMenu::GetOneMoreStar);
  t.Method("BT_Next", &WinMenu::BT_Next);
  t.Method("BT_Restart", &WinMenu::BT_Restart);
  t.Method("BT_Exit", &WinMenu::BT_Exit);
  t.Method("BT_Tree", &WinMenu::BT_Tree);
  t.Method("BT_OneMoreStar", &WinMenu::BT_OneMoreStar);
  t.Method("Sh_BT_Tree", &WinMenu::Sh_BT_Tree);
}

// Read from the level at each call and not cached, so an extra star counts at once; 0 when no
// level is there.
int WinMenu::countOfStars() const {
  const Universe* u = levelmenu::PlayedLevel();
  return u ? u->countOfStars : 0;
}

void WinMenu::Show() {
  Menu::Show();
  // Update hands this frame number to KeysMayAct along with the panel.
  shownFrame_ = Time::frameCount();
  if (Menu* game = Registered(&MenuManager::gameMenu)) game->Hide();

  GameManager* gm = GameManager::instance.get();
  const Universe* u = levelmenu::PlayedLevel();
  const int stage = gm ? gm->currentStage : 0;
  const int level = gm ? gm->currentLevel : 0;
  const int count = u ? u->countOfStars : 0;
  const bool hasSuper = u && u->isSuperStarOnScene;
  const bool gotSuper = u && u->superStarCollected;
  EventLog::Emit("win_menu", {{"stars", count}, {"super", gotSuper}});

  levelmenu::SetShown(superStar.get(), hasSuper);
  levelmenu::SetShown(superFlower_button.get(), hasSuper);
  levelmenu::SetShown(plateOneMoreStar.get(), false);
  // A tree button without a tree screen would close the shutter for good.
  levelmenu::SetShown(treeButton.get(), Registered(&MenuManager::treeMenu) != nullptr);

  // Empty when the count has no star list. Then no extra star is offered here, and the save below
  // records the level as won with 0, 0, 0.
  const auto stars = levelmenu::StarList(count);
  if (stars && count < 3) CheckOneMoreStarMenu();

  // The key carries the level number only: levels of the same number in other stages share it.
  if (gotSuper) Prefs::SetInt("superFlower_" + std::to_string(level), 1);

  const std::string id = std::to_string(stage) + "_" + std::to_string(level);
  if (FirebaseManager* analytics = FirebaseManager::instance.get()) {
    analytics->FinishLevel(id);
    if (stage == kTutorialStage && level == kTutorialLastLevel) analytics->TutorialFinish();
  }
  // First completion: the level is the furthest open one, counted before the save opens the next.
  const bool firstTime = Progress::AvailableLevel(stage) == level;
  if (AttributionClient* attribution = AttributionClient::instance.get())
    attribution->TrackLevelCompleted(stage, level, firstTime);

  if (!stars) LogError("MENUS", Cat("win of ", id, " with ", count, " stars: saved without stars"));
  // Must follow the super-flower write, so that the commit inside Save covers it too, and precede
  // ReportWinAwards, which reads the saved progress.
  Save(stars.value_or(std::vector<int>{0, 0, 0}), "win");

  if (FacebookManager* fb = FacebookManager::instance.get())
    fb->LogAchievedLevelEvent(std::to_string(level), static_cast<float>(count), "start");
  ReportWinAwards();
  StartCoroutine(ReviewLater(level));
}

// The tests are independent, so one win can report several awards. They rely on the super-flower
// key and the stars that Show has already stored; run earlier, they would miss what this win
// added.
void WinMenu::ReportWinAwards() {
  const GameManager* gm = GameManager::instance.get();
  const Universe* u = levelmenu::PlayedLevel();
  if (!gm || !u) return;
  Report("FirstWin");
  if (u->countOfStars >= 3) Report("ThreeFlowers");
  if (u->superStarCollected) Report("FirstSuperFlower");
  if (GetCountFlowers() >= kTreeFlowers) Report("AllSuperFlowers");
  // After the save: winning the last open level of a world opens the one after its end.
  if (gm->currentStage >= 1 && gm->currentStage <= Progress::kStages &&
      Progress::AvailableLevel(gm->currentStage) > kLevelsOfStage) {
    Report("WorldFinished");
  }
  ReportWorldFlowers(gm->currentStage);
  if (gm->countOfRestarts >= kRestartsForNeverGiveUp) Report("NeverGiveUp");
  // A negative firstCutTime never qualifies. A win time before the cut is refused as well, because
  // the negative difference would pass the limit. A cut at 10.0 s and a win at 11.5 s give 1.5 s
  // and qualify; a win at 12.5 s does not.
  if (u->firstCutTime >= 0.0 && u->winTime >= u->firstCutTime && u->winTime - u->firstCutTime <= kQuickWinSeconds)
    Report("QuickWin");
}

// Serves both the win itself and a later extra star; `why` only tells them apart in the event log.
// Without a GameManager there is no stage or level to save under, so nothing is written.
void WinMenu::Save(const std::vector<int>& stars, const char* why) {
  const GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  Progress::SaveLevel(gm->currentStage, gm->currentLevel, true, stars, 0, 0);
  // A win is worth keeping at once: a crash or power cut right after it must not lose it.
  Prefs::Commit();
  int earned = 0;
  for (int s : stars) earned += s;
  EventLog::Emit("save", {{"stage", gm->currentStage}, {"level", gm->currentLevel}, {"stars", earned},
                          {"list", stars}, {"why", why}});
}

// Real time keeps the wait running even if game time is stopped or slowed. The level is passed by
// value, so the test concerns the level just won, even if the player has moved on meanwhile.
Routine WinMenu::ReviewLater(int level) {
  co_await WaitForSecondsRealtime(kReviewDelaySeconds);
  if (Prefs::GetInt("debug") != 1 && level >= kFirstReviewedLevel) NativeReviewRequest::RequestReview();
}

void WinMenu::Update() {
  // Polled because a video can become ready, or stop being ready, while the panel is up. At 3
  // stars the plate stays hidden, as Show and GetOneMoreStar left it.
  if (countOfStars() != 3) CheckOneMoreStarMenu();
  if (!levelmenu::KeysMayAct(*this, shownFrame_) || engine().freeze().frozen()) return;
  // Next is tested first, so it wins if both keys go down in the same frame.
  if (levelmenu::NextKeyDown()) {
    BT_Next();
  } else if (levelmenu::RestartKeyDown()) {
    BT_Restart();
  }
}

void WinMenu::CheckOneMoreStarMenu() {
  levelmenu::SetShown(plateOneMoreStar.get(), levelmenu::RewardedVideoReady());
}

void WinMenu::PlayPlate(GameObject* plate) {
  if (!plate) return;
  if (!flow::PlayState(flow::FindAnimator(*plate), "show")) {
    // Without its animation the plate still has to show the star: its picture is the first child.
    if (plate->childCount() > 0) plate->GetChild(0)->SetActive(true);
  }
}

// The animation calls this for 1 to 4 whatever was earned, so each call checks for itself. With 2
// stars, calls 1 and 2 reveal plates and call 3 returns without sound or event. Other numbers do
// nothing.
void WinMenu::ShowStar(int star) {
  const Universe* u = levelmenu::PlayedLevel();
  if (star >= 1 && star <= 3) {
    if (countOfStars() < star) return;  // an unearned plate stays empty
    GameObject* plates[] = {plateStar1.get(), plateStar2.get(), plateStar3.get()};
    PlayStarSound("star");
    // Stars count from 1 and the array from 0: star 3 is plates[2].
    PlayPlate(plates[star - 1]);
    EventLog::Emit("star_shown", {{"n", star}});
  } else if (star == 4) {
    if (!u || !u->superStarCollected) return;
    PlayStarSound("super_star");
    PlayPlate(superStar.get());
    EventLog::Emit("star_shown", {{"n", star}});
  }
}

// Counts keys, not wins: collecting the same flower again writes the same key and adds nothing.
int WinMenu::GetCountFlowers() {
  int n = 0;
  for (int i = 1; i <= kSuperFlowerKeys; ++i) {
    if (Prefs::GetInt("superFlower_" + std::to_string(i)) == 1) ++n;
  }
  return n;
}

// Show stores the super flower before it returns, so the first one ever collected can already open
// the note on this panel.
void WinMenu::OpenTree() {
  if (GetCountFlowers() <= 0 || Prefs::GetInt("NoteShowed") == 1) return;
  // Until the game has its notes the flag stays unwritten, so the note opens once it exists.
  Menu* note = Registered(&MenuManager::noteMenu);
  if (!note) return;
  note->Show();
  Prefs::SetInt("NoteShowed", 1);
}

void WinMenu::GetOneMoreStar() {
  Universe* u = levelmenu::PlayedLevel();
  // A reward can arrive after the panel has gone; it is then logged and dropped, not added to a
  // level that is no longer being shown.
  if (!u || !onScene) {
    LogError("MENUS", "an extra star arrived without a won level on screen; nothing granted");
    return;
  }
  if (u->countOfStars >= 0 && u->countOfStars < 3) {
    // Raised before ShowStar, which refuses stars above the current count: from 1 it becomes 2,
    // and star 2 is revealed.
    u->countOfStars += 1;
    ShowStar(u->countOfStars);
    levelmenu::SetShown(plateOneMoreStar.get(), false);
  }
  // A count already at 3 skips the grant above but is still saved again; a count without a list
  // ends here unsaved.
  const auto stars = levelmenu::StarList(u->countOfStars);
  if (!stars) return;
  if (u->countOfStars < 3) {
    CheckOneMoreStarMenu();
  } else {
    levelmenu::SetShown(plateOneMoreStar.get(), false);
  }
  Save(*stars, "extra_star");
  if (const GameManager* gm = GameManager::instance.get()) ReportWorldFlowers(gm->currentStage);
}

// The direct way needs both managers. If firstTimeAdsInLevel were 5, levels 1 to 4 would call
// Ads_Next at once, and level 5 onwards would request the transition. Without a FirebaseManager
// each level takes the transition.
void WinMenu::BT_Next() {
  flow::Click();
  GameManager* gm = GameManager::instance.get();
  const FirebaseManager* analytics = FirebaseManager::instance.get();
  // Early levels go on without the waiting curtain.
  if (gm && analytics && gm->currentLevel < analytics->firstTimeAdsInLevel) {
    gm->Ads_Next();
    return;
  }
  levelmenu::RequestTransition(StateAfterAd::Next);
}

void WinMenu::BT_Restart() {
  flow::Click();
  levelmenu::RequestTransition(StateAfterAd::Restart);
}

void WinMenu::BT_Exit() {
  flow::Click();
  levelmenu::RequestTransition(StateAfterAd::Exit);
}

void WinMenu::BT_OneMoreStar() {
  flow::Click();
  levelmenu::ShowRewardedVideo("star");
}

// The tree is looked up before the shutter moves, so a failed look-up leaves the panel open and
// usable. With no shutter the switch happens directly.
void WinMenu::BT_Tree() {
  flow::Click();
  MenuManager* menus = MenuManager::instance.get();
  if (!Registered(&MenuManager::treeMenu)) {
    LogError("MENUS", "there is no flower tree to go to");
    return;
  }
  if (Shutter* shutter = menus ? menus->shutter.get() : nullptr) {
    shutter->Show(Shutter::Delegate::Bind(this, &WinMenu::Sh_BT_Tree), 0.0f);
  } else {
    Sh_BT_Tree();
  }
}

// The level is left and this panel hidden before the tree's Show, which loads its scene additively
// and so does not remove the level itself.
void WinMenu::Sh_BT_Tree() {
  if (GameManager* gm = GameManager::instance.get()) gm->ExitLevel();
  flow::StopAmbient();
  flow::PlayMusic("menuMusic", true, 0.4f);
  if (Menu* game = Registered(&MenuManager::gameMenu)) game->Hide();
  Hide();
  if (Menu* tree = Registered(&MenuManager::treeMenu)) tree->Show();
}

}  // namespace hs
