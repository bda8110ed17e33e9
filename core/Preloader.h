// The first scene's component: lowers the rendering resolution of large screens once, then, at
// the moments its splash animation calls for, loads the main scene additively in the background
// and unloads the "Preloader" scene. The splash animation calls Load, FinishLoading and Desrtoy;
// a splash without a usable animator runs the same three steps by itself, so the game still
// starts when the animation data is missing. A click, a touch or a key during the splash skips
// it: the main scene loads at once and the splash goes as soon as the scene is up.
#pragma once

#include "platform/engine/Component.h"

#include <memory>
#include <optional>
#include <string>

namespace hs {

class Animator;
class AsyncOperation;
class Text;
struct Resolution;

class Preloader final : public Component {
 public:
  static void Reflect(TypeBuilder<Preloader>& t);

  /// The splash animation on the same object, looked up when created.
  Ref<Animator> ani;
  /// Set once the main scene has finished loading (or the splash says so).
  bool isLoaded = false;
  /// Name of the main scene (scene data).
  std::string sceneToLoad;
  /// A text of the splash screen; the code leaves it alone (scene data).
  Ref<Text> text;

  /// Stores `ani`; ChangeResolution().
  void Awake() override;
  /// Without a splash animation: runs Load, FinishLoading and Desrtoy in turn.
  void Start() override;
  /// A click, a touch or a key skips the splash (once).
  void Update() override;

  /// Same as ChangeResolution().
  void SetQuality();
  /// Brings a large display's native width to 1920 pixels (a medium one's to 1280); the band is
  /// chosen by the display's own size, whatever the window and the picture in it.
  void ChangeResolution();
  /// Starts the additive, asynchronous load of the main scene and the routine that watches it.
  void Load();
  /// isLoaded = true.
  void FinishLoading();
  /// Unloads the "Preloader" scene.
  void Desrtoy();

  /// The screen diagonal in inches.
  static float DeviceDiagonalSizeInInches();
  /// The rendering resolution for a screen of `screen` pixels on a display of `native` pixels.
  static Resolution TargetResolution(Resolution screen, Resolution native);

  /// Polls the load every 0.1 s of real time and sets isLoaded once it is done.
  Routine CheckLoaded(std::shared_ptr<AsyncOperation> load);

 private:
  Routine RunWithoutSplash();
  /// The skip: waits, frame by frame, for the main scene, then finishes and unloads the splash.
  Routine FinishWhenLoaded();
  bool loadStarted_ = false;
  bool skipped_ = false;
  bool unloadAsked_ = false;
  std::shared_ptr<AsyncOperation> load_;
};

}  // namespace hs
