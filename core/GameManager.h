// The game-wide flow: which stage and level are played, loading and unloading level scenes on
// top of the main scene, and every transition that leaves a level screen (restart, next, exit,
// exit with a story note, exit to the next stage). Transitions always run behind the shutter: a
// caller closes it with one of the Sh_ operations, which swaps screens while nothing can be seen;
// the newly loaded content scene opens it again.
//
// Created with the main scene and never destroyed; reached through `GameManager::instance`.
#pragma once

#include "platform/engine/Component.h"
#include "services/GameFlowInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

class AsyncOperation;
class Camera;
class CanvasScaler;

/// What the phone/tablet classification decided.
struct DeviceLayout {
  bool tablet = false;
  /// World units added to camera orthographic sizes.
  float coefCamera = 0.0f;
  /// Reference width of the interface canvas, pixels.
  float coefWidth = 800.0f;
};

class GameManager final : public Component, public GameFlowInfo {
 public:
  static void Reflect(TypeBuilder<GameManager>& t);

  /// Use the tablet layout on any device (scene data).
  bool debugTablet = false;
  /// Level within `currentStage` being played or last played.
  int currentLevel = 0;
  /// Stage being played or last chosen; 1 from the first frame.
  int currentStage = 0;
  /// Version text shown by the settings (scene data).
  std::string version;
  /// The single instance, set when created.
  static Ref<GameManager> instance;
  /// Restarts after which the in-level menu offers the skip (scene data).
  int countRestartsBeforeShowSkip = 0;
  /// Restarts of the current level since it was entered from a menu or by "next".
  int countOfRestarts = 0;
  /// Name of the content scene that is to become the engine's active scene.
  std::string activeScene;
  /// Interface camera; a level sets its orthographic size equal to the level camera's (scene data).
  Ref<Camera> ui_camera;
  /// Background camera, enlarged on tablets (scene data).
  Ref<Camera> background_camera;
  /// Entry p - 1: the flower figure shown on map plate p (scene data).
  std::vector<int> flowers;
  /// Entry d: stars needed to open in-level door d (scene data).
  std::vector<int> doors;
  /// The normal time scale, recorded at creation and restored after every rewarded video.
  float timeScale = 1.0f;
  /// 1.0 on tablets, 0.0 on phones.
  float tabletCoefCamera = 0.0f;
  /// 1000 on tablets, 800 on phones.
  float tabletCoefWidth = 900.0f;
  /// The interface canvas adapted at creation (scene data).
  Ref<CanvasScaler> mainCanvas;
  /// A level scene was entered and not yet left by an exit.
  bool inLevel = false;

  /// Creation, in order: time scale, instance, device classification, survival across scene
  /// changes, the save data.
  void Awake() override;
  /// First frame: stage 1.
  void Start() override;
  void OnDestroy() override;
  float normalTimeScale() const { return timeScale; }
  int FlowStage() const override { return currentStage; }
  int FlowLevel() const override { return currentLevel; }

  /// The scene of a level: "Level_" + stage + "_" + level.
  static std::string LevelSceneName(int stage, int level);
  /// The screen diagonal in inches, from its pixels and dots per inch (0 when the dpi is unknown).
  static float DeviceDiagonalSizeInInches();
  /// Tablet when the platform is Android and the diagonal exceeds 6.5 inches, or when forced.
  static DeviceLayout ClassifyDevice(float diagonalInches, bool android, bool debugTablet);

  /// Loads the level scene of currentStage/currentLevel additively and records it as activeScene.
  void Load();
  /// Enters a level from scene wiring: inLevel, currentLevel = level, Load().
  void LoadLevel(int level);
  /// Makes activeScene the engine's active scene once it is loaded.
  void SetActiveScene();
  /// Unloads the level and loads it again once it is gone.
  void RestartLevel();
  /// As RestartLevel, for the next level.
  void NextLevel();
  /// Unloads the level without loading another; nothing but clearing sounds when not in a level.
  void ExitLevel();

  // Transitions, run by the shutter once it is closed.
  void Sh_RestartLevel();
  void Sh_NextLevel();
  void Sh_ExitLevel();
  void Sh_ExitLevelNoFlowers();
  void Sh_ExitNextStage();

  // The actions that follow a transition request of the advertising manager.
  void Ads_Restart();
  void Ads_Next();
  void Ads_Exit();

  /// Reward for a watched "skip" video: the next level opens, then as "next".
  void Gift_Hint();
  /// Reward for a watched "star" video: one more star on the win menu.
  void Gift_OneMoreStar();
  void Gift_Hint_false() {}
  void Gift_OneMoreStar_false() {}
  void NoVideo() {}
  void FacebookAward() {}

  void HalfShutter_Show();
  void HalfShutter_Hide();

  /// The reload routine: every 0.1 s of real time, Load() once `unload` has finished.
  Routine CheckIfUnloaded(std::shared_ptr<AsyncOperation> unload);

 private:
  void Classify();
  void AdaptView();
  void UnloadLevelScene(bool reload);
  void ExitSteps(int extra);
  void CloseShutterWith(void (GameManager::*transition)());
  Routine WatchLevelLoad(std::shared_ptr<AsyncOperation> load, std::string scene);
  Routine ShowNoteLater();
  Routine NextStageLater();
  void RecoverFromFailedLoad(const std::string& scene);
  /// The way back when there is no stage map: the main menu, with the shutter sure to open.
  void ShowMainMenuOpeningTheShutter();
};

}  // namespace hs
