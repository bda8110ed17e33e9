// A horizontal carousel of equally wide plates: the stage map's worlds and the pages of a level
// list. The player drags the row with a finger or the mouse and lets go to slide to the next
// plate, or uses the arrows, the page dots, the mouse wheel and the Left and Right keys. Slides
// are tweens of the row's x; the map's scenery camera moves with them by its own step, so the
// scenery follows the plates at its own pace.
//
// While the row is dragged, and until 0.5 s after the slide that follows began, the carousel
// blocks the buttons on its plates through `canClickButton`, which those buttons consult before
// acting: a drag that ends over a button must not press it. `canSwipe` keeps one release, arrow
// or dot from being followed by another within 0.5 s.
#pragma once

#include "core/MenuSeams.h"
#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

#include <vector>

namespace hs {

struct Gesture;

/// One page dot: its lit part shows exactly while it is on.
class BToggle final : public Component {
 public:
  static void Reflect(TypeBuilder<BToggle>& t);

  bool _isOn = false;
  /// The lit part of the dot (scene data).
  Ref<GameObject> toggle;

  bool isOn() const { return _isOn; }
  /// Stores the value and shows `toggle` exactly when it is true.
  void SetIsOn(bool on);
};

class SwipeMenu final : public Component, public StageCarousel {
 public:
  static void Reflect(TypeBuilder<SwipeMenu>& t);

  /// A release may slide; cleared for 0.5 s by each release, arrow, dot or move.
  bool canSwipe = false;
  /// The carousel reacts to drags, the wheel and the keys at all.
  bool canSwipeManual = true;
  /// Screen pixels per row unit (screen width / WW once enabled).
  float coefScreen = 1.0f;
  /// Base duration of a slide, seconds (scene data; every drag rewrites it).
  float time = 0.5f;
  /// Width of one plate in row units: the row moves by WW per plate (scene data).
  int WW = 800;
  /// Step of the scenery camera per plate, world units (scene data).
  int WW_cameraBG = 0;
  /// Number of plates (scene data).
  int countOfStages = 1;
  /// The current plate, 0-based (scene data; kept while the object exists).
  int curToggle = 0;
  /// The row of plates that moves (scene data).
  Ref<GameObject> menus;
  /// The object carrying the scenery's camera mover, looked up at each slide.
  Ref<GameObject> cameraBG;
  /// Arrow buttons, optional (scene data).
  Ref<GameObject> rightButton;
  Ref<GameObject> leftButton;
  /// One page dot per plate (scene data).
  std::vector<Ref<GameObject>> toggles;
  /// Factor on `time`.
  float coef = 1.0f;
  /// Buttons on the plates may act.
  bool canClickButton = true;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  /// The dots and arrows on the first frame.
  void Start() override;
  /// The mouse wheel and the Left and Right keys move one plate.
  void Update() override;

  // Buttons (scene data binds them).
  void BT_Left();
  void BT_Right() override;
  void BT_Toggle(int toggle);
  void BT_Return();

  /// Jumps to a plate with the short slide.
  void MoveToPlate(int plate);
  /// Puts the row at a plate at once: no tween, dots or guard.
  void PositionOfPlate(int plate);
  /// Slides to the current plate in 0.1 s (the stage map, when shown).
  void DoFastTween();

  // Gestures.
  void On_SwipeStart(const Gesture& gesture);
  void On_Swipe(const Gesture& gesture);
  void On_SwipeEnd(const Gesture& gesture);

  /// Lights the current plate's dot; shows each arrow only where there is a plate to go to.
  void CheckToggles();
  /// Slides the row (and the scenery camera) to the current plate over coef × time.
  void DoTween();
  void MoveRight();
  void MoveLeft();

  /// The x the row's origin has, in the carousel's own space, on `plate`.
  float PlateX(int plate) const { return -static_cast<float>(WW) * static_cast<float>(plate); }
  /// The carousel whose click guard a button under `object` obeys: the nearest one up the
  /// hierarchy; nullptr when there is none.
  static SwipeMenu* Above(const GameObject& object);

 private:
  void Slide(float seconds);
  /// The swipe block: canSwipe is clear for 0.5 s of game time.
  void Canswipe();
  /// Sets canClickButton again (0.5 s after a slide starts).
  void CanClickButton();
  void UnsubscribeEvent();
  /// coefScreen from the game screen's current width.
  void RefreshCoefScreen();

  int swipeStartId_ = 0;
  int swipeId_ = 0;
  int swipeEndId_ = 0;
  int blocks_ = 0;  // swipe blocks still waiting
};

}  // namespace hs
