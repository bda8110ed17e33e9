// A star gate: closed, showing "have/need", until the player's stars across all stages reach the
// number the game manager holds for it; a button on the closed door opens a story note.
#pragma once

#include "platform/engine/Component.h"

namespace hs {

class Text;

class Door final : public Component {
 public:
  static void Reflect(TypeBuilder<Door>& t);

  int door = 0;                  ///< index into GameManager::doors (scene data)
  Ref<Text> countOfStars;        ///< "12/30" on the closed door
  Ref<GameObject> physicalDoor;  ///< the closed door
  Ref<GameObject> button;        ///< the button on it
  Ref<GameObject> nextLevel;     ///< shown once open
  int stars = 0;                 ///< the player's total stars (first frame)

  void Start() override;
  void BT_Door();
};

}  // namespace hs
