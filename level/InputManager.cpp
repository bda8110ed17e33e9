#include "level/InputManager.h"

#include "audio/SoundManager.h"
#include "level/Chain.h"
#include "level/Universe.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"

namespace hs {

void InputManager::Reflect(TypeBuilder<InputManager>& t) {
  t.Field("mask", &InputManager::mask);
  t.Method("SwipeCollisionDetect", &InputManager::SwipeCollisionDetect);
}

void InputManager::Awake() {
  cam = Camera::main();
  inputPos = go().childCount() > 0 ? go().GetChild(0) : nullptr;
}

Vec2 InputManager::World(Vec2 screen) const {
  Camera* c = cam ? cam.get() : Camera::main();
  return c ? c->ScreenToWorldPoint(screen) : screen;
}

void InputManager::ShowMarker(bool shown) {
  if (inputPos) inputPos->SetActive(shown);
}

void InputManager::FixedUpdate() {
  Universe* u = Universe::instance.get();
  if (u && (u->isLose || u->isWin)) return;
  if (Input::touchSupported()) {
    for (int i = 0; i < Input::touchCount(); ++i) {
      t = Input::GetTouch(i);
      if (t.phase == TouchPhase::Moved) {
        ShowMarker(true);
        inputs[0] = World(t.position - t.deltaPosition);
        inputs[1] = World(t.position);
        if (inputPos) inputPos->SetPosition(inputs[1]);
        SwipeCollisionDetect();
      } else {
        ShowMarker(false);
      }
    }
    return;
  }
  mousePos = Input::mousePosition();
  if (Input::GetMouseButton(0)) {
    ShowMarker(true);
    inputs[0] = World(lastMousePos);
    inputs[1] = World(mousePos);
    if (inputPos) inputPos->SetPosition(inputs[1]);
    SwipeCollisionDetect();
  } else {
    ShowMarker(false);
  }
  lastMousePos = mousePos;
}

void InputManager::SwipeCollisionDetect() {
  const int n = Physics2D::LinecastNonAlloc(inputs[0], inputs[1], mask.value, hits, 3);
  if (n == 0) return;
  Universe* u = Universe::instance.get();
  if (u && !u->isCutedFirstTime) {
    u->isCutedFirstTime = true;
    u->go().SendMessage("CutedFirstTime");
  }
  SoundManager::PlaySfx("sound_cut_" + std::to_string(Random::Range(1, 3)), 0.3f, "sound", false, 1);
  for (int i = 0; i < n; ++i) {
    GameObject* o = hits[i].gameObject();
    if (o && o->CompareTag("Link")) {
      if (auto* chain = o->GetComponent<Chain>()) chain->Cut();
    }
  }
}

}  // namespace hs
