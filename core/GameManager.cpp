#include "core/GameManager.h"

#include "core/FlowAudio.h"
#include "core/MenuManager.h"
#include "core/MenuSeams.h"
#include "core/Progress.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Scene.h"
#include "platform/os/Application.h"
#include "platform/os/Screen.h"
#include "platform/render/Camera.h"
#include "platform/storage/PrefStore.h"
#include "platform/ui/CanvasScaler.h"
#include "services/AdsManager.h"
#include "services/FirebaseManager.h"
#include "services/SocialManager.h"

#include <cmath>

namespace hs {

Ref<GameManager> GameManager::instance;

namespace {

constexpr int kLastLevelOfStage = 18;
constexpr double kUnloadPollSeconds = 0.1;
constexpr double kMapFollowUpSeconds = 1.5;

/// The first component on `object` that implements the seam `T` (menus sit above the flow).
template <typename T>
T* FindSeam(GameObject& object) {
  for (const auto& c : object.components()) {
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

MenuManager* Menus() { return MenuManager::instance.get(); }

}  // namespace

void GameManager::Reflect(TypeBuilder<GameManager>& t) {
  t.Field("debugTablet", &GameManager::debugTablet);
  t.Field("currentLevel", &GameManager::currentLevel);
  t.Field("currentStage", &GameManager::currentStage);
  t.Field("version", &GameManager::version);
  t.Field("countRestartsBeforeShowSkip", &GameManager::countRestartsBeforeShowSkip);
  t.Field("ui_camera", &GameManager::ui_camera);
  t.Field("background_camera", &GameManager::background_camera);
  t.Field("flowers", &GameManager::flowers);
  t.Field("doors", &GameManager::doors);
  t.Field("mainCanvas", &GameManager::mainCanvas);
  t.Method("Load", &GameManager::Load);
  t.Method("LoadLevel", &GameManager::LoadLevel);
  t.Method("SetActiveScene", &GameManager::SetActiveScene);
  t.Method("RestartLevel", &GameManager::RestartLevel);
  t.Method("NextLevel", &GameManager::NextLevel);
  t.Method("ExitLevel", &GameManager::ExitLevel);
  t.Method("Sh_RestartLevel", &GameManager::Sh_RestartLevel);
  t.Method("Sh_NextLevel", &GameManager::Sh_NextLevel);
  t.Method("Sh_ExitLevel", &GameManager::Sh_ExitLevel);
  t.Method("Sh_ExitLevelNoFlowers", &GameManager::Sh_ExitLevelNoFlowers);
  t.Method("Sh_ExitNextStage", &GameManager::Sh_ExitNextStage);
  t.Method("Ads_Restart", &GameManager::Ads_Restart);
  t.Method("Ads_Next", &GameManager::Ads_Next);
  t.Method("Ads_Exit", &GameManager::Ads_Exit);
  t.Method("Gift_Hint", &GameManager::Gift_Hint);
  t.Method("Gift_OneMoreStar", &GameManager::Gift_OneMoreStar);
  t.Method("Gift_Hint_false", &GameManager::Gift_Hint_false);
  t.Method("Gift_OneMoreStar_false", &GameManager::Gift_OneMoreStar_false);
  t.Method("NoVideo", &GameManager::NoVideo);
  t.Method("FacebookAward", &GameManager::FacebookAward);
  t.Method("HalfShutter_Show", &GameManager::HalfShutter_Show);
  t.Method("HalfShutter_Hide", &GameManager::HalfShutter_Hide);
}

// --- creation --------------------------------------------------------------------------------

void GameManager::Awake() {
  // The scale game time runs at when nothing freezes it, even if the game starts frozen; the
  // engine's freeze restores exactly this whenever its last reason ends.
  timeScale = engine().freeze().normalTimeScale();
  instance = this;
  GameFlowInfo::Set(this);
  Classify();
  engine().scenes().DontDestroyOnLoad(gameObject());
  Progress::Init();
}

void GameManager::Start() { currentStage = 1; }

void GameManager::OnDestroy() {
  if (instance.get() == this) instance.Reset();
  if (GameFlowInfo::Current() == this) GameFlowInfo::Set(nullptr);
}

float GameManager::DeviceDiagonalSizeInInches() {
  const float dpi = hs::Screen::dpi();
  if (!(dpi > 0.0f)) return 0.0f;
  const float w = static_cast<float>(hs::Screen::width()) / dpi;
  const float h = static_cast<float>(hs::Screen::height()) / dpi;
  return std::sqrt(w * w + h * h);
}

DeviceLayout GameManager::ClassifyDevice(float diagonalInches, bool android, bool forceTablet) {
  DeviceLayout layout;
  layout.tablet = (android && diagonalInches > 6.5f) || forceTablet;
  layout.coefCamera = layout.tablet ? 1.0f : 0.0f;
  layout.coefWidth = layout.tablet ? 1000.0f : 800.0f;
  return layout;
}

void GameManager::Classify() {
  const bool android = Application::platform() == RuntimePlatform::Android;
  const DeviceLayout layout = ClassifyDevice(DeviceDiagonalSizeInInches(), android, debugTablet);
  tabletCoefCamera = layout.coefCamera;
  tabletCoefWidth = layout.coefWidth;
  AdaptView();
}

void GameManager::AdaptView() {
  if (Camera* background = background_camera.get()) {
    background->SetOrthographicSize(background->orthographicSize + tabletCoefCamera);
  }
  if (CanvasScaler* canvas = mainCanvas.get()) {
    canvas->SetReferenceResolution({tabletCoefWidth, canvas->referenceResolution.y});
  }
}

// --- loading ---------------------------------------------------------------------------------

std::string GameManager::LevelSceneName(int stage, int level) {
  return "Level_" + std::to_string(stage) + "_" + std::to_string(level);
}

void GameManager::Load() {
  const std::string name = LevelSceneName(currentStage, currentLevel);
  auto load = engine().scenes().LoadScene(name, LoadSceneMode::Additive);
  activeScene = name;
  StartCoroutine(WatchLevelLoad(load, name));
}

void GameManager::LoadLevel(int level) {
  inLevel = true;
  currentLevel = level;
  Load();
}

void GameManager::SetActiveScene() {
  SceneManager& scenes = engine().scenes();
  if (!scenes.IsLoaded(activeScene)) return;
  scenes.SetActiveScene(scenes.GetSceneByName(activeScene));
}

Routine GameManager::WatchLevelLoad(std::shared_ptr<AsyncOperation> load, std::string scene) {
  // A plain loop: a condition wait would hold a copy of the request inside a temporary.
  while (!load->isDone()) co_await NextFrame();
  if (!load->succeeded()) RecoverFromFailedLoad(scene);
}

void GameManager::RecoverFromFailedLoad(const std::string& scene) {
  // Nothing would open the shutter and the player would wait forever: go back to the stage map
  // (or to the main menu while there is no map) as an exit would.
  const bool toMap = MenuOf(&MenuManager::stageMenu) != nullptr;
  LogError("FLOW", Cat("level scene \"", scene, "\" could not be loaded; back to the ",
                       toMap ? "stage map" : "main menu"));
  inLevel = false;
  countOfRestarts = 0;
  if (activeScene == scene) activeScene.clear();
  HideMenu(&MenuManager::pauseMenu);
  HideMenu(&MenuManager::winMenu);
  HideMenu(&MenuManager::gameMenu);
  flow::StopAmbient();
  flow::PlayMusic("menuMusic", true, 0.4f);
  if (toMap) {
    // The map's own scene opens the shutter when it starts, as after every exit.
    ShowMenu(&MenuManager::stageMenu);
    return;
  }
  ShowMainMenuOpeningTheShutter();
}

void GameManager::ShowMainMenuOpeningTheShutter() {
  ShowMenu(&MenuManager::mainMenu);
  MenuManager* menus = Menus();
  Shutter* shutter = menus ? menus->shutter.get() : nullptr;
  // The main menu opens the shutter when shown; make sure of it so the player is never stuck.
  if (shutter &&
      (shutter->state() == Shutter::State::Closed || shutter->state() == Shutter::State::Closing)) {
    shutter->Hide({});
  }
}

void GameManager::UnloadLevelScene(bool reload) {
  auto unload = engine().scenes().UnloadSceneAsync(LevelSceneName(currentStage, currentLevel));
  if (reload) StartCoroutine(CheckIfUnloaded(std::move(unload)));
}

Routine GameManager::CheckIfUnloaded(std::shared_ptr<AsyncOperation> unload) {
  co_await WaitForSecondsRealtime(kUnloadPollSeconds);
  // No request means the scene was not loaded (a level that failed): nothing to wait for.
  if (!unload || unload->isDone()) {
    Load();
  } else {
    StartCoroutine(CheckIfUnloaded(std::move(unload)));
  }
}

void GameManager::RestartLevel() {
  flow::ClearSounds();
  UnloadLevelScene(true);
}

void GameManager::NextLevel() {
  RestartLevel();
  // Before the routine's first poll, so the reload picks up the next level.
  currentLevel += 1;
}

void GameManager::ExitLevel() {
  flow::ClearSounds();
  if (!inLevel) return;
  inLevel = false;
  UnloadLevelScene(false);
}

// --- transitions behind the shutter -----------------------------------------------------------

void GameManager::Sh_RestartLevel() {
  // A restart asked for on the pause menu kept the level frozen while the curtain closed; the
  // pause ends here, before the level goes, so the new copy never starts frozen under a panel.
  HideMenu(&MenuManager::pauseMenu);
  HideMenu(&MenuManager::winMenu);
  ShowMenu(&MenuManager::gameMenu);
  RestartLevel();
  countOfRestarts += 1;
}

void GameManager::Sh_NextLevel() {
  HideMenu(&MenuManager::pauseMenu);
  HideMenu(&MenuManager::winMenu);
  ShowMenu(&MenuManager::gameMenu);
  NextLevel();
  countOfRestarts = 0;
}

namespace {
enum ExitExtra { kPlainExit = 0, kNoteAfterExit = 1, kNextStageAfterExit = 2 };
}

void GameManager::ExitSteps(int extra) {
  HideMenu(&MenuManager::pauseMenu);
  HideMenu(&MenuManager::winMenu);
  ExitLevel();
  flow::StopAmbient();
  flow::PlayMusic("menuMusic", true, 0.4f);
  if (extra == kNoteAfterExit) StartCoroutine(ShowNoteLater());
  if (extra == kNextStageAfterExit) StartCoroutine(NextStageLater());
  if (MenuOf(&MenuManager::stageMenu)) {
    ShowMenu(&MenuManager::stageMenu);
  } else {
    // No stage map in this build: the main menu takes its place, and it opens the shutter itself.
    ShowMainMenuOpeningTheShutter();
  }
  HideMenu(&MenuManager::gameMenu);
  countOfRestarts = 0;
}

void GameManager::Sh_ExitLevel() { ExitSteps(kPlainExit); }

void GameManager::Sh_ExitLevelNoFlowers() { ExitSteps(kNoteAfterExit); }

void GameManager::Sh_ExitNextStage() { ExitSteps(kNextStageAfterExit); }

Routine GameManager::ShowNoteLater() {
  co_await WaitForSeconds(kMapFollowUpSeconds);
  ShowMenu(&MenuManager::note2Menu);
}

Routine GameManager::NextStageLater() {
  co_await WaitForSeconds(kMapFollowUpSeconds);
  // The carousel sits on the stage map's object; it is the component there that moves right.
  Menu* map = MenuOf(&MenuManager::stageMenu);
  StageCarousel* carousel = map ? FindSeam<StageCarousel>(map->go()) : nullptr;
  if (carousel) {
    carousel->BT_Right();
  } else if (map) {
    LogError("FLOW", "the stage map has no carousel to move to the next stage");
  }
}

void GameManager::CloseShutterWith(void (GameManager::*transition)()) {
  MenuManager* menus = Menus();
  Shutter* shutter = menus ? menus->shutter.get() : nullptr;
  if (!shutter) {
    // Without a curtain the change happens in plain view rather than not at all.
    LogError("FLOW", "no shutter; changing screens without it");
    (this->*transition)();
    return;
  }
  shutter->Show(Shutter::Delegate::Bind(this, transition), 0.0f);
}

void GameManager::Ads_Restart() { CloseShutterWith(&GameManager::Sh_RestartLevel); }

void GameManager::Ads_Exit() { CloseShutterWith(&GameManager::Sh_ExitLevel); }

void GameManager::Ads_Next() {
  CloseShutterWith(currentLevel >= kLastLevelOfStage ? &GameManager::Sh_ExitNextStage
                                                     : &GameManager::Sh_NextLevel);
}

// --- rewards and the waiting curtain -----------------------------------------------------------

void GameManager::Gift_Hint() {
  const std::string id = std::to_string(currentStage) + "_" + std::to_string(currentLevel);
  if (FirebaseManager* analytics = FirebaseManager::instance.get()) analytics->SkipLevel(id);
  Progress::SaveLevel(currentStage, currentLevel, true, {0, 0, 0}, 0, 0);
  Prefs::Commit();
  EventLog::Emit("save", {{"stage", currentStage}, {"level", currentLevel}, {"stars", 0},
                          {"list", {0, 0, 0}}, {"why", "skip"}});
  // A world is finished once its last level is behind the player, skipped ones included.
  if (currentStage >= 1 && currentStage <= Progress::kStages && Progress::AvailableLevel(currentStage) > kLastLevelOfStage) {
    if (SocialManager* social = SocialManager::instance.get()) social->ReportAchievemnt("WorldFinished");
  }
  // The advertising manager's relay ends in Ads_Next; without it, go there directly.
  if (AdsManager* ads = AdsManager::instance.get()) {
    ads->ShowInterstitial(StateAfterAd::Next);
  } else {
    Ads_Next();
  }
}

void GameManager::Gift_OneMoreStar() {
  Menu* win = MenuOf(&MenuManager::winMenu);
  auto* receiver = win ? FindSeam<OneMoreStarReceiver>(win->go()) : nullptr;
  if (receiver) {
    receiver->GetOneMoreStar();
  } else {
    LogError("FLOW", "no win menu to grant the extra star");
  }
}

void GameManager::HalfShutter_Show() { ShowMenu(&MenuManager::halfShutterMenu); }

void GameManager::HalfShutter_Hide() { HideMenu(&MenuManager::halfShutterMenu); }

}  // namespace hs
