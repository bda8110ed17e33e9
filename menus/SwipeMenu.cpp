#include "menus/SwipeMenu.h"

#include "level/CameraMover.h"
#include "platform/anim/Tween.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/input/Input.h"
#include "platform/input/SwipeGesture.h"
#include "platform/os/Screen.h"

#include <algorithm>
#include <cmath>

namespace hs {

namespace {

constexpr float kFastSlideSeconds = 0.1f;
constexpr float kGuardSeconds = 0.5f;
constexpr float kReleaseShare = 2.2f;

}  // namespace

// --- the page dot ------------------------------------------------------------------------------

void BToggle::Reflect(TypeBuilder<BToggle>& t) {
  t.Field("_isOn", &BToggle::_isOn);
  t.Field("toggle", &BToggle::toggle);
}

void BToggle::SetIsOn(bool on) {
  _isOn = on;
  if (GameObject* lit = toggle.get()) lit->SetActive(on);
}

// --- the carousel --------------------------------------------------------------------------------

void SwipeMenu::Reflect(TypeBuilder<SwipeMenu>& t) {
  t.Field("canSwipeManual", &SwipeMenu::canSwipeManual);
  t.Field("time", &SwipeMenu::time);
  t.Field("WW", &SwipeMenu::WW);
  t.Field("WW_cameraBG", &SwipeMenu::WW_cameraBG);
  t.Field("countOfStages", &SwipeMenu::countOfStages);
  t.Field("curToggle", &SwipeMenu::curToggle);
  t.Field("menus", &SwipeMenu::menus);
  t.Field("rightButton", &SwipeMenu::rightButton);
  t.Field("leftButton", &SwipeMenu::leftButton);
  t.Field("toggles", &SwipeMenu::toggles);
  t.Field("coef", &SwipeMenu::coef);
  t.Method("BT_Left", &SwipeMenu::BT_Left);
  t.Method("BT_Right", &SwipeMenu::BT_Right);
  t.Method("BT_Toggle", &SwipeMenu::BT_Toggle);
  t.Method("BT_Return", &SwipeMenu::BT_Return);
  t.Method("MoveToPlate", &SwipeMenu::MoveToPlate);
  t.Method("PositionOfPlate", &SwipeMenu::PositionOfPlate);
  t.Method("DoFastTween", &SwipeMenu::DoFastTween);
}

SwipeMenu* SwipeMenu::Above(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (auto* carousel = o->GetComponent<SwipeMenu>()) return carousel;
  }
  return nullptr;
}

void SwipeMenu::OnEnable() {
  canSwipe = true;
  // A screen that was hidden in the middle of a slide would otherwise come back with its
  // buttons blocked until the next slide.
  canClickButton = true;
  RefreshCoefScreen();
  UnsubscribeEvent();
  swipeStartId_ = SwipeGesture::OnSwipeStart([this](const Gesture& g) { On_SwipeStart(g); });
  swipeId_ = SwipeGesture::OnSwipe([this](const Gesture& g) { On_Swipe(g); });
  swipeEndId_ = SwipeGesture::OnSwipeEnd([this](const Gesture& g) { On_SwipeEnd(g); });
}

void SwipeMenu::OnDisable() { UnsubscribeEvent(); }

void SwipeMenu::RefreshCoefScreen() {
  // Gestures arrive in game-screen pixels, so the game screen's width is what a plate spans.
  float width = Input::screenSize().x;
  if (!(width > 0.0f)) width = static_cast<float>(Screen::width());
  coefScreen = WW > 0 && width > 0.0f ? width / static_cast<float>(WW) : 1.0f;
}

void SwipeMenu::OnDestroy() { UnsubscribeEvent(); }

void SwipeMenu::UnsubscribeEvent() {
  for (int* id : {&swipeStartId_, &swipeId_, &swipeEndId_}) {
    if (*id != 0) SwipeGesture::Unsubscribe(*id);
    *id = 0;
  }
}

void SwipeMenu::Start() { CheckToggles(); }

void SwipeMenu::Update() {
  if (!canSwipeManual || !canSwipe) return;
  // One plate per key press or wheel flick: the swipe block swallows the rest of a flick.
  const float wheel = Input::mouseScrollDelta().y + Input::mouseScrollDelta().x;
  if (Input::GetKeyDown("Right") || wheel < 0.0f) {
    MoveRight();
  } else if (Input::GetKeyDown("Left") || wheel > 0.0f) {
    MoveLeft();
  }
}

// --- slides ------------------------------------------------------------------------------------

