// The controller of one level (it also sits in the menu content scenes). It sets the weather,
// hides a super flower collected before, places the far background, opens the shutter, and turns
// the first outcome — the blobs meeting, or a pop — into the win menu a second later or a restart.
// Opened on its own (no game manager), it restarts the scene itself on a loss and on R.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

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

}  // namespace hs
