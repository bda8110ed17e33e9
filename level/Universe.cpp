#include "level/Universe.h"

#include "audio/SoundManager.h"
#include "core/GameManager.h"
#include "core/Menu.h"
#include "core/MenuManager.h"
#include "core/MenuSeams.h"
#include "core/Shutter.h"
#include "level/Background.h"
#include "level/Blob.h"
#include "level/Flower.h"
#include "level/StandAloneOnly.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/SoftBody.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/PrefStore.h"
#include "services/FirebaseManager.h"

#include <limits>

namespace hs {

Ref<Universe> Universe::instance;

namespace {
bool OnScreen(const Ref<Menu>& menu) { return menu && menu->onScene; }
}  // namespace

void Universe::Reflect(TypeBuilder<Universe>& t) {
  t.Field("isWind", &Universe::isWind);
  t.Field("powerOfWind", &Universe::powerOfWind);
  t.Field("isRain", &Universe::isRain);
  t.Field("boundsMin", &Universe::boundsMin);
  t.Field("boundsMax", &Universe::boundsMax);
  t.Field("boundsMargin", &Universe::boundsMargin);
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
  if (gm && menus && !OnScreen(menus->mainMenu) && !OnScreen(menus->treeMenu)) {
    Background::Set(gm->currentLevel);
    // Besides its place, the level's picture shows the current world's own art.
    Background::ShowWorld(gm->currentStage);
  }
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
  if (gliding_) Background::Rest();  // the next screen starts from the background's home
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
  CheckBounds();
  CheckWin();
  // The press, not the hold: a held key would reload the level on every frame it stays down.
  if (standAlone() && Input::GetKeyDown("R")) Restart();
}

void Universe::CheckWin() {
  if (!isCheking) {
    if (isWin) {
      isCheking = true;
      winTime = Time::time();
      EventLog::Emit("win", {{"flowers", countOfStars}, {"super", superStarCollected}});
      Invoke("Win", 1.0f);
    }
    // A win and a loss flagged in the same frame both proceed.
    if (isLose) {
      isCheking = true;
      // A flag raised directly (not through FlagLose) can only be a pop.
      nlohmann::json fields{{"reason", loseReason.empty() ? std::string("popped") : loseReason}};
      if (!loseBlob_.empty()) fields["blob"] = loseBlob_;
      EventLog::Emit("lose", fields);
      Lose();
    }
  }
  if (isWin && cam) {
    if (GameObject* hearts = engine().FindWithTag("Hearts")) {
      if (!gliding_) {
        gliding_ = true;
        glideFrom_ = cam->go().position();
        glideFromSize_ = cam->orthographicSize;
      }
      const float k = Clamp01(2.0f * Time::deltaTime());
      const Vec2 target = hearts->position() + Vec2{0.0f, 0.5f};
      cam->go().SetPosition(Vec2::Lerp(cam->go().position(), target, k));
      if (GameManager* gm = GameManager::instance.get()) {
        cam->SetOrthographicSize(Lerp(cam->orthographicSize, gm->tabletCoefCamera + 5.0f, k));
      }
      FollowGlide();
    }
  }
}

void Universe::FollowGlide() {
  // The far background is far away: it moves half as much as the level does, so the level no
  // longer slides over a picture that stands still, and the glide reads as depth.
  constexpr float kFarParallax = 0.5f;
  const Vec2 offset = (cam->go().position() - glideFrom_) * kFarParallax;
  const float zoom = glideFromSize_ > 0.0f ? 1.0f + (cam->orthographicSize / glideFromSize_ - 1.0f) * kFarParallax : 1.0f;
  Background::Follow(offset, zoom);
  // Alone, the level's own backdrop rides on the camera; it is held back to move as far.
  for (auto* own : go().GetComponentsInChildren<StandAloneOnly>()) {
    GameObject& backdrop = own->go();
    Vec2 extent;
    if (auto* picture = backdrop.GetComponent<SpriteRenderer>()) extent = picture->size * 0.5f;
    const Vec2 halfView{cam->orthographicSize * cam->aspect(), cam->orthographicSize};
    const Vec2 reach = Background::Reach(offset, extent, halfView);
    // The backdrop is centred on the camera (it is the camera's child): it stays nearer home.
    backdrop.SetPosition(glideFrom_ + reach);
  }
}

void Universe::FlagLose(const std::string& reason, const std::string& blob) {
  if (isLose) return;
  isLose = true;
  loseReason = reason;
  loseBlob_ = blob;
}

LevelBounds Universe::ViewBounds(Vec2 centre, float orthographicSize, float aspect, float margin) {
  const float halfHeight = orthographicSize;
  const float halfWidth = orthographicSize * aspect;
  return {{centre.x - halfWidth - margin, centre.y - halfHeight - margin},
          {centre.x + halfWidth + margin, std::numeric_limits<float>::infinity()}};
}

bool Universe::HasSceneBounds() const { return boundsMin != Vec2{} || boundsMax != Vec2{}; }

LevelBounds Universe::CameraBounds() const {
  if (!cam) {
    const float inf = std::numeric_limits<float>::infinity();
    return {{-inf, -inf}, {inf, inf}};
  }
  return ViewBounds(cam->go().position(), cam->orthographicSize, cam->aspect(), boundsMargin);
}

LevelBounds Universe::Bounds() const {
  if (HasSceneBounds() && boundsMin.x < boundsMax.x && boundsMin.y < boundsMax.y) return {boundsMin, boundsMax};
  return haveViewBounds_ ? viewBounds_ : CameraBounds();
}

void Universe::CheckBounds() {
  if (!haveViewBounds_) {
    // The camera is sized on the first frame (tablets see more); the win glide later moves it,
    // and that must not move the level's edges.
    if (HasSceneBounds() && !(boundsMin.x < boundsMax.x && boundsMin.y < boundsMax.y)) {
      LogLine("Universe: boundsMin must lie below and left of boundsMax; the camera's view is used");
    }
    viewBounds_ = CameraBounds();
    haveViewBounds_ = true;
  }
  if (isCheking || isWin || isLose) return;
  const LevelBounds bounds = Bounds();
  // Every frame: the list is read in place, as nothing below changes it before the return.
  for (Component* c : engine().ActiveComponents<Blob>()) {
    Blob* blob = static_cast<Blob*>(c);
    SoftBody* soft = blob->softBody ? blob->softBody.get() : blob->GetComponent<SoftBody>();
    Rigidbody2D* centre = soft ? soft->centralBody() : nullptr;
    if (!centre) continue;  // popped: its burst reports the loss
    const Vec2 p = centre->position();
    if (bounds.Contains(p)) continue;
    LogLine("Universe: " + blob->go().name() + " left the level");
    FlagLose("out_of_bounds", blob->go().name());
    return;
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
  if (firstCutTime < 0.0) firstCutTime = Time::time();
  for (Flower* flower : engine().FindObjectsOfType<Flower>()) flower->go().SendMessage("StartTimer");
}

}  // namespace hs
