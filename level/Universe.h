// The controller of one level (it also sits in the menu content scenes). It sets the weather,
// hides a super flower collected before, places the far background, opens the shutter, and turns
// the first outcome — the blobs meeting, or a pop — into the win menu a second later or a restart.
// Opened on its own (no game manager), it restarts the scene itself on a loss and on R.
#pragma once

#include "platform/engine/Component.h"

namespace hs {

class Camera;

class Universe final : public Component {
 public:
  static void Reflect(TypeBuilder<Universe>& t);

  static Ref<Universe> instance;

  bool isWin = false;               ///< set by the Boy when the blobs connect
  bool isLose = false;              ///< set by the burst of a popped blob
  int countOfStars = 0;             ///< flowers collected in this attempt
  bool isWind = false;              ///< scene data
  float powerOfWind = 0.0f;         ///< sideways gravity in a wind level (scene data)
  bool isSuperStarOnScene = false;  ///< an uncollected super flower is present
  bool superStarCollected = false;
  bool isRain = false;              ///< scene data
  Ref<Camera> cam;
  bool isCutedFirstTime = false;    ///< the player's swipe has hit something
  bool isCheking = false;           ///< an outcome was acted upon

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void CheckWin();
  void Win();
  void Lose();
  void Restart();
  void CutedFirstTime();
  void Autorate();

  /// No game manager: the level runs on its own.
  bool standAlone() const;

 private:
  Routine RemoveShutter();
};

/// The shared far background (in the main scene), moved per level and per screen.
class Background final : public Component {
 public:
  static void Reflect(TypeBuilder<Background>& t);
  static Ref<Background> instance;

  Ref<Camera> cam;     ///< the background camera on the same object
  Ref<GameObject> bg;  ///< the far background picture (scene data)

  void Awake() override;
  /// 0: menus and map (x 0); -1: the tree (x -700); a level n: x -700 - 30 n.
  static void Set(int stage);
};

/// On a scrolling camera: the far background scrolls against it.
class CameraMover final : public Component {
 public:
  void Update() override;
};

/// Plays the "flash" state of its own animation when asked.
class Flash final : public Component {
 public:
  static void Reflect(TypeBuilder<Flash>& t);
  Ref<class Animator> ani;
  void Start() override;
  void DoFlash();
};

/// The first-cut tutorial hint: hides itself once the player has cut.
class Hint final : public Component {
 public:
  static void Reflect(TypeBuilder<Hint>& t);
  Color color{1.0f, 0.0f, 0.0f, 1.0f};
  Ref<Component> rend;
  Ref<class Animator> ani;
  bool isHiden = false;

  void Start() override;
  void Update() override;
  void Hide();
  void A_Hide();
};

}  // namespace hs
