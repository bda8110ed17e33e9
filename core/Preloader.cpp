#include "core/Preloader.h"

#include "core/AnimatorCalls.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/input/Input.h"
#include "platform/os/Screen.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace hs {

namespace {
constexpr double kLoadPollSeconds = 0.1;
constexpr const char* kPreloaderScene = "Preloader";
}  // namespace

void Preloader::Reflect(TypeBuilder<Preloader>& t) {
  t.Field("sceneToLoad", &Preloader::sceneToLoad);
  t.Field("text", &Preloader::text);
  t.Method("SetQuality", &Preloader::SetQuality);
  t.Method("ChangeResolution", &Preloader::ChangeResolution);
  t.Method("Load", &Preloader::Load);
  t.Method("FinishLoading", &Preloader::FinishLoading);
  t.Method("Desrtoy", &Preloader::Desrtoy);
}

void Preloader::Awake() {
  ani = flow::FindAnimator(go());
  ChangeResolution();
  // The main scene's data is read while the splash plays, so that its load (at the splash's
  // moment, or at once on a skip) only builds the objects.
  if (!sceneToLoad.empty()) SceneLoader::PrepareScene(engine(), sceneToLoad);
}

void Preloader::Start() {
  if (!flow::Animates(ani.get())) StartCoroutine(RunWithoutSplash());
}

Routine Preloader::RunWithoutSplash() {
  Load();
  while (!isLoaded) co_await NextFrame();
  FinishLoading();
  Desrtoy();
}

void Preloader::SetQuality() { ChangeResolution(); }

Resolution Preloader::TargetResolution(Resolution screen, Resolution native) {
  const int m = std::max(screen.width, screen.height);
  int target = 0;  // the native width the rendering resolution is brought to; 0 keeps it
  if (m > 1920) {
    target = 1920;
  } else if (m > 1280 && m < 1920) {
    target = 1280;
  }
  if (target == 0 || native.width <= 0) return native;
  // native × (target / native width), truncated; in integers so 2560 × 1440 gives exactly
  // 1920 × 1080 and no rounding of the factor can take a pixel off.
  const long long w = static_cast<long long>(native.width) * target / native.width;
  const long long h = static_cast<long long>(native.height) * target / native.width;
  return {static_cast<int>(w), static_cast<int>(h)};
}

void Preloader::ChangeResolution() {
  // The rule sizes the display, not the game's picture: on the desktop the picture is the 9:16
  // area between the bars, and reading it would put a 2560 x 1440 display in the wrong band.
  const Resolution display = Screen::currentResolution();
  const Resolution target = TargetResolution(display, display);
  Screen::SetResolution(target.width, target.height, true);
}

void Preloader::Load() {
  if (loadStarted_) return;  // a splash that calls Load twice must not load the main scene twice
  if (sceneToLoad.empty()) {
    LogError("PRELOADER", "no main scene named; nothing to load");
    return;
  }
  loadStarted_ = true;
  load_ = engine().scenes().LoadSceneAsync(sceneToLoad, LoadSceneMode::Additive);
  StartCoroutine(CheckLoaded(load_));
}

void Preloader::Update() {
  if (skipped_ || !flow::Animates(ani.get())) return;
  bool touched = false;
  for (const Touch& t : Input::touches()) touched = touched || t.phase == TouchPhase::Began;
  if (!touched && !Input::GetMouseButtonDown(0) && !Input::GetMouseButtonDown(1) && !Input::anyKeyDown()) return;
  // Desktop players expect a click or a key to skip a splash: the title stays until the main
  // scene is up, which then takes over at once.
  skipped_ = true;
  Load();
  if (load_) StartCoroutine(FinishWhenLoaded());
}

Routine Preloader::FinishWhenLoaded() {
  while (load_ && !load_->isDone()) co_await NextFrame();
  FinishLoading();
  Desrtoy();
}

Routine Preloader::CheckLoaded(std::shared_ptr<AsyncOperation> load) {
  co_await WaitForSecondsRealtime(kLoadPollSeconds);
  if (!load->isDone()) {
    StartCoroutine(CheckLoaded(std::move(load)));
    co_return;
  }
  if (!load->succeeded()) {
    LogError("PRELOADER", Cat("the main scene \"", sceneToLoad,
                              "\" could not be loaded; the game's data is damaged, please reinstall it"));
  }
  if (!isLoaded) isLoaded = true;
}

void Preloader::FinishLoading() { isLoaded = true; }

void Preloader::Desrtoy() {
  // Once: a skipped splash unloads itself, and its animation may still ask a moment later.
  if (unloadAsked_ || !engine().scenes().IsLoaded(kPreloaderScene)) return;
  unloadAsked_ = true;
  engine().scenes().UnloadSceneAsync(kPreloaderScene);
}

float Preloader::DeviceDiagonalSizeInInches() { return GameManager::DeviceDiagonalSizeInInches(); }

}  // namespace hs
