#include "level/Universe.h"

#include "audio/SoundManager.h"
#include "core/GameManager.h"
#include "core/Menu.h"
#include "core/MenuManager.h"
#include "core/MenuSeams.h"
#include "core/Shutter.h"
#include "level/Flower.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Tintable.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/storage/PrefStore.h"
#include "services/FirebaseManager.h"

namespace hs {

Ref<Universe> Universe::instance;
Ref<Background> Background::instance;

namespace {
bool OnScreen(const Ref<Menu>& menu) { return menu && menu->onScene; }
}  // namespace

void Universe::Reflect(TypeBuilder<Universe>& t) {
  t.Field("isWind", &Universe::isWind);
  t.Field("powerOfWind", &Universe::powerOfWind);
  t.Field("isRain", &Universe::isRain);
  t.Method("CheckWin", &Universe::CheckWin);
  t.Method("Win", &Universe::Win);
  t.Method("Lose", &Universe::Lose);
  t.Method("Restart", &Universe::Restart);
  t.Method("CutedFirstTime", &Universe::CutedFirstTime);
  t.Method("Autorate", &Universe::Autorate);
}

bool Universe::standAlone() const { return !GameManager::instance; }

void Universe::Awake() {
  instance = this;
  cam = GetComponent<Camera>();
  GameManager* gm = GameManager::instance.get();

  // A super flower collected on an earlier visit stays hidden.
  if (gm) {
    if (GameObject* star = engine().FindWithTag("SuperStar")) {
      if (Prefs::GetInt("superFlower_" + std::to_string(gm->currentLevel)) == 1) star->SetActive(false);
    }
  }

  const Vec2 g = Physics2D::gravity();
  Physics2D::SetGravity({isWind ? powerOfWind : 0.0f, g.y});
  if (SoundManager* sound = SoundManager::instance.get()) {
    if (isRain) {
      sound->PlayAmbient("rain", false, 0.1f);
    } else if (isWind) {
      sound->PlayAmbient("wind", false, 0.1f);
    } else {
      sound->StopAmbient();
    }
  }

  isSuperStarOnScene = engine().FindWithTag("SuperStar") != nullptr;

  MenuManager* menus = MenuManager::instance.get();
  if (gm && menus && !OnScreen(menus->mainMenu) && !OnScreen(menus->treeMenu)) Background::Set(gm->currentLevel);
}

void Universe::Start() {
  GameManager* gm = GameManager::instance.get();
  if (gm) {
    gm->SetActiveScene();
    StartCoroutine(RemoveShutter());
    if (cam) {
      cam->SetOrthographicSize(cam->orthographicSize + gm->tabletCoefCamera);
      if (gm->ui_camera) {
        if (auto* ui = gm->ui_camera->GetComponent<Camera>()) ui->SetOrthographicSize(cam->orthographicSize);
      }
      cam->SetClearFlags(CameraClearFlags::Depth);
    }
    // Only the level's own scene reports a start: the menu scenes carry a controller too, and
    // coming back to a menu must not count as starting the level again.
    const std::string scene = go().scene() ? go().scene()->name() : std::string();
    if (gm->currentLevel != 0 && scene == GameManager::LevelSceneName(gm->currentStage, gm->currentLevel)) {
      EventLog::Emit("level_started", {{"stage", gm->currentStage}, {"level", gm->currentLevel}, {"scene", scene}});
      if (FirebaseManager* analytics = FirebaseManager::instance.get()) {
        analytics->StartLevel(std::to_string(gm->currentStage) + "_" + std::to_string(gm->currentLevel));
        if (gm->currentStage == 1 && gm->currentLevel == 1) analytics->TutorialStart();
      }
    }
  } else {
    if (cam) cam->SetClearFlags(CameraClearFlags::SolidColor);
    EventLog::Emit("level_started", {{"scene", go().scene() ? go().scene()->name() : std::string()}});
  }
  Invoke("Autorate", 0.5f);
}

void Universe::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

Routine Universe::RemoveShutter() {
  co_await WaitForSecondsRealtime(0.2);
  MenuManager* menus = MenuManager::instance.get();
  if (menus && !OnScreen(menus->mainMenu) && menus->shutter) menus->shutter->Hide({});
}

void Universe::Autorate() {
  MenuManager* menus = MenuManager::instance.get();
  if (!menus || OnScreen(menus->stageMenu)) return;
  // The rate dialog decides itself whether to appear.
  if (!menus->rateMenu) return;
  for (const auto& c : menus->rateMenu->go().components()) {
    if (auto* dialog = dynamic_cast<AutoRateDialog*>(c.get())) {
      dialog->ShowAuto();
      return;
    }
  }
}

void Universe::Update() {
  CheckWin();
  // The press, not the hold: a held key would reload the level on every frame it stays down.
  if (standAlone() && Input::GetKeyDown("R")) Restart();
}

void Universe::CheckWin() {
  if (!isCheking) {
    if (isWin) {
      isCheking = true;
      EventLog::Emit("win", {{"flowers", countOfStars}, {"super", superStarCollected}});
      Invoke("Win", 1.0f);
    }
    // A win and a loss flagged in the same frame both proceed.
    if (isLose) {
      isCheking = true;
      EventLog::Emit("lose", {});
      Lose();
    }
  }
  if (isWin && cam) {
    if (GameObject* hearts = engine().FindWithTag("Hearts")) {
      const float k = Clamp01(2.0f * Time::deltaTime());
      const Vec2 target = hearts->position() + Vec2{0.0f, 0.5f};
      cam->go().SetPosition(Vec2::Lerp(cam->go().position(), target, k));
      if (GameManager* gm = GameManager::instance.get()) {
        cam->SetOrthographicSize(Lerp(cam->orthographicSize, gm->tabletCoefCamera + 5.0f, k));
      }
    }
  }
}

void Universe::Win() {
  if (!GameManager::instance) return;
  if (MenuManager* menus = MenuManager::instance.get(); menus && menus->winMenu) menus->winMenu->Show();
}

void Universe::Lose() {
  GameManager* gm = GameManager::instance.get();
  MenuManager* menus = MenuManager::instance.get();
  if (gm && menus && menus->shutter) {
    menus->shutter->Show(Shutter::Delegate::Bind(gm, &GameManager::Sh_RestartLevel), 0.0f);
    return;
  }
  Restart();
}

void Universe::Restart() {
  if (SoundManager* sound = SoundManager::instance.get()) sound->ClearSounds();
  Scene* active = engine().scenes().GetActiveScene();
  if (!active) return;
  const std::string name = active->name();
  if (engine().scenes().IsLoaded(name)) engine().scenes().UnloadSceneAsync(name);
  engine().scenes().LoadScene(name, LoadSceneMode::Single);
  isCheking = true;  // the attempt is over: no outcome is acted on while the reload completes
}

void Universe::CutedFirstTime() {
  for (Flower* flower : engine().FindObjectsOfType<Flower>()) flower->go().SendMessage("StartTimer");
}

// --- Background and the small scenery components ---------------------------------------------------

void Background::Reflect(TypeBuilder<Background>& t) { t.Field("bg", &Background::bg); }

void Background::Awake() {
  instance = this;
  cam = GetComponent<Camera>();
}

void Background::Set(int stage) {
  Background* b = instance.get();
  if (!b || !b->bg) return;
  int x;
  if (stage == 0) {
    x = 0;
  } else if (stage == -1) {
    x = -700;
  } else {
    x = -700 - 30 * stage;
  }
  const Vec2 p = b->bg->position();
  b->bg->SetPosition({static_cast<float>(x), p.y});
}

void CameraMover::Update() {
  Background* b = Background::instance.get();
  if (!b || !b->bg) return;
  const Vec2 p = b->bg->position();
  b->bg->SetPosition({-700.0f - 10.0f * go().position().x, p.y});
}

void Flash::Reflect(TypeBuilder<Flash>& t) { t.Method("DoFlash", &Flash::DoFlash); }

void Flash::Start() { ani = GetComponent<Animator>(); }

void Flash::DoFlash() {
  if (!ani) ani = GetComponent<Animator>();
  if (ani) ani->Play("flash");
}

void Hint::Reflect(TypeBuilder<Hint>& t) {
  t.Field("color", &Hint::color);
  t.Field("isHiden", &Hint::isHiden);
  t.Method("Hide", &Hint::Hide);
  t.Method("A_Hide", &Hint::A_Hide);
}

void Hint::Start() {
  for (const auto& c : go().components()) {
    if (dynamic_cast<Tintable*>(c.get())) {
      rend = c.get();
      break;
    }
  }
  ani = GetComponent<Animator>();
}

void Hint::Update() {
  if (auto* tint = dynamic_cast<Tintable*>(rend.get())) tint->SetColor(color);
  if (Universe::instance && Universe::instance->isCutedFirstTime) Hide();
}

void Hint::Hide() {
  if (!isHiden && ani) ani->SetInteger("state", 1);
}

void Hint::A_Hide() { go().SetActive(false); }

}  // namespace hs
