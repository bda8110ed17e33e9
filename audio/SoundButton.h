// The interface's sound switch: one button that cycles music-and-effects on, music off, and
// everything off, showing one of three icons. Its click handler is bound to the button in
// scene data; the icons are plain objects that it shows and hides.
#pragma once

#include "platform/engine/Component.h"

namespace hs {

template <typename T>
class TypeBuilder;

class SoundButton final : public Component {
 public:
  static void Reflect(TypeBuilder<SoundButton>& t);

  /// Shown while music and effects are on.
  Ref<GameObject> iconMusic;
  /// Shown while only effects are on.
  Ref<GameObject> iconSound;
  /// Shown while both are off.
  Ref<GameObject> iconMute;

  void OnEnable() override;

  /// One step of the cycle: on → music off → all off → on; then the click sound.
  void BT_Click();
  /// Shows the icon that matches the sound manager's switches.
  void ManualUpdate();
  /// Shows exactly the icon of a state: 0 all off, 1 effects only, 2 all on. Other values do nothing.
  void SetMute(int type);
};

}  // namespace hs