void SwipeMenu::Slide(float seconds) {
  // The row slides whether or not scenery is loaded: a level list has no camera of its own.
  if (GameObject* row = menus.get()) {
    const float x = go().TransformPoint({PlateX(curToggle), 0.0f}).x;
    Tween::MoveX(row, x, seconds);
  }
  cameraBG = nullptr;
  if (auto* mover = engine().FindObjectOfType<CameraMover>()) cameraBG = mover->gameObject();
  if (GameObject* camera = cameraBG.get()) {
    Tween::MoveX(camera, -static_cast<float>(WW_cameraBG) * static_cast<float>(curToggle), seconds);
  }
  CheckToggles();
  EventLog::Emit("carousel_slide", {{"object", go().name()}, {"plate", curToggle}, {"seconds", seconds}});
  // The guard is not cleared here: only dragging clears it.
  Invoke([this] { CanClickButton(); }, kGuardSeconds);
}

void SwipeMenu::DoTween() { Slide(coef * time); }

void SwipeMenu::DoFastTween() { Slide(kFastSlideSeconds); }

void SwipeMenu::CanClickButton() { canClickButton = true; }

void SwipeMenu::Canswipe() {
  canSwipe = false;
  // Every block sets the flag when its own wait ends, even if a later one is still waiting.
  Invoke([this] { canSwipe = true; }, kGuardSeconds);
}

void SwipeMenu::CheckToggles() {
  for (int i = 0; i < countOfStages; ++i) {
    BToggle* dot = nullptr;
    if (i < static_cast<int>(toggles.size()) && toggles[static_cast<size_t>(i)]) {
      dot = toggles[static_cast<size_t>(i)]->GetComponent<BToggle>();
    }
    if (dot) dot->SetIsOn(i == curToggle);
  }
  if (GameObject* left = leftButton.get()) left->SetActive(curToggle != 0);
  if (GameObject* right = rightButton.get()) right->SetActive(curToggle + 1 != countOfStages);
}

// --- dragging ----------------------------------------------------------------------------------

void SwipeMenu::On_SwipeStart(const Gesture& /*gesture*/) {}

void SwipeMenu::On_Swipe(const Gesture& gesture) {
  if (!canSwipeManual) return;
  canClickButton = false;
  // The window may have been resized since the carousel was shown.
  RefreshCoefScreen();
  const float dx = gesture.startPosition.x - gesture.position.x;
  const float ww = static_cast<float>(WW);
  // The drag in row units, so a slide feels the same on every screen size.
  if (ww > 0.0f) time = std::max((ww - std::fabs(dx) / coefScreen) / ww, 0.5f);
  if (gesture.swipe == SwipeDirection::Other) return;
  const float offset = (gesture.position.x - gesture.startPosition.x) / coefScreen;
  if (offset >= ww) return;
  const float damped = offset / coefScreen * 0.5f;
  float amount = offset;
  if (curToggle == 0) {
    amount = dx < 0.0f ? damped : offset;
  } else if (curToggle == countOfStages - 1) {
    amount = dx > 0.0f ? damped : offset;
  }
  if (GameObject* row = menus.get()) {
    Tween::Kill(row);
    const Vec2 p = row->localPosition();
    row->SetLocalPosition({PlateX(curToggle) + amount, p.y});
  }
}

void SwipeMenu::On_SwipeEnd(const Gesture& gesture) {
  if (!canSwipe || !canSwipeManual) return;
  // Measured in row units: counted in raw pixels, the same drag would be a different share of
  // a plate on every screen, and a window narrower than WW / 2.2 pixels could never swipe.
  RefreshCoefScreen();
  const float drag = std::fabs(gesture.startPosition.x - gesture.position.x) / coefScreen;
  if (drag > static_cast<float>(WW) / kReleaseShare) {
    if (gesture.swipe == SwipeDirection::Left) {
      MoveRight();
    } else if (gesture.swipe == SwipeDirection::Right) {
      MoveLeft();
    } else {
      DoTween();
    }
  } else {
    DoTween();
  }
  Canswipe();
}

// --- arrows, dots and moves --------------------------------------------------------------------

void SwipeMenu::MoveRight() {
  Canswipe();
  if (curToggle < countOfStages - 1) curToggle += 1;
  DoTween();
}

void SwipeMenu::MoveLeft() {
  Canswipe();
  if (curToggle > 0) curToggle -= 1;
  DoTween();
}

void SwipeMenu::BT_Right() {
  if (canClickButton) MoveRight();
}

void SwipeMenu::BT_Left() {
  if (canClickButton) MoveLeft();
}

void SwipeMenu::BT_Toggle(int toggle) {
  if (!canClickButton) return;
  Canswipe();
  curToggle = toggle;
  DoTween();
}

void SwipeMenu::BT_Return() { DoTween(); }

void SwipeMenu::MoveToPlate(int plate) {
  curToggle = plate;
  DoFastTween();
}

void SwipeMenu::PositionOfPlate(int plate) {
  curToggle = plate;
  if (GameObject* row = menus.get()) {
    Tween::Kill(row);
    row->SetLocalPosition({PlateX(plate), 0.0f});
  }
}

}  // namespace hs
