// The credits: the game's makers (from the "credits" settings) and a logo that, tapped exactly
// the debug tap count and then left, opens the hidden debug menu.
#pragma once

#include "core/Menu.h"

#include <vector>

namespace hs {

class CreditsMenu final : public Menu {
 public:
  static void Reflect(TypeBuilder<CreditsMenu>& t);

  /// Taps on the logo since the screen was shown.
  int trick = 0;
  /// Labels that show the makers, one per role in the settings' order (scene data).
  std::vector<Ref<GameObject>> names;

  /// The debug tap count: "credits/debugTaps", a single digit from 1 to 9 (7 otherwise).
  static int DebugTapCount();

  /// Base Show; counting starts at 0; the makers' names from the settings.
  void Show() override;
  /// Base Hide; the debug menu after exactly the debug tap count, the settings otherwise.
  void Hide() override;
  /// The logo was tapped.
  void BT_Logo();
};

}  // namespace hs
