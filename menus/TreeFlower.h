// One flower of the tree: numbered by the digits of its object's name ("Flower12" is 12), it is
// open once the player owns at least that many super flowers, decided once per load of the tree.
#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace hs {

class TreeFlower final : public Component {
 public:
  static void Reflect(TypeBuilder<TreeFlower>& t);

  /// Super flowers are counted under level numbers 1 to this.
  static constexpr int kCountedLevels = 90;

  /// A variant of the flower that both states hide.
  Ref<GameObject> hiddenFlower;
  /// The open blossom.
  Ref<GameObject> flower;
  /// Leaves of the open flower.
  Ref<GameObject> leafs;
  /// Hearts that both states hide.
  Ref<GameObject> hearts;
  /// The flower's number, from its object name.
  int numberOfLevel = 0;
  /// The digits collected from the object name.
  std::string overText;

  /// Numbers the flower from its name.
  void Awake() override;
  /// Open or closed by the super-flower count.
  void Start() override;

  /// How many of "superFlower_1" … "superFlower_90" read 1.
  static int GetCountFlowers();
  /// The digits of a name read as one decimal number; 0 (with one log line) when there are none
  /// or too many to be a level number.
  static int NumberFromName(const std::string& name, std::string* digits = nullptr);
};

}  // namespace hs
