// One level on a world plate or a level list: its number, whether it is open, which of its three
// flowers were earned and whether it still hides a super flower. Pressing an open level closes
// the shutter and, behind it, starts the level.
//
// The button reflects the save data at its last refresh (ManualUpdate); the stage map refreshes
// every button when it is shown.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

#include <string>

namespace hs {

class Button;
class Text;

class LevelButton final : public Component {
 public:
  static void Reflect(TypeBuilder<LevelButton>& t);

  /// Stage (world) of the level, 1-based (scene data).
  int stage = 1;
  /// The level holds a super flower (scene data).
  bool isFlower = false;
  /// Shows the level number.
  Ref<Text> number;
  /// The level's picture; hidden while locked.
  Ref<GameObject> level;
  /// The plate under the three flower icons.
  Ref<GameObject> plateStars;
  /// The plate under the super-flower icon.
  Ref<GameObject> plateSuperStar;
  Ref<GameObject> star1_on;
  Ref<GameObject> star2_on;
  Ref<GameObject> star3_on;
  Ref<GameObject> supeStar_on;
  /// The lock shown while the level is locked.
  Ref<GameObject> locker;
  /// Current-level marker; every refresh hides it.
  Ref<GameObject> currentLevel;
  /// Level number within the stage, from the object's name.
  int numberOfLevel = 0;
  /// The button on the same object.
  Ref<Button> selfButton;

  /// Number from the name, the button, the number text, then a refresh.
  void Awake() override;

  /// Re-reads the save data and sets every part of the button.
  void ManualUpdate();
  /// Click: the click sound, then the shutter closes with sh_BT_Play.
  void BT_PLay();
  /// Behind the shutter: stage music, map hidden, sounds cleared, stage, in-level menu, the level.
  void sh_BT_Play();

  /// The level is open in the save data and its scene ships with the game.
  bool isOpen() const;
  /// "superFlower_" + the level number: the key the win menu sets once the super flower is taken.
  static std::string SuperFlowerKey(int levelNumber);

 private:
  bool numbered_ = false;
};

}  // namespace hs
