// One row of the awards list. The row's object name carries its award's number ("Award3" is the
// third entry of the award table); each time the row is enabled it shows that award open
// (picture, clickable) or locked (lock, not clickable), with its name and description.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace hs {

class Button;
class Image;
class Text;

class AwardInMenu final : public Component {
 public:
  static void Reflect(TypeBuilder<AwardInMenu>& t);

  /// Name and description of the award (scene data).
  Ref<Text> name;
  Ref<Text> description;
  /// The badge's button (scene data).
  Ref<Button> icon;
  /// The award's picture and the lock over a locked one (scene data).
  Ref<Image> awardIcon;
  Ref<Image> awardIcon_Lock;
  /// The number in the row object's name, taken when the row is created; 0 when it has none.
  int numberOfLevel = 0;

  void Awake() override;
  /// Fills the row from its award.
  void OnEnable() override;
};

}  // namespace hs
